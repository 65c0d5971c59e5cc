/*
 * Keeps one live object for a stored row and carries changes between those objects and SQLite. A
 * fetch turns its conditions into column indexes, asks whether unsaved changes could alter the
 * answer, and then either lets SQL answer alone or merges the file's rows with the live records
 * and matches, sorts and pages them in memory. An edit is noted before it happens, with
 * fingerprints of the old values, so that save can write just the records that differ, in one
 * transaction. The inserted, deleted, touched and relinked lists are the state all of this shares:
 * queries read them, and a successful save empties them. Saved, untouched records that only the
 * context holds are let go after saves, during reads and on request.
 */
#include "platform/store/Context.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <limits>

#include "platform/logging/Log.h"
#include "platform/store/Container.h"

namespace dravin::store {

namespace {

// Quoting lets a table or column be named like an SQL keyword. Only names from the record
// declarations pass through here; the values of a condition are bound as parameters instead.
std::string sqlName(const std::string& name) { return "\"" + name + "\""; }

// The text carries its own placeholder where exactly one value is bound. The two null tests bind
// nothing, and In stops before its list because appendWhere writes as many marks as there are
// values.
const char* sqlOperator(Op op) {
  switch (op) {
    case Op::Equal: return " = ?";
    case Op::NotEqual: return " != ?";
    case Op::Less: return " < ?";
    case Op::LessOrEqual: return " <= ?";
    case Op::Greater: return " > ?";
    case Op::GreaterOrEqual: return " >= ?";
    case Op::IsNull: return " IS NULL";
    case Op::IsNotNull: return " IS NOT NULL";
    case Op::In: return " IN ";
  }
  return " = ?";
}

bool isNull(const StoredValue& v) { return std::holds_alternative<std::monostate>(v); }

// A to-one column holds the target's id, 0 meaning none; the row id is a plain number.
StoredValue conditionValue(const EntityInfo& entity, int column, const Value& value) {
  // Column indexes count the fields first, then the to-ones, and columnCount() itself stands for
  // the row id. With 3 fields and 2 to-ones, 0 to 2 are fields, 3 and 4 are to-ones and 5 is the
  // row id. This test must come before the next one, which 5 would pass as well.
  if (size_t(column) == entity.columnCount()) return toStored(FieldType::Integer, value);
  if (size_t(column) >= entity.fields.size()) {
    // An id of 0 turns into NULL, as columnsOf writes it. Equal with 0 therefore finds nothing, in
    // SQL as in matches(); records without a target are found with IsNull.
    if (const auto* id = std::get_if<qint64>(&value)) return *id == 0 ? StoredValue{} : StoredValue{*id};
    return {};
  }
  return toStored(entity.columnType(size_t(column)), value);
}

// " WHERE a = ? AND b IN (?, ?)" for the conditions, their values in `binds`.
void appendWhere(const EntityInfo& entity, const std::vector<Context::Match>& conditions, std::string& sql,
                 std::vector<StoredValue>& binds) {
  // Values are pushed in the order of their question marks, because the callers bind by position
  // and add the values for LIMIT and OFFSET after these. Without conditions nothing is added and
  // every row qualifies.
  for (size_t i = 0; i < conditions.size(); ++i) {
    const auto& c = conditions[i];
    sql += i == 0 ? " WHERE " : " AND ";
    sql += sqlName(entity.columnName(size_t(c.column))) + sqlOperator(c.op);
    if (c.op == Op::In) {
      sql += "(";
      for (size_t k = 0; k < c.values.size(); ++k) {
        sql += k == 0 ? "?" : ", ?";
        binds.push_back(conditionValue(entity, c.column, c.values[k]));
      }
      // An empty list becomes IN (NULL), which is true for no row. matches() agrees: with no
      // values to try, its In test fails.
      sql += c.values.empty() ? "NULL)" : ")";
    } else if (c.op != Op::IsNull && c.op != Op::IsNotNull) {
      binds.push_back(conditionValue(entity, c.column, c.value));
    }
  }
}

}  // namespace

// Null means the save wrote and deleted nothing of that type, since save adds a table only for
// types with work. The pointer leads into this report, which save destroys once recordsSaved has
// returned, so a listener must not keep it.
const SavedRecords::Table* SavedRecords::find(std::type_index type) const {
  for (const auto& table : tables_) {
    if (table.entity->type == type) return &table;
  }
  return nullptr;
}

// Both vectors get their size here, one place per registered type, and are indexed by
// EntityInfo::order. A type registered after this point would have an order past their end.
Context::Context(Container& container)
    : container_(container), live_(container.entities().size()), selectPrefixes_(container.entities().size()) {}

Context::~Context() {
  // Records outlive the context when someone holds them; they must not point back.
  for (auto& live : live_) {
    for (auto& [id, record] : live.byId) record->context_ = nullptr;
    for (auto& record : live.inserted) record->context_ = nullptr;
    for (auto& record : live.deleted) record->context_ = nullptr;
    for (auto& touched : live.touched) touched.record->context_ = nullptr;
  }
}

// Returns a reference, so an unknown type cannot be answered with null. The type's name goes to
// the log first because the exception text does not carry it.
const EntityInfo& Context::entityFor(std::type_index type) const {
  const EntityInfo* info = container_.entityFor(type);
  if (info == nullptr) {
    qCCritical(lcApp, "store: record type %s is not registered", type.name());
    throw std::logic_error("store: record type is not registered");
  }
  return *info;
}

// Finds the declaration by address: each one yields its own slot within the given record, and the
// one whose slot is this very object is the match. The const_cast is there because slot() takes a
// mutable record; nothing is written. A record that was never attached has no entity and gets
// null.
const ToOneInfo* Context::toOneInfoFor(const Record& owner, const ToOneSlot& slot) const {
  if (owner.entity_ == nullptr) return nullptr;
  for (const auto& rel : owner.entity_->toOnes) {
    if (&rel.slot(const_cast<Record&>(owner)) == &slot) return &rel;
  }
  return nullptr;
}

const ToManyInfo* Context::toManyInfoFor(const Record& owner, const ToManySlot& slot) const {
  if (owner.entity_ == nullptr) return nullptr;
  for (const auto& rel : owner.entity_->toManys) {
    if (&rel.slot(const_cast<Record&>(owner)) == &slot) return &rel;
  }
  return nullptr;
}

// Doing nothing for a record that is already here is what lets attach follow links in both
// directions: it sets context_ before it walks them, so a parent and a child that point at each
// other do not recurse forever. A record of another context is refused with a warning and stays
// where it is.
void Context::insertRecord(const RecordPtr& record, const EntityInfo* entity) {
  if (!record || record->context_ == this) return;
  if (record->context_ != nullptr) {
    qCWarning(lcApp, "store: a record of another context cannot be inserted");
    return;
  }
  if (entity == nullptr) entity = &entityFor(std::type_index(typeid(*record)));
  attach(record, entity);
}

void Context::attach(const RecordPtr& record, const EntityInfo* entity) {
  Live& l = live(*entity);
  record->context_ = this;
  record->entity_ = entity;
  // The id is given out here and not by SQLite, so that links and lists can use it before the
  // first save. The INSERT then writes this same id.
  record->id_ = l.nextId++;
  record->deleted_ = false;
  record->saved_ = false;
  record->loadedFromStore_ = false;
  record->touched_ = true;  // a new record is written whole: no need to note its edits
  l.byId.emplace(record->id_, record);
  l.inserted.push_back(record);

  // Complete links made while the record was not stored yet.
  for (const auto& rel : entity->toManys) {
    ToManySlot& slot = rel.slot(*record);
    // A new record has no rows in the file that could name it as owner, so its list counts as
    // read. The items are swapped out first because link() appends to this same vector, which
    // would upset a loop running over it.
    slot.loaded_ = true;
    std::vector<RecordPtr> children;
    children.swap(slot.items_);
    for (const auto& child : children) {
      // Inserting the child can already link it to this record through the child's own to-one. The
      // link() that follows then finds it in the list and does not add it twice.
      if (child->context_ == nullptr) insertRecord(child, rel.childEntity);
      if (rel.inverseInfo != nullptr) link(child, *rel.inverseInfo, record);
    }
  }
  for (const auto& rel : entity->toOnes) {
    ToOneSlot& slot = rel.slot(*record);
    // The slot holds its target weakly, so a target nobody kept alive until now is gone and there
    // is nothing to insert or link.
    RecordPtr target = slot.target_.lock();
    if (!target) continue;
    if (target->context_ == nullptr) insertRecord(target, rel.targetEntity);
    // Linking to the target it already has is not wasted: only now is the target sure to be in a
    // context and have an id for the column, and this record still has to join the target's list
    // if that has been read.
    link(record, rel, target);
  }
}

// Points the child's to-one at the parent, or at nothing when parent is null, and keeps the lists
// on both sides in step. Lists not read yet are left alone; relinked_ makes sure that a later read
// of them finds the child where it is now.
void Context::link(const RecordPtr& child, const ToOneInfo& rel, const RecordPtr& parent) {
  ToOneSlot& slot = rel.slot(*child);
  RecordPtr old = slot.target_.lock();
  // A child read from the file may know its owner by id alone. The owner is looked up among the
  // live records without a query: if it is not live, no list in memory needs correcting.
  if (!old && slot.id_ != 0 && rel.targetEntity != nullptr) {
    auto it = live(*rel.targetEntity).byId.find(slot.id_);
    if (it != live(*rel.targetEntity).byId.end()) old = it->second;
  }
  auto inverseOf = [&rel](const RecordPtr& target) -> ToManySlot* {
    if (!target || target->entity_ == nullptr) return nullptr;
    for (const auto& many : target->entity_->toManys) {
      // Relations are told apart by the address of their ToOneInfo, so rel has to be the entity's
      // own entry and not a copy of it.
      if (many.inverseInfo == &rel) return &many.slot(*target);
    }
    return nullptr;
  };
  if (old && old != parent) {
    if (ToManySlot* list = inverseOf(old); list != nullptr && list->loaded_) std::erase(list->items_, child);
  }
  // Must come before the slot changes. The fingerprints kept here are those of the old owner;
  // taken afterwards, they would match the new one, and columnEdited would report the column as
  // unchanged.
  noteTouched(*child);
  slot.target_ = parent;
  slot.id_ = parent ? parent->id_ : 0;
  if (parent) {
    if (ToManySlot* list = inverseOf(parent); list != nullptr && list->loaded_) {
      if (std::find(list->items_.begin(), list->items_.end(), child) == list->items_.end()) {
        list->items_.push_back(child);
      }
    }
  }
  // Only a saved child needs this, since its row still names the old owner until the next save. A
  // new child is found through the inserted list instead.
  if (child->saved_) relinked_.insert(child.get());
}

void Context::remove(const Ref<Record>& record) {
  std::unordered_set<Record*> visited;
  removeRecord(detail::RefAccess::shared(record), visited);
}

void Context::removeRecord(const RecordPtr& record, std::unordered_set<Record*>& visited) {
  // The visited set ends cascades that run in a circle: deleted_ is set only after the children
  // are done, so it cannot stop a record from being reached again from below.
  if (!record || record->context_ != this || record->deleted_ || !visited.insert(record.get()).second) return;
  const EntityInfo& entity = *record->entity_;
  for (const auto& rel : entity.toManys) {
    ToManySlot& slot = rel.slot(*record);
    // Worked on as a copy, because removing a child takes it out of this record's list while the
    // loop is still running.
    const std::vector<RecordPtr> children = slot.records();
    for (const auto& child : children) {
      if (rel.rule == DeleteRule::Cascade) {
        removeRecord(child, visited);
      } else if (rel.inverseInfo != nullptr) {
        // Without a cascade the child stays and loses its owner, which the next save writes as an
        // update. As in link(), the edit is noted before the slot is cleared.
        ToOneSlot& back = rel.inverseInfo->slot(*child);
        noteTouched(*child);
        back.target_.reset();
        back.id_ = 0;
        if (child->saved_) relinked_.insert(child.get());
      }
    }
    slot.items_.clear();
  }
  // Leave the lists of the records this one belongs to.
  for (const auto& rel : entity.toOnes) {
    ToOneSlot& slot = rel.slot(*record);
    RecordPtr parent = slot.target_.lock();
    if (!parent && slot.id_ != 0 && rel.targetEntity != nullptr) {
      // A record read from the file knows its owner by id until it is asked for it.
      auto& owners = live(*rel.targetEntity).byId;
      if (auto it = owners.find(slot.id_); it != owners.end()) parent = it->second;
    }
    if (!parent || parent->entity_ == nullptr) continue;
    for (const auto& many : parent->entity_->toManys) {
      if (many.inverseInfo == &rel) std::erase(many.slot(*parent).items_, record);
    }
  }
  record->deleted_ = true;
  Live& l = live(entity);
  // A saved record stays in byId until the delete is committed. Its row is still in the file until
  // then, and a query that reads it must come back to this object, see deleted_ and drop it. A
  // record that was never saved has no row and is forgotten at once.
  if (record->saved_) {
    l.deleted.push_back(record);
  } else {
    std::erase(l.inserted, record);
    l.byId.erase(record->id_);
  }
}

// The order, fields and then to-ones, is the one in which save lists the columns of its INSERT and
// UPDATE; the two must change together. Computed fields are written too, although materialize does
// not read them back.
std::vector<StoredValue> Context::columnsOf(const Record& record) const {
  const EntityInfo& entity = *record.entity_;
  std::vector<StoredValue> out;
  out.reserve(entity.columnCount());
  for (const auto& field : entity.fields) out.push_back(toStored(field.type, field.get(record)));
  for (const auto& rel : entity.toOnes) {
    const qint64 id = rel.slot(const_cast<Record&>(record)).targetId();
    out.push_back(id == 0 ? StoredValue{} : StoredValue{id});
  }
  return out;
}

// The column must be below columnCount(). The row id has no fingerprint, and columnEdited answers
// for it before it gets here.
quint64 Context::columnFingerprint(const Record& record, size_t column) const {
  const EntityInfo& entity = *record.entity_;
  if (column < entity.fields.size()) return entity.fields[column].print(record);
  const qint64 id = entity.toOnes[column - entity.fields.size()].slot(const_cast<Record&>(record)).targetId();
  return id == 0 ? fingerprintNone() : fingerprintNumber(id);
}

quint64 Context::recordFingerprint(const Record& record) const {
  const EntityInfo& entity = *record.entity_;
  // Computed columns follow from the fields and are left out.
  quint64 print = 0;
  for (size_t i = 0; i < entity.columnCount(); ++i) {
    if (i < entity.fields.size() && entity.fields[i].computed) continue;
    print = fingerprintCombine(print, columnFingerprint(record, i));
  }
  return print;
}

// Declares the current values to be what the file holds, so it may only run when that is true:
// right after a row is read, or after the commit that wrote the record. Called over an unsaved
// edit, it would hide that edit from save.
void Context::takeFingerprint(Record& record) const {
  record.print_ = recordFingerprint(record);
  record.fingerprinted_ = true;
}

// Has to be called before the edit. The first call since the list was last settled keeps the old
// column fingerprints, and later ones return at once, so those stay the ones compared against. The
// list shares ownership, which keeps an edited record alive until it is saved even if every other
// holder lets go. New records come with touched_ set and are not listed, as they are written
// whole.
void Context::noteTouched(Record& record) {
  if (record.touched_ || record.context_ != this) return;
  record.touched_ = true;
  const EntityInfo& entity = *record.entity_;
  Touched touched{record.shared_from_this(), nullptr};
  if (entity.printSlots > 0) {
    touched.columns = std::make_unique<quint64[]>(entity.printSlots);
    for (size_t i = 0; i < entity.columnCount(); ++i) {
      // printSlot gives a column's place in the small array, or a negative number when the column
      // has none. With printSlot {-1, 0, -1, 1} and two slots, columns 1 and 3 are kept at places
      // 0 and 1.
      const int slot = entity.printSlot[i];
      if (slot >= 0) touched.columns[size_t(slot)] = columnFingerprint(record, i);
    }
  }
  live(entity).touched.push_back(std::move(touched));
}

// A column without a fingerprint of its own counts as edited when anything in the record was. That
// can send a fetch through memory needlessly, but it does not let a changed value go unnoticed.
bool Context::columnEdited(const Touched& touched, size_t column) const {
  const Record& record = *touched.record;
  const EntityInfo& entity = *record.entity_;
  if (column >= entity.columnCount()) return false;  // the row id never changes
  if (const int slot = entity.printSlot[column]; slot >= 0) {
    return columnFingerprint(record, column) != touched.columns[size_t(slot)];
  }
  return edited(record);
}

// Compares values, not the fact of an edit: a field set to something else and then back is not a
// change and costs no write. A record without a fingerprint counts as edited.
bool Context::edited(const Record& record) const {
  return !record.fingerprinted_ || recordFingerprint(record) != record.print_;
}

// Finds saved records that changed without a call to noteTouched, in one type or, for null, in all
// of them. It computes a fingerprint for each untouched live record, so its cost grows with what
// is held in memory. The plain pointers are good only while the identity map keeps the records.
std::vector<Record*> Context::untrackedEdits(const EntityInfo* entity) const {
  std::vector<Record*> out;
  const auto look = [&](const Live& l) {
    for (const auto& [id, record] : l.byId) {
      if (record->saved_ && !record->deleted_ && !record->touched_ && edited(*record)) out.push_back(record.get());
    }
  };
  if (entity != nullptr) {
    look(live_[entity->order]);
  } else {
    for (const auto& l : live_) look(l);
  }
  return out;
}

Value Context::currentValue(const Record& record, int column) const {
  const EntityInfo& entity = *record.entity_;
  if (size_t(column) < entity.fields.size()) return entity.fields[size_t(column)].get(record);
  if (size_t(column) == entity.columnCount()) return Value{record.id_};
  const qint64 id = entity.toOnes[size_t(column) - entity.fields.size()].slot(const_cast<Record&>(record)).targetId();
  return id == 0 ? Value{} : Value{id};
}

// Has to agree with the SQL that appendWhere builds, because fetchMatching applies this test to
// the same conditions. All conditions must hold, and an empty list matches every record.
bool Context::matches(const Record& record, const std::vector<Match>& conditions) const {
  const EntityInfo& entity = *record.entity_;
  for (const auto& c : conditions) {
    const int column = c.column;
    const FieldType type = entity.columnType(size_t(column));
    const StoredValue have = toStored(type, currentValue(record, column));
    switch (c.op) {
      case Op::IsNull:
        if (!isNull(have)) return false;
        continue;
      case Op::IsNotNull:
        if (isNull(have)) return false;
        continue;
      case Op::In: {
        bool any = false;
        for (const auto& v : c.values) {
          const StoredValue want = conditionValue(entity, column, v);
          // NULL equals nothing here either: a record whose column is null fails an In test even
          // when the list holds an empty value.
          if (!isNull(have) && !isNull(want) && compareStored(have, want) == 0) any = true;
        }
        if (!any) return false;
        continue;
      }
      default:
        break;
    }
    const StoredValue want = conditionValue(entity, column, c.value);
    if (isNull(have) || isNull(want)) return false;  // as in SQL, NULL compares to nothing
    const int cmp = compareStored(have, want);
    const bool ok = (c.op == Op::Equal && cmp == 0) || (c.op == Op::NotEqual && cmp != 0) ||
                    (c.op == Op::Less && cmp < 0) || (c.op == Op::LessOrEqual && cmp <= 0) ||
                    (c.op == Op::Greater && cmp > 0) || (c.op == Op::GreaterOrEqual && cmp >= 0);
    if (!ok) return false;
  }
  return true;
}

// Decides whether the file can answer alone. A new or deleted record of the type settles it
// whatever is asked for; an edit matters only when it changed a column that is matched or sorted
// on. If column 0 was edited and the fetch looks at column 2, each with its own fingerprint, SQL
// still answers, and materialize hands out the live object with its edit.
bool Context::pendingAffects(const EntityInfo& entity, const std::vector<Match>& conditions,
                             const std::vector<Sorting>& sort) {
  Live& l = live(entity);
  if (!l.inserted.empty() || !l.deleted.empty()) return true;
  std::vector<int> columns;
  for (const auto& c : conditions) columns.push_back(c.column);
  for (const auto& s : sort) columns.push_back(s.column);
  if (columns.empty()) return false;
  // The row id cannot have been edited, and it lies past the columns that printSlot is asked about
  // below.
  std::erase_if(columns, [&](int column) { return size_t(column) == entity.columnCount(); });
  if (columns.empty()) return false;
  // A column without a fingerprint of its own is asked of the whole record, once.
  const auto untracked = [&](int column) { return entity.printSlot[size_t(column)] < 0; };
  const bool whole = std::any_of(columns.begin(), columns.end(), untracked);
  std::erase_if(columns, untracked);
  // Only a touched record can differ from its row.
  for (const auto& touched : l.touched) {
    if (touched.record->deleted_) continue;
    if (whole && edited(*touched.record)) return true;
    for (int column : columns) {
      if (columnEdited(touched, size_t(column))) return true;
    }
  }
  return false;
}

std::vector<RecordPtr> Context::queryIds(const EntityInfo& entity, const std::vector<Match>& conditions,
                                         const std::vector<Sorting>& sort, std::optional<qint64> limit,
                                         qint64 offset) {
  std::string sql = selectPrefix(entity);
  std::vector<StoredValue> binds;
  appendWhere(entity, conditions, sql, binds);
  sql += " ORDER BY ";
  for (const auto& s : sort) {
    sql += sqlName(entity.columnName(size_t(s.column))) + (s.order == Order::Descending ? " DESC, " : " ASC, ");
  }
  // The id closes every sort, so that rows with equal keys have one fixed order. Without it, two
  // pages of the same fetch could repeat or miss a row.
  sql += "\"id\" ASC";
  // SQLite accepts OFFSET only after a LIMIT, and a negative LIMIT means none: an offset of 20
  // without a limit becomes LIMIT -1 OFFSET 20.
  if (limit || offset > 0) {
    sql += " LIMIT ? OFFSET ?";
    binds.push_back(qint64(limit.value_or(-1)));
    binds.push_back(offset);
  }
  return queryRows(entity, sql, binds);
}

// Runs a SELECT whose columns are those of selectPrefix and turns the rows into live records. An
// empty result can mean no rows or a failure; queryFailed_ tells the two apart. SQL parameters
// count from 1, hence the shifted index when binding.
std::vector<RecordPtr> Context::queryRows(const EntityInfo& entity, const std::string& sql,
                                          const std::vector<StoredValue>& binds) {
  Statement* st = container_.db_.prepare(sql);
  std::vector<RecordPtr> out;
  if (st == nullptr) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: fetch of %s failed: %s", entity.name.c_str(), qUtf8Printable(container_.db_.lastError()));
    return out;
  }
  for (size_t i = 0; i < binds.size(); ++i) st->bind(int(i) + 1, binds[i]);
  while (st->step()) out.push_back(materialize(entity, *st));
  if (!st->ok()) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: fetch of %s failed: %s", entity.name.c_str(), qUtf8Printable(st->error()));
    // Rows read before the error are dropped, so that no caller takes part of an answer for the
    // whole.
    out.clear();
  }
  st->reset();
  return out;
}

