#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/store/Entity.h"
#include "platform/store/Fetch.h"
#include "platform/store/Record.h"
#include "platform/store/Sqlite.h"

namespace dravin::store {

class Container;

// What one successful save wrote: for each record type it changed, the
// records it inserted or updated and the row ids it deleted. Handed to
// Context::recordsSaved's listeners while the save finishes, so that what
// follows a save can look at the records it changed instead of reading a
// table again.
class SavedRecords {
 public:
  // The records of type T the save inserted or updated, in row order.
  template <class T>
  std::vector<Ref<T>> written() const {
    std::vector<Ref<T>> out;
    if (const Table* table = find(std::type_index(typeid(T)))) {
      out.reserve(table->written.size());
      for (const auto& r : table->written) out.push_back(Ref<T>(std::static_pointer_cast<T>(r)));
    }
    return out;
  }
  // The row ids of the records of type T the save inserted or updated, in
  // row order: for listeners that note what changed and read it later.
  template <class T>
  std::vector<qint64> writtenIds() const {
    std::vector<qint64> out;
    if (const Table* table = find(std::type_index(typeid(T)))) {
      out.reserve(table->written.size());
      for (const auto& r : table->written) out.push_back(r->persistentId());
    }
    return out;
  }
  // The row ids of the records of type T the save deleted.
  template <class T>
  std::vector<qint64> deleted() const {
    const Table* table = find(std::type_index(typeid(T)));
    return table ? table->deleted : std::vector<qint64>{};
  }
  // How many records of type T it updated (the others it wrote it inserted).
  template <class T>
  size_t updated() const {
    const Table* table = find(std::type_index(typeid(T)));
    return table ? table->updated : 0;
  }
  // Whether it wrote or deleted a record of the type.
  bool touches(std::type_index type) const { return find(type) != nullptr; }

 private:
  friend class Context;
  struct Table {
    const EntityInfo* entity;
    std::vector<RecordPtr> written;
    std::vector<qint64> deleted;
    size_t updated = 0;
  };
  const Table* find(std::type_index type) const;
  std::vector<Table> tables_;
};

// The one place records live while the process uses them: identity (one
// object per row), insert, delete, fetch, count and save. GUI thread only.
//
// Changes are kept in memory until save(), which writes them all in one
// transaction. A save that fails rolls back (the file stays as it was),
// keeps every change pending for the next save, and logs the error.
class Context : public QObject {
  Q_OBJECT

 public:
  ~Context() override;

  // Adds a new record (and the new records it is related to).
  template <class T>
  Ref<T> insert(Ref<T> record) {
    insertRecord(detail::RefAccess::shared(record), &entityOf<T>());
    return record;
  }
  template <class T>
  Ref<T> insert(std::shared_ptr<T> record) {
    return insert(Ref<T>(std::move(record)));
  }
  // Makes, inserts and returns a default record of type T.
  template <class T>
  Ref<T> create() {
    return insert(std::make_shared<T>());
  }

  // Deletes a record; the records it owns by a cascade rule go with it.
  void remove(const Ref<Record>& record);

  template <class T>
  std::vector<Ref<T>> fetch(const Fetch<T>& fetch = {}) {
    std::function<bool(const Record&)> filter;
    if (fetch.filter) {
      filter = [f = fetch.filter](const Record& r) { return f(static_cast<const T&>(r)); };
    }
    auto records = fetchRecords(entityOf<T>(), fetch.conditions, fetch.sort, fetch.limitCount, fetch.offsetCount, filter);
    std::vector<Ref<T>> out;
    out.reserve(records.size());
    for (auto& r : records) out.push_back(Ref<T>(std::static_pointer_cast<T>(r)));
    return out;
  }

  template <class T>
  Ref<T> first(Fetch<T> f = {}) {
    f.limit(1);
    auto all = fetch(f);
    return all.empty() ? nullptr : all.front();
  }

  template <class T>
  qint64 count(const Fetch<T>& fetch = {}) {
    std::function<bool(const Record&)> filter;
    if (fetch.filter) {
      filter = [f = fetch.filter](const Record& r) { return f(static_cast<const T&>(r)); };
    }
    return countRecords(entityOf<T>(), fetch.conditions, filter);
  }

  // The value of one column of each record matching `fetch`, in the fetch's
  // order (its sort, offset and limit apply), read from the rows without
  // making records: what a question about many records needs of each of
  // them (which keys exist, the ids in an order). Unsaved changes are seen.
  template <class T, class M, class U>
    requires MemberOf<T, U>
  std::vector<Value> values(const Fetch<T>& fetch, M U::*member) {
    std::function<bool(const Record&)> filter;
    if (fetch.filter) {
      filter = [f = fetch.filter](const Record& r) { return f(static_cast<const T&>(r)); };
    }
    return valuesOf(entityOf<T>(), fetch.conditions, fetch.sort, fetch.limitCount, fetch.offsetCount, filter,
                    Column::of(member));
  }

