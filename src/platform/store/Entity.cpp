/*
 * Numbers a record type's columns in one sequence, so that an index found by name or by member can
 * be turned back into a name or type.
 */
#include "platform/store/Entity.h"

namespace dravin::store {

Column Column::rowId() { return of(&Record::persistentId); }

int EntityInfo::column(const std::string& field) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == field) return int(i);
  }
  // With 3 fields and 2 to-ones, the second to-one is column 4 and the row id 5.
  for (size_t i = 0; i < toOnes.size(); ++i) {
    if (toOnes[i].name == field) return int(fields.size() + i);
  }
  // Tested last, so a declared column named "id" wins.
  if (field == "id") return int(columnCount());
  return -1;
}

int EntityInfo::column(const Column& member) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].member == member) return int(i);
  }
  for (size_t i = 0; i < toOnes.size(); ++i) {
    if (toOnes[i].member == member) return int(fields.size() + i);
  }
  if (member == Column::rowId()) return int(columnCount());
  return -1;
}

const std::string& EntityInfo::columnName(size_t column) const {
  if (column < fields.size()) return fields[column].name;
  if (column < columnCount()) return toOnes[column - fields.size()].name;
  return rowIdName;
}

FieldType EntityInfo::columnType(size_t column) const {
  // To-ones and the row id both hold ids, hence Integer.
  return column < fields.size() ? fields[column].type : FieldType::Integer;
}

}  // namespace dravin::store