// Built once for each type and kept. materialize reads columns by position and depends on this
// order: the id at 0, then the fields, computed ones included, then the to-ones.
const std::string& Context::selectPrefix(const EntityInfo& entity) {
  std::string& prefix = selectPrefixes_[entity.order];
  if (prefix.empty()) {
    prefix = "SELECT \"id\"";
    for (const auto& f : entity.fields) prefix += ", " + sqlName(f.name);
    for (const auto& r : entity.toOnes) prefix += ", " + sqlName(r.name);
    prefix += " FROM " + sqlName(entity.name);
  }
  return prefix;
}

RecordPtr Context::materialize(const EntityInfo& entity, Statement& row) {
  const qint64 id = row.columnInt(0);
  Live& l = live(entity);
  // A record that is already live wins over its row: its unsaved edits are not overwritten, and
  // two fetches of one row give the same object. It may be one marked deleted, which callers have
  // to check for themselves.
  if (auto it = l.byId.find(id); it != l.byId.end()) return it->second;
  RecordPtr record = entity.make();
  record->context_ = this;
  record->entity_ = &entity;
  record->id_ = id;
  record->saved_ = true;
  record->loadedFromStore_ = true;
  int column = 1;
  for (const auto& field : entity.fields) {
    // A computed field is not set from the row, but its column is still counted; otherwise every
    // column after it would be read one place off.
    if (!field.computed) field.set(*record, fromStored(field.type, row.column(column)));
    ++column;
  }
  for (const auto& rel : entity.toOnes) {
    const StoredValue v = row.column(column++);
    const auto* target = std::get_if<qint64>(&v);
    rel.slot(*record).id_ = target ? *target : 0;
  }
  // Taken before anyone can reach the record, so the fingerprint is that of the row as it was
  // read.
  takeFingerprint(*record);
  l.byId.emplace(id, record);
  // The sweep cannot take the record just read, since this function holds it besides the map, nor
  // earlier rows of the same query, which the result list holds. It erases from the maps of all
  // types, so no iterator into a byId map may be kept across a query.
  if (++materializedSinceSweep_ > sweepThreshold_) sweep();
  return record;
}

