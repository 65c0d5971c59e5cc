#include "platform/store/Entity.h"

namespace dravin::store {

int EntityInfo::column(const std::string& field) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == field) return int(i);
  }
  for (size_t i = 0; i < toOnes.size(); ++i) {
    if (toOnes[i].name == field) return int(fields.size() + i);
  }
  if (field == "id") return int(columnCount());
  return -1;
}

FieldType EntityInfo::columnType(size_t column) const {
  return column < fields.size() ? fields[column].type : FieldType::Integer;
}

}  // namespace dravin::store