  // One value of a column among the records a fetch matches: how many hold
  // it, and the greatest value another column takes among them.
  struct Tally {
    Value value;  // none for the records without a value
    qint64 count = 0;
    Value latest;
  };
  // The records matching `fetch` grouped by their value of `by`, each group
  // with its count and its greatest value of `latest`, in one grouped query
  // (an index over `by` and `latest` answers it from the index alone).
  // Groups come in no particular order; unsaved changes are seen. The
  // fetch's sort, offset and limit do not apply.
  template <class T, class M, class U, class N, class V>
    requires MemberOf<T, U> && MemberOf<T, V>
  std::vector<Tally> tally(const Fetch<T>& fetch, M U::*by, N V::*latest) {
    std::function<bool(const Record&)> filter;
    if (fetch.filter) {
      filter = [f = fetch.filter](const Record& r) { return f(static_cast<const T&>(r)); };
    }
    return tallyRecords(entityOf<T>(), fetch.conditions, filter, Column::of(by), Column::of(latest));
  }

  // Reads the to-many `relation` of every owner at once, in one query, so
  // that a loop over many owners asks the file nothing more. Lists read
  // already stay as they are; unsaved changes are seen as by a single read.
  template <class T, class C>
  void loadRelated(const std::vector<Ref<T>>& owners, ToMany<C> T::*relation) {
    const std::vector<const Record*> records = asRecords(owners);
    if (const ToManyInfo* rel = relationOf(records, owners, relation)) loadRelatedRecords(records, *rel);
  }
  // How many records the to-many `relation` of each owner holds, in the
  // owners' order: counted in one grouped query, without reading them, and
  // with unsaved changes seen.
  template <class T, class C>
  std::vector<qint64> countRelated(const std::vector<Ref<T>>& owners, ToMany<C> T::*relation) {
    const std::vector<const Record*> records = asRecords(owners);
    const ToManyInfo* rel = relationOf(records, owners, relation);
    if (rel == nullptr) {
      std::vector<qint64> sizes;
      for (const auto& owner : owners) sizes.push_back(owner ? qint64(((*owner).*relation).size()) : 0);
      return sizes;
    }
    return countRelatedRecords(records, *rel);
  }

  // The record with this id, or null.
  template <class T>
  Ref<T> object(qint64 id) {
    return Ref<T>(std::static_pointer_cast<T>(objectRecord(entityOf<T>(), id)));
  }

  // Writes every pending change in one transaction. False when it failed
  // (the changes stay pending; the error is logged and in lastError()).
  bool save();
  bool hasChanges();
  QString lastError() const { return lastError_; }
  // True when the last fetch, first or count failed in SQLite (its result
  // was then empty or zero), as opposed to finding nothing.
  bool lastQueryFailed() const { return queryFailed_; }

  template <class T>
  const EntityInfo& entityOf() const {
    return entityFor(std::type_index(typeid(T)));
  }
  const EntityInfo& entityFor(std::type_index type) const;

 signals:
  // After each successful save that wrote something: the records it wrote,
  // then the tables that changed.
  void recordsSaved(const SavedRecords& records);
  void saved(const QStringList& typeNames);

 public:
  // A condition and a sort key with their column found in the declaration
  // (the row id at columnCount()).
  struct Match {
    int column;
    Op op;
    Value value;
    std::vector<Value> values;
  };
  struct Sorting {
    int column;
    Order order;
  };

 private:
  friend class Container;
  friend class Record;
  friend class ToOneSlot;
  friend class ToManySlot;

  explicit Context(Container& container);

  // A saved record reached for writing since the last save, with the
  // fingerprints of the columns fetches match on as they were then (the
  // record was still as stored when first reached).
  struct Touched {
    RecordPtr record;
    std::unique_ptr<quint64[]> columns;
  };
  struct Live {
    std::unordered_map<qint64, RecordPtr> byId;
    std::vector<RecordPtr> inserted;  // not yet saved, in insertion order
    std::vector<RecordPtr> deleted;   // saved records waiting for their DELETE
    std::vector<Touched> touched;     // saved records that may have been written
    qint64 nextId = 1;
    size_t releaseCursor = 0;  // the next bucket of byId a save's release slice looks at
  };

  void insertRecord(const RecordPtr& record, const EntityInfo* entity);
  void attach(const RecordPtr& record, const EntityInfo* entity);
  void removeRecord(const RecordPtr& record, std::unordered_set<Record*>& visited);