// Turns members into column indexes. An unknown member fails the whole fetch: leaving out its
// condition would return records the caller meant to exclude.
bool Context::resolve(const EntityInfo& entity, const std::vector<Condition>& conditions,
                      const std::vector<SortKey>& sort, std::vector<Match>& matches, std::vector<Sorting>& sorting) {
  matches.reserve(conditions.size());
  for (const auto& c : conditions) {
    const int column = entity.column(c.column);
    if (column < 0) {
      qCWarning(lcApp, "store: a fetch of %s names a member that is not one of its columns", entity.name.c_str());
      queryFailed_ = true;
      return false;
    }
    matches.push_back(Match{column, c.op, c.value, c.values});
  }
  sorting.reserve(sort.size());
  for (const auto& k : sort) {
    const int column = entity.column(k.column);
    if (column < 0) {
      qCWarning(lcApp, "store: a fetch of %s sorts by a member that is not one of its columns", entity.name.c_str());
      queryFailed_ = true;
      return false;
    }
    sorting.push_back(Sorting{column, k.order});
  }
  return true;
}

std::vector<RecordPtr> Context::fetchRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                                             const std::vector<SortKey>& sort, std::optional<qint64> limit,
                                             qint64 offset, const std::function<bool(const Record&)>& filter) {
  queryFailed_ = false;
  std::vector<Match> matches;
  std::vector<Sorting> sorting;
  if (!resolve(entity, conditions, sort, matches, sorting)) return {};
  checkEditsNoted(&entity);
  return fetchMatching(entity, matches, sorting, limit, offset, filter);
}

// With no pending change and no filter, SQL does everything, paging included. Otherwise the file
// supplies candidates from its first row on, and offset and limit are applied at the end, because
// rows may still drop out, join or change places before that.
std::vector<RecordPtr> Context::fetchMatching(const EntityInfo& entity, const std::vector<Match>& conditions,
                                              const std::vector<Sorting>& sort, std::optional<qint64> limit,
                                              qint64 offset, const std::function<bool(const Record&)>& filter) {
  const bool pending = pendingAffects(entity, conditions, sort);
  if (!pending && !filter) return queryIds(entity, conditions, sort, limit, offset);

  // Row ids never change: when they alone are matched and ordered on, the
  // file's first rows (with room for those deleted since) hold the answer,
  // and a page stays a page however many rows follow.
  const auto onRowId = [&](int column) { return size_t(column) == entity.columnCount(); };
  std::optional<qint64> fileLimit;
  const bool byRowId =
      std::all_of(conditions.begin(), conditions.end(), [&](const Match& c) { return onRowId(c.column); }) &&
      std::all_of(sort.begin(), sort.end(), [&](const Sorting& k) { return onRowId(k.column); });
  if (limit && !filter && byRowId) {
    // Rows deleted since the last save are still in the file and take up places. For offset 20,
    // limit 10 and 3 pending deletions, 33 rows are read, so 30 are left even if all three were
    // among them.
    fileLimit = offset + *limit + qint64(live(entity).deleted.size());
  }
  std::vector<RecordPtr> rows = queryIds(entity, conditions, sort, fileLimit, 0);
  if (pending) {
    // Unsaved changes: match and order the live objects themselves.
    QSet<const Record*> seen;
    std::vector<RecordPtr> merged;
    for (const auto& r : rows) {
      // The file matched the row on its saved values; the live record may have been edited out of
      // the conditions or deleted since.
      if (!r->deleted_ && matches(*r, conditions)) {
        merged.push_back(r);
        seen.insert(r.get());
      }
    }
    // A record the file did not give matches only if it is new or was touched.
    const auto add = [&](const RecordPtr& r) {
      if (!r->deleted_ && !seen.contains(r.get()) && matches(*r, conditions)) {
        merged.push_back(r);
        seen.insert(r.get());
      }
    };
    for (const auto& r : live(entity).inserted) add(r);
    for (const auto& touched : live(entity).touched) add(touched.record);
    // Sorts on the live values with the id as the last key, the same rule as the ORDER BY in
    // queryIds, so that a fetch keeps its tie order whether or not changes are pending.
    std::stable_sort(merged.begin(), merged.end(), [&](const RecordPtr& a, const RecordPtr& b) {
      for (const auto& key : sort) {
        const FieldType type = entity.columnType(size_t(key.column));
        const int cmp = compareStored(toStored(type, currentValue(*a, key.column)),
                                      toStored(type, currentValue(*b, key.column)));
        if (cmp != 0) return key.order == Order::Ascending ? cmp < 0 : cmp > 0;
      }
      return a->id_ < b->id_;
    });
    rows.swap(merged);
  }
  std::vector<RecordPtr> out;
  qint64 skipped = 0;
  for (const auto& r : rows) {
    if (filter && !filter(*r)) continue;
    // Only records that passed the filter count towards the offset, so a page is a page of
    // filtered results. A limit of 0 ends the loop before anything is added.
    if (skipped < offset) {
      ++skipped;
      continue;
    }
    if (limit && qint64(out.size()) >= *limit) break;
    out.push_back(r);
  }
  return out;
}