  std::vector<RecordPtr> fetchRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                                      const std::vector<SortKey>& sort, std::optional<qint64> limit, qint64 offset,
                                      const std::function<bool(const Record&)>& filter);
  // The conditions and sort with their columns found; false (and the query
  // failed) when one names a member that is not a column of the type.
  bool resolve(const EntityInfo& entity, const std::vector<Condition>& conditions, const std::vector<SortKey>& sort,
               std::vector<Match>& matches, std::vector<Sorting>& sorting);
  std::vector<RecordPtr> fetchMatching(const EntityInfo& entity, const std::vector<Match>& conditions,
                                       const std::vector<Sorting>& sort, std::optional<qint64> limit, qint64 offset,
                                       const std::function<bool(const Record&)>& filter);
  qint64 countRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                      const std::function<bool(const Record&)>& filter);
  std::vector<Value> valuesOf(const EntityInfo& entity, const std::vector<Condition>& conditions,
                              const std::vector<SortKey>& sort, std::optional<qint64> limit, qint64 offset,
                              const std::function<bool(const Record&)>& filter, const Column& member);
  std::vector<Tally> tallyRecords(const EntityInfo& entity, const std::vector<Condition>& conditions,
                                  const std::function<bool(const Record&)>& filter, const Column& by,
                                  const Column& latest);
  RecordPtr objectRecord(const EntityInfo& entity, qint64 id);

  // Row -> the live object for that row (existing objects keep their unsaved values).
  RecordPtr materialize(const EntityInfo& entity, Statement& row);
  std::vector<StoredValue> columnsOf(const Record& record) const;
  // Change tracking: a record about to be written joins its type's touched
  // list (once until the next save); fingerprints tell which really changed.
  void noteTouched(Record& record);
  quint64 columnFingerprint(const Record& record, size_t column) const;
  quint64 recordFingerprint(const Record& record) const;
  void takeFingerprint(Record& record) const;
  bool columnEdited(const Touched& touched, size_t column) const;
  bool edited(const Record& record) const;
  // Every held saved record (of `entity`, or of every type) that changed
  // without being noted: none, when every write went through an edit.
  // Costs a fingerprint of each record it looks at.
  std::vector<Record*> untrackedEdits(const EntityInfo* entity) const;
  // Debug builds: stops on a held record (of `entity`, or of any type)
  // written without an edit. Runs at each fetch, count and save.
  void checkEditsNoted(const EntityInfo* entity) const;
  // When the store closes: notes what was written without an edit (and
  // warns), then saves every pending change. False when the save failed.
  // The records no one holds any more are let go first, unlooked at, as a
  // sweep lets them go: a notebook read whole and let go of costs little
  // to close.
  bool saveAll();
  void forgetUnheld();
  bool matches(const Record& record, const std::vector<Match>& conditions) const;
  Value currentValue(const Record& record, int column) const;
  bool pendingAffects(const EntityInfo& entity, const std::vector<Match>& conditions,
                      const std::vector<Sorting>& sort);
  std::vector<RecordPtr> queryIds(const EntityInfo& entity, const std::vector<Match>& conditions,
                                  const std::vector<Sorting>& sort, std::optional<qint64> limit, qint64 offset);

  void loadToMany(Record& owner, const ToManyInfo& rel, ToManySlot& slot);
  template <class T, class C>
  const ToManyInfo* relationOf(const std::vector<const Record*>& records, const std::vector<Ref<T>>& owners,
                               ToMany<C> T::*relation) const {
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i] != nullptr && records[i]->context() == this) {
        return toManyInfoFor(*records[i], (*owners[i]).*relation);
      }
    }
    return nullptr;
  }
  template <class T>
  static std::vector<const Record*> asRecords(const std::vector<Ref<T>>& owners) {
    std::vector<const Record*> out;
    out.reserve(owners.size());
    for (const auto& owner : owners) out.push_back(owner ? &*owner : nullptr);
    return out;
  }
  void loadRelatedRecords(const std::vector<const Record*>& owners, const ToManyInfo& rel);
  std::vector<qint64> countRelatedRecords(const std::vector<const Record*>& owners, const ToManyInfo& rel);
  // Whether a child of `child` was inserted, deleted or moved to another owner since the last save.
  bool childrenMoved(const EntityInfo& child) const;
  // Runs a SELECT that starts with selectPrefix(entity) and gives its records.
  std::vector<RecordPtr> queryRows(const EntityInfo& entity, const std::string& sql,
                                   const std::vector<StoredValue>& binds);
  void link(const RecordPtr& child, const ToOneInfo& rel, const RecordPtr& parent);
  const ToOneInfo* toOneInfoFor(const Record& owner, const ToOneSlot& slot) const;
  const ToManyInfo* toManyInfoFor(const Record& owner, const ToManySlot& slot) const;
  Live& live(const EntityInfo& entity) { return live_[entity.order]; }
  // After a save: forget the records it wrote or found unchanged that
  // nobody but the context holds, and look at a slice of the others.
  void dropUnreferenced(std::vector<RecordPtr> candidates);
  void releaseSlice(Live& live, size_t buckets);
  // After a successful save: no record is touched any more.
  void settleTouched();
  void sweep();
  // "SELECT id, <every column> FROM <table>", built once per type.
  const std::string& selectPrefix(const EntityInfo& entity);
  // Forgets the records of `live` that nobody else holds and that have no
  // unsaved change; gives how many stay.
  size_t release(Live& live);
  bool releasable(const RecordPtr& record) const;

  Container& container_;
  std::vector<Live> live_;
  std::unordered_set<Record*> relinked_;  // saved children whose to-one changed since the last save
  QString lastError_;
  bool queryFailed_ = false;
  std::vector<std::string> selectPrefixes_;
  size_t materializedSinceSweep_ = 0;
  size_t sweepThreshold_ = 256;
};

}  // namespace dravin::store