// Lets SQL count when it can, without creating any records, and otherwise counts what
// fetchMatching returns. 0 is also the answer to a failed query, with queryFailed_ set.
qint64 Context::countRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                             const std::function<bool(const Record&)>& filter) {
  queryFailed_ = false;
  std::vector<Match> matches;
  std::vector<Sorting> sorting;
  if (!resolve(entity, conditions, {}, matches, sorting)) return 0;
  checkEditsNoted(&entity);
  if (filter || pendingAffects(entity, matches, {})) {
    return qint64(fetchMatching(entity, matches, {}, std::nullopt, 0, filter).size());
  }
  std::string sql = "SELECT COUNT(*) FROM " + sqlName(entity.name);
  std::vector<StoredValue> binds;
  appendWhere(entity, matches, sql, binds);
  Statement* st = container_.db_.prepare(sql);
  if (st == nullptr) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: count of %s failed: %s", entity.name.c_str(), qUtf8Printable(container_.db_.lastError()));
    return 0;
  }
  for (size_t i = 0; i < binds.size(); ++i) st->bind(int(i) + 1, binds[i]);
  const qint64 n = st->step() ? st->columnInt(0) : 0;
  if (!st->ok()) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: count of %s failed: %s", entity.name.c_str(), qUtf8Printable(st->error()));
  }
  st->reset();
  return queryFailed_ ? 0 : n;
}

std::vector<Value> Context::valuesOf(const EntityInfo& entity, const std::vector<Condition>& conditions,
                                    const std::vector<SortKey>& sort, std::optional<qint64> limit, qint64 offset,
                                    const std::function<bool(const Record&)>& filter, const Column& member) {
  queryFailed_ = false;
  std::vector<Match> matches;
  std::vector<Sorting> sorting;
  const int column = entity.column(member);
  if (column < 0) {
    qCWarning(lcApp, "store: a read of %s names a member that is not one of its columns", entity.name.c_str());
    queryFailed_ = true;
    return {};
  }
  if (!resolve(entity, conditions, sort, matches, sorting)) return {};
  checkEditsNoted(&entity);
  std::vector<Value> out;
  // The member being read joins the columns looked at, since an unsaved edit to it changes the
  // result even when nothing matches or sorts on it. The direction given with it has no effect:
  // only sorting goes into the ORDER BY.
  std::vector<Sorting> looked = sorting;
  looked.push_back(Sorting{column, Order::Ascending});
  if (filter || pendingAffects(entity, matches, looked)) {
    for (const auto& r : fetchMatching(entity, matches, sorting, limit, offset, filter)) {
      out.push_back(currentValue(*r, column));
    }
    return out;
  }
  const FieldType type = entity.columnType(size_t(column));
  std::string sql = "SELECT " + sqlName(entity.columnName(size_t(column))) + " FROM " + sqlName(entity.name);
  std::vector<StoredValue> binds;
  appendWhere(entity, matches, sql, binds);
  sql += " ORDER BY ";
  for (const auto& k : sorting) {
    sql += sqlName(entity.columnName(size_t(k.column))) + (k.order == Order::Descending ? " DESC, " : " ASC, ");
  }
  sql += "\"id\" ASC";
  if (limit || offset > 0) {
    sql += " LIMIT ? OFFSET ?";
    binds.push_back(qint64(limit.value_or(-1)));
    binds.push_back(offset);
  }
  Statement* st = container_.db_.prepare(sql);
  if (st == nullptr) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: read of %s failed: %s", entity.name.c_str(), qUtf8Printable(container_.db_.lastError()));
    return out;
  }
  for (size_t i = 0; i < binds.size(); ++i) st->bind(int(i) + 1, binds[i]);
  // A to-one column holds its target's row id, as the row id is a number.
  while (st->step()) out.push_back(fromStored(type, st->column(0)));
  if (!st->ok()) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: read of %s failed: %s", entity.name.c_str(), qUtf8Printable(st->error()));
    out.clear();
  }
  st->reset();
  return out;
}

std::vector<Context::Tally> Context::tallyRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                                                  const std::function<bool(const Record&)>& filter, const Column& by,
                                                  const Column& latest) {
  queryFailed_ = false;
  std::vector<Match> matches;
  std::vector<Sorting> sorting;
  const int byColumn = entity.column(by);
  const int latestColumn = entity.column(latest);
  if (byColumn < 0 || latestColumn < 0) {
    qCWarning(lcApp, "store: a tally of %s names a member that is not one of its columns", entity.name.c_str());
    queryFailed_ = true;
    return {};
  }
  if (!resolve(entity, conditions, {}, matches, sorting)) return {};
  checkEditsNoted(&entity);
  const FieldType byType = entity.columnType(size_t(byColumn));
  const FieldType latestType = entity.columnType(size_t(latestColumn));
  std::vector<Tally> out;

  // Unsaved changes to what is matched, grouped or compared: the live
  // records themselves are counted.
  const std::vector<Sorting> looked{{byColumn, Order::Ascending}, {latestColumn, Order::Ascending}};
  if (filter || pendingAffects(entity, matches, looked)) {
    struct Group {
      StoredValue value;
      qint64 count = 0;
      StoredValue latest;
    };
    std::vector<Group> groups;
    std::map<StoredValue, size_t, bool (*)(const StoredValue&, const StoredValue&)> index(
        [](const StoredValue& a, const StoredValue& b) { return compareStored(a, b) < 0; });
    for (const auto& r : fetchMatching(entity, matches, {}, std::nullopt, 0, filter)) {
      const StoredValue value = toStored(byType, currentValue(*r, byColumn));
      const StoredValue at = toStored(latestType, currentValue(*r, latestColumn));
      // When the value is new, groups.size() is exactly the place its group is about to take; when
      // it is known, emplace keeps the old place. Values A, B, A give places 0, 1 and 0 again,
      // with counts 2 and 1. The reference to the group is taken after push_back, which may move
      // the vector.
      auto [it, added] = index.emplace(value, groups.size());
      if (added) groups.push_back(Group{value, 0, {}});
      Group& group = groups[it->second];
      ++group.count;
      // As SQL's MAX: a null is no value.
      if (!isNull(at) && (isNull(group.latest) || compareStored(at, group.latest) > 0)) group.latest = at;
    }
    out.reserve(groups.size());
    for (const Group& g : groups) out.push_back(Tally{fromStored(byType, g.value), g.count, fromStored(latestType, g.latest)});
    return out;
  }

  // SQL does the same grouping without creating records. Neither path sorts the groups, so callers
  // must not count on their order.
  const std::string byName = sqlName(entity.columnName(size_t(byColumn)));
  std::string sql = "SELECT " + byName + ", COUNT(*), MAX(" + sqlName(entity.columnName(size_t(latestColumn))) +
                    ") FROM " + sqlName(entity.name);
  std::vector<StoredValue> binds;
  appendWhere(entity, matches, sql, binds);
  sql += " GROUP BY " + byName;
  Statement* st = container_.db_.prepare(sql);
  if (st == nullptr) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: tally of %s failed: %s", entity.name.c_str(), qUtf8Printable(container_.db_.lastError()));
    return out;
  }
  for (size_t i = 0; i < binds.size(); ++i) st->bind(int(i) + 1, binds[i]);
  while (st->step()) {
    out.push_back(Tally{fromStored(byType, st->column(0)), st->columnInt(1), fromStored(latestType, st->column(2))});
  }
  if (!st->ok()) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: tally of %s failed: %s", entity.name.c_str(), qUtf8Printable(st->error()));
    out.clear();
  }
  st->reset();
  return out;
}

// A live record answers without a query, and one marked deleted answers null although its row is
// still in the file. An id that is not live has no unsaved state, so the file can be asked
// directly, without the pending check. columnCount() as the column means the row id.
RecordPtr Context::objectRecord(const EntityInfo& entity, qint64 id) {
  Live& l = live(entity);
  if (auto it = l.byId.find(id); it != l.byId.end()) return it->second->deleted_ ? nullptr : it->second;
  auto rows = queryIds(entity, {Match{int(entity.columnCount()), Op::Equal, Value{id}, {}}}, {}, std::nullopt, 0);
  return rows.empty() ? nullptr : rows.front();
}

void Context::loadToMany(Record& owner, const ToManyInfo& rel, ToManySlot& slot) {
  slot.loaded_ = true;
  slot.items_.clear();
  if (rel.childEntity == nullptr || rel.inverseInfo == nullptr) return;
  const EntityInfo& child = *rel.childEntity;
  std::vector<RecordPtr> items;
  if (owner.saved_) {
    // The inverse's column is its place among the child's to-ones, counted on after the fields:
    // with 4 fields and the inverse at toOnes[1] it is column 5. This needs inverseInfo to point
    // into child.toOnes itself.
    const int column = int(child.fields.size() + size_t(rel.inverseInfo - child.toOnes.data()));
    items = queryIds(child, {Match{column, Op::Equal, Value{owner.id_}, {}}}, {}, std::nullopt, 0);
  }
  auto pointsHere = [&](const RecordPtr& r) {
    return !r->deleted_ && rel.inverseInfo->slot(*r).targetId() == owner.id_;
  };
  // The file answers with the owners as last saved. Children deleted or moved elsewhere since then
  // are taken out here, and those that are new or moved in are added below.
  std::erase_if(items, [&](const RecordPtr& r) { return !pointsHere(r); });
  for (const auto& r : live(child).inserted) {
    if (pointsHere(r)) items.push_back(r);
  }
  for (Record* moved : relinked_) {
    if (moved->entity_ != &child) continue;
    RecordPtr r = moved->shared_from_this();
    // The row of a moved child usually names its former owner, so the query missed it. One that
    // was moved away and back again is already in the list, hence the search.
    if (pointsHere(r) && std::find(items.begin(), items.end(), r) == items.end()) items.push_back(r);
  }
  std::sort(items.begin(), items.end(), [](const RecordPtr& a, const RecordPtr& b) { return a->id_ < b->id_; });
  slot.items_ = std::move(items);
}

namespace {

// The ids as one JSON array, for "IN (SELECT value FROM json_each(?))": one
// statement and one bound value for any number of owners.
QString idArray(const std::vector<qint64>& ids) {
  QString out;
  out.reserve(qsizetype(ids.size()) * 8 + 2);
  out += u'[';
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += u',';
    out += QString::number(ids[i]);
  }
  out += u']';
  return out;
}

// The condition on a child's owner column that picks the children of `ids`
// (owners of a table whose next id is `nextId`). When the owners are a good
// part of their table, one pass over the child table's index costs less
// than looking each owner up.
std::string ownersCondition(const std::vector<qint64>& ids, qint64 nextId, std::vector<StoredValue>& binds) {
  // The limit is a quarter of the ids given out: with nextId 1000, 300 owners (1200 > 1000) read
  // every child that has an owner, while 200 owners (800) are listed by id. The wide form also
  // returns children of owners nobody asked about, so callers must pick out their own.
  if (qint64(ids.size()) * 4 > nextId) return " IS NOT NULL";
  binds.push_back(idArray(ids));
  return " IN (SELECT value FROM json_each(?))";
}

}  // namespace

// Whether the saved owner columns of this type may be out of date. Other edits to a child do not
// matter, as they leave it with the same owner; new and deleted children have lists of their own,
// and relinked_ holds the saved ones that moved.
bool Context::childrenMoved(const EntityInfo& child) const {
  const Live& l = live_[child.order];
  if (!l.inserted.empty() || !l.deleted.empty()) return true;
  for (const Record* moved : relinked_) {
    if (moved->entity_ == &child) return true;
  }
  return false;
}

// Reads the lists of many owners with one query, where asking each owner in turn would take one
// apiece. The owners must all be of the type rel belongs to: the slot, the SQL and the next id are
// taken on that assumption.
void Context::loadRelatedRecords(const std::vector<const Record*>& owners, const ToManyInfo& rel) {
  if (rel.childEntity == nullptr || rel.inverseInfo == nullptr) return;
  // Owners of other contexts, new owners and lists already read need no query.
  std::vector<Record*> pending;
  std::vector<qint64> ids;
  for (const Record* owner : owners) {
    if (owner == nullptr || owner->context_ != this) continue;
    ToManySlot& slot = rel.slot(const_cast<Record&>(*owner));
    if (slot.loaded_ || !owner->loadedFromStore_) continue;
    pending.push_back(const_cast<Record*>(owner));
    ids.push_back(owner->id_);
  }
  if (pending.empty()) return;
  queryFailed_ = false;
  const EntityInfo& child = *rel.childEntity;
  const ToOneInfo& inverse = *rel.inverseInfo;
  std::string sql = selectPrefix(child) + " WHERE " + sqlName(rel.inverse);
  std::vector<StoredValue> binds;
  sql += ownersCondition(ids, live(*pending.front()->entity_).nextId, binds);
  sql += " ORDER BY \"id\" ASC";
  // Each child goes to the owner it points at now, which an unsaved move may have changed.
  std::unordered_map<qint64, std::vector<RecordPtr>> byOwner;
  byOwner.reserve(pending.size());
  const auto place = [&](const RecordPtr& r) {
    if (r->deleted_) return;
    const qint64 owner = inverse.slot(*r).targetId();
    if (owner == 0) return;
    auto& items = byOwner[owner];
    if (std::find(items.begin(), items.end(), r) == items.end()) items.push_back(r);
  };
  for (const auto& r : queryRows(child, sql, binds)) place(r);
  if (queryFailed_) return;  // lists stay unread; reading one asks again
  for (const auto& r : live(child).inserted) place(r);
  for (Record* moved : relinked_) {
    if (moved->entity_ == &child) place(moved->shared_from_this());
  }
  for (Record* owner : pending) {
    ToManySlot& slot = rel.slot(*owner);
    slot.loaded_ = true;
    slot.items_.clear();
    // An owner without children ends up with an empty list that counts as read, so it is not asked
    // about again.
    auto it = byOwner.find(owner->id_);
    if (it == byOwner.end()) continue;
    // New and moved children were appended after the rows of the file; sorting by id gives the
    // same order as loadToMany.
    std::sort(it->second.begin(), it->second.end(),
              [](const RecordPtr& a, const RecordPtr& b) { return a->id_ < b->id_; });
    slot.items_ = std::move(it->second);
  }
}

// The result has one count for each owner, in the order given, and 0 for a null owner. Owners
// whose list is in memory are counted there; the rest are noted by position in asked, with their
// ids at the same places in ids, and counted together in SQL.
std::vector<qint64> Context::countRelatedRecords(const std::vector<const Record*>& owners, const ToManyInfo& rel) {
  std::vector<qint64> counts(owners.size(), 0);
  std::vector<size_t> asked;
  std::vector<qint64> ids;
  for (size_t i = 0; i < owners.size(); ++i) {
    const Record* owner = owners[i];
    if (owner == nullptr) continue;
    ToManySlot& slot = rel.slot(const_cast<Record&>(*owner));
    if (owner->context_ == this && !slot.loaded_ && owner->loadedFromStore_) {
      asked.push_back(i);
      ids.push_back(owner->id_);
    } else {
      counts[i] = qint64(slot.records().size());
    }
  }
  if (asked.empty() || rel.childEntity == nullptr || rel.inverseInfo == nullptr) return counts;
  queryFailed_ = false;
  const EntityInfo& child = *rel.childEntity;
  if (childrenMoved(child)) {
    // Unsaved children would have to be added to and taken from the file's
    // counts; reading the lists, in one query still, sees them as they are.
    std::vector<const Record*> subset;
    subset.reserve(asked.size());
    for (size_t i : asked) subset.push_back(owners[i]);
    loadRelatedRecords(subset, rel);
    for (size_t i : asked) counts[i] = qint64(rel.slot(const_cast<Record&>(*owners[i])).items_.size());
    return counts;
  }
  std::string sql = "SELECT " + sqlName(rel.inverse) + ", COUNT(*) FROM " + sqlName(child.name) + " WHERE " +
                    sqlName(rel.inverse);
  std::vector<StoredValue> binds;
  sql += ownersCondition(ids, live(*owners[asked.front()]->entity_).nextId, binds);
  sql += " GROUP BY " + sqlName(rel.inverse);
  Statement* st = container_.db_.prepare(sql);
  if (st == nullptr) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: count of %s failed: %s", child.name.c_str(), qUtf8Printable(container_.db_.lastError()));
    return counts;
  }
  for (size_t i = 0; i < binds.size(); ++i) st->bind(int(i) + 1, binds[i]);
  std::unordered_map<qint64, qint64> byOwner;
  byOwner.reserve(ids.size());
  while (st->step()) byOwner.emplace(st->columnInt(0), st->columnInt(1));
  if (!st->ok()) {
    queryFailed_ = true;
    qCWarning(lcApp, "store: count of %s failed: %s", child.name.c_str(), qUtf8Printable(st->error()));
    byOwner.clear();
  }
  st->reset();
  // GROUP BY returns no row for an owner without children, so such an owner keeps the 0 it started
  // with. Counts for owners outside ids, which the wide condition can bring, are not looked up.
  for (size_t k = 0; k < asked.size(); ++k) {
    if (auto it = byOwner.find(ids[k]); it != byOwner.end()) counts[asked[k]] = it->second;
  }
  return counts;
}

// Exact for edits that were noted: a touched record whose values are back to the saved ones is no
// change. New records are seen through the inserted list.
bool Context::hasChanges() {
  for (const auto& entity : container_.entities()) {
    Live& l = live(*entity);
    if (!l.inserted.empty() || !l.deleted.empty()) return true;
    for (const auto& touched : l.touched) {
      if (touched.record->saved_ && !touched.record->deleted_ && edited(*touched.record)) return true;
    }
  }
  return false;
}

// Works in three stages: collect what to write, write it in one transaction, and only after the
// COMMIT update the records and lists in memory. Because of that order a failure at any point
// leaves every change pending, and the next save tries all of them again.
bool Context::save() {
  struct Write {
    RecordPtr record;
    std::vector<StoredValue> columns;
  };
  struct EntityWrites {
    const EntityInfo* entity;
    std::vector<Write> inserts, updates;
    std::vector<RecordPtr> deletes;
  };
  checkEditsNoted(nullptr);
  std::vector<EntityWrites> plan;
  bool any = false;
  bool touched = false;
  for (const auto& entity : container_.entities()) {
    Live& l = live(*entity);
    EntityWrites w{entity.get(), {}, {}, {}};
    for (const auto& r : l.inserted) w.inserts.push_back(Write{r, columnsOf(*r)});
    // Only the records reached for writing since the last save can have changed.
    for (const auto& t : l.touched) {
      const RecordPtr& r = t.record;
      if (r->saved_ && !r->deleted_ && edited(*r)) w.updates.push_back(Write{r, columnsOf(*r)});
    }
    w.deletes = l.deleted;
    any = any || !w.inserts.empty() || !w.updates.empty() || !w.deletes.empty();
    touched = touched || !l.touched.empty();
    plan.push_back(std::move(w));
  }
  if (!any) {
    // Touched records that changed nothing (or changed back) are clean again.
    if (touched) settleTouched();
    return true;
  }

  Database& db = container_.db_;
  QString error;
  // Used only once BEGIN has succeeded, so that there is a transaction to roll back. It need not
  // restore anything in memory, since nothing there has changed yet.
  auto fail = [&](const QString& why) {
    db.exec("ROLLBACK");
    lastError_ = why;
    qCWarning(lcApp, "store: save failed, changes kept for the next save: %s", qUtf8Printable(why));
    return false;
  };
  // Nothing is written to a file that is not known to be whole.
  // A log past its bound is copied into the file before it grows further.
  container_.checkpointer_.beforeWrite();
  // mayWrite may wait up to kCheckWaitMs, so it runs before the transaction starts and no lock is
  // held meanwhile. BEGIN IMMEDIATE takes the write lock right away: a file busy elsewhere fails
  // here, before any row is written.
  if (!container_.mayWrite(&error) || !db.exec("BEGIN IMMEDIATE", &error)) {
    lastError_ = error;
    qCWarning(lcApp, "store: save failed, changes kept for the next save: %s", qUtf8Printable(error));
    return false;
  }
  for (const auto& w : plan) {
    const EntityInfo& e = *w.entity;
    const size_t n = e.columnCount();
    if (!w.inserts.empty()) {
      std::string sql = "INSERT INTO " + sqlName(e.name) + " (\"id\"";
      std::string marks = "?";
      for (const auto& f : e.fields) (sql += ", ") += sqlName(f.name), marks += ", ?";
      for (const auto& r : e.toOnes) (sql += ", ") += sqlName(r.name), marks += ", ?";
      sql += ") VALUES (" + marks + ")";
      Statement* st = db.prepare(sql);
      if (st == nullptr) return fail(db.lastError());
      for (const auto& write : w.inserts) {
        // One prepared statement serves all rows of the type. SQLite refuses new bindings on a
        // statement that has been stepped and not reset, so the reset comes first.
        st->reset();
        st->bind(1, write.record->id_);
        for (size_t i = 0; i < n; ++i) st->bind(int(i) + 2, write.columns[i]);
        st->step();
        if (!st->ok()) return fail(st->error());
      }
      st->reset();
    }
    if (!w.updates.empty()) {
      std::string sql = "UPDATE " + sqlName(e.name) + " SET ";
      bool firstColumn = true;
      // Writes all columns, whichever changed, so that one statement fits every record of the
      // type. A type without columns does not get here, since its fingerprint cannot change.
      for (const auto& f : e.fields) sql += (firstColumn ? "" : ", ") + sqlName(f.name) + " = ?", firstColumn = false;
      for (const auto& r : e.toOnes) sql += (firstColumn ? "" : ", ") + sqlName(r.name) + " = ?", firstColumn = false;
      sql += " WHERE \"id\" = ?";
      Statement* st = db.prepare(sql);
      if (st == nullptr) return fail(db.lastError());
      for (const auto& write : w.updates) {
        st->reset();
        for (size_t i = 0; i < n; ++i) st->bind(int(i) + 1, write.columns[i]);
        // The id follows the column values: with 5 columns they are parameters 1 to 5 and the id
        // is 6.
        st->bind(int(n) + 1, write.record->id_);
        st->step();
        if (!st->ok()) return fail(st->error());
      }
      st->reset();
    }
  }
  // Deletions come last, so that rows moved away from a deleted record
  // earlier in this save are not taken along by its cascade.
  for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
    const auto& w = *it;
    const EntityInfo& e = *w.entity;
    if (!w.deletes.empty()) {
      Statement* st = db.prepare("DELETE FROM " + sqlName(e.name) + " WHERE \"id\" = ?");
      if (st == nullptr) return fail(db.lastError());
      // A row that a cascade has already removed matches nothing here, which SQLite does not treat
      // as an error.
      for (const auto& r : w.deletes) {
        st->reset();
        st->bind(1, r->id_);
        st->step();
        if (!st->ok()) return fail(st->error());
      }
      st->reset();
    }
  }
  if (container_.consumeInjectedFailure()) return fail(QStringLiteral("injected failure"));
  if (!db.exec("COMMIT", &error)) return fail(error);

  QStringList changed;
  std::vector<RecordPtr> written;
  auto report = std::make_unique<SavedRecords>();
  for (auto& w : plan) {
    Live& l = live(*w.entity);
    SavedRecords::Table table{w.entity, {}, {}, w.updates.size()};
    for (auto& write : w.inserts) {
      takeFingerprint(*write.record);
      write.record->saved_ = true;
      // Cleared by hand because new records are not in the touched list, so settleTouched would
      // miss them. Left set, it would make noteTouched skip their next edits.
      write.record->touched_ = false;
      written.push_back(write.record);
      table.written.push_back(write.record);
    }
    for (auto& write : w.updates) {
      takeFingerprint(*write.record);
      table.written.push_back(write.record);
    }
    for (const auto& r : w.deletes) {
      // Whoever still holds the record keeps a working object, but it no longer stands for a row,
      // and its id leaves the identity map.
      r->saved_ = false;
      l.byId.erase(r->id_);
      table.deleted.push_back(r->id_);
    }
    if (!w.inserts.empty() || !w.updates.empty() || !w.deletes.empty()) {
      changed << QString::fromStdString(w.entity->name);
      std::sort(table.written.begin(), table.written.end(),
                [](const RecordPtr& a, const RecordPtr& b) { return a->id_ < b->id_; });
      report->tables_.push_back(std::move(table));
    }
    // Emptied before the signals go out, so that a listener that fetches or saves does not meet
    // these changes a second time.
    l.inserted.clear();
    l.deleted.clear();
  }
  // Collected before settleTouched empties the lists. Records that were touched but not changed
  // are included, as they too may now be let go.
  for (auto& l : live_) {
    for (auto& t : l.touched) written.push_back(t.record);
  }
  settleTouched();
  relinked_.clear();
  lastError_.clear();
  // The report goes before the records no one holds are let go.
  if (!changed.isEmpty()) emit recordsSaved(*report);
  report.reset();
  dropUnreferenced(std::move(written));
  emit saved(changed);
  return true;
}

void Context::forgetUnheld() {
  // Letting a record go can let go of the last hold on others (its to-many
  // lists): sweeps until one keeps as many as the last.
  size_t kept = std::numeric_limits<size_t>::max();
  // Suppose a parent nobody holds is the last outside hold on a child that is visited first. The
  // first pass keeps 1 record, the second keeps 0, and the third also keeps 0 and ends the loop.
  // Starting from the largest size_t means the first pass cannot end it.
  for (;;) {
    size_t now = 0;
    for (auto& l : live_) now += release(l);
    if (now >= kept) break;
    kept = now;
  }
}

bool Context::saveAll() {
  forgetUnheld();
  // Looked for after the unheld records are gone, so that fewer fingerprints have to be computed.
  const std::vector<Record*> missed = untrackedEdits(nullptr);
  if (!missed.empty()) {
    qCWarning(lcApp, "store: %zu records were written without an edit; saving them", missed.size());
    // The column fingerprints kept here are already those of the changed values. The edit is
    // written all the same, because save compares the whole record with print_, which dates from
    // its load or last save.
    for (Record* r : missed) noteTouched(*r);
  }
  return save();
}

// Costs a fingerprint for each untouched live record of the type, on every fetch, so it is
// compiled into debug builds only. Release builds rely on saveAll to pick up such records.
void Context::checkEditsNoted(const EntityInfo* entity) const {
#ifndef NDEBUG
  // Every write goes through an edit, which notes it: a record that changed
  // unnoticed was written through a reference kept past its edit.
  for (Record* r : untrackedEdits(entity)) {
    qCCritical(lcApp, "store: a %s was written without an edit", r->entity_->name.c_str());
    Q_ASSERT_X(false, "store::Context", "a record was written without an edit");
  }
#else
  (void)entity;
#endif
}

// Also runs when a save finds nothing to write. The flag and the list must be cleared together: a
// record still flagged but no longer listed would have its later edits passed over by noteTouched,
// and save would not see them.
void Context::settleTouched() {
  // Only after a commit: a failed save keeps every touched record listed.
  for (auto& l : live_) {
    for (auto& t : l.touched) t.record->touched_ = false;
    l.touched.clear();
  }
}

// The check of relinked_ matters because that set holds plain pointers, which would dangle if the
// record were destroyed.
bool Context::releasable(const RecordPtr& record) const {
  // Held by the context alone, saved and untouched: the file holds the same.
  return record.use_count() == 1 && record->saved_ && !record->deleted_ && !record->touched_ &&
         relinked_.count(record.get()) == 0;
}

// Erasing the map's hold destroys the record, and with it the holds of its to-many lists. Records
// visited earlier can become free that way, which is why forgetUnheld repeats the pass until the
// number kept stops falling.
size_t Context::release(Live& l) {
  size_t kept = 0;
  for (auto it = l.byId.begin(); it != l.byId.end();) {
    if (releasable(it->second)) {
      it->second->context_ = nullptr;
      it = l.byId.erase(it);
    } else {
      ++it;
      ++kept;
    }
  }
  return kept;
}

void Context::sweep() {
  // Records fetched and let go of stay in the identity map until a save or
  // a sweep releases them; a sweep keeps those with unsaved changes.
  size_t liveCount = 0;
  for (auto& l : live_) liveCount += release(l);
  materializedSinceSweep_ = 0;
  // The next sweep waits until more records have been read than this one kept, and for more than
  // 256 at least: with 1000 kept it comes after 1001 reads, with 40 after 257. The cost of a sweep
  // thus stays in proportion to the reading done.
  sweepThreshold_ = std::max<size_t>(256, liveCount);
}

void Context::dropUnreferenced(std::vector<RecordPtr> candidates) {
  // The records a save looked at are clean now; those nobody else holds are
  // forgotten. The others, read and let go of, are looked at a slice at a
  // time, in proportion to what the save wrote, and by the sweep, whose cost
  // is spread over the records read: a save costs what it writes, never what
  // is held. Dropping one can release the last hold on others (its to-many
  // lists): those are looked at in turn.
  const size_t slice = 64 + 8 * candidates.size();
  // Runs by index because the loop appends to candidates, which would invalidate iterators.
  for (size_t i = 0; i < candidates.size(); ++i) {
    Record* record = candidates[i].get();
    if (record->context_ != this || record->entity_ == nullptr) continue;
    Live& l = live(*record->entity_);
    auto it = l.byId.find(record->id_);
    if (it == l.byId.end() || it->second.get() != record) continue;
    // Two holds: the map's and the candidate list's own.
    if (it->second.use_count() != 2 || !record->saved_ || record->deleted_ || record->touched_) continue;
    // The children are queued before their parent goes, while its lists can still be read.
    for (const auto& rel : record->entity_->toManys) {
      for (const auto& child : rel.slot(*record).items_) candidates.push_back(child);
    }
    record->context_ = nullptr;
    l.byId.erase(it);
    // Destroys the record now and not when the vector ends. Its lists must have let go of the
    // children before their turn comes, or each would show a third hold and be kept.
    candidates[i].reset();
  }
  // The slice was fixed before children were queued, so it follows the save and not the cascade:
  // 10 candidates give 64 + 80 = 144 buckets for each type.
  for (auto& l : live_) releaseSlice(l, slice);
}

// Looks at a limited number of hash buckets and goes on from there at the next call, so that
// repeated saves work their way round the whole map. With 100 buckets, the cursor at 90 and a
// slice of 64, it visits 90 to 99 and then 0 to 53. The smaller of slice and bucket count keeps it
// from visiting a bucket twice in one call.
void Context::releaseSlice(Live& l, size_t buckets) {
  std::unordered_map<qint64, RecordPtr>& map = l.byId;
  const size_t count = map.bucket_count();
  if (map.empty() || count == 0) return;
  std::vector<qint64> released;
  for (size_t k = 0; k < std::min(buckets, count); ++k) {
    const size_t bucket = l.releaseCursor++ % count;
    for (auto it = map.begin(bucket); it != map.end(bucket); ++it) {
      if (releasable(it->second)) released.push_back(it->first);
    }
  }
  // Erased in a second loop, because erasing during the walk would invalidate the bucket iterator.
  // Each id is still in the map: destroying one record drops its holds on others but removes none
  // of them from the map.
  for (qint64 id : released) {
    auto it = map.find(id);
    it->second->context_ = nullptr;
    map.erase(it);
  }
}

}  // namespace dravin::store
