#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

#include "platform/store/Value.h"

namespace dravin::store {

class Context;
struct EntityInfo;
class Record;

template <class T>
using Ref = std::shared_ptr<T>;

// The link of a to-one relationship, type-erased. The record points at its
// target weakly (the target's to-many list holds it strongly), and keeps the
// target's id so it can be found again after the target was unloaded.
class ToOneSlot {
 public:
  explicit ToOneSlot(Record* owner) : owner_(owner) {}
  ToOneSlot(const ToOneSlot&) = delete;
  ToOneSlot& operator=(const ToOneSlot&) = delete;

  qint64 targetId() const;
  Ref<Record> targetRecord() const;
  bool isSet() const { return id_ != 0 || !target_.expired(); }

 protected:
  void setRecord(const Ref<Record>& target);

 private:
  friend class Context;
  Record* owner_;
  qint64 id_ = 0;
  mutable std::weak_ptr<Record> target_;
};

// The list side of a to-many relationship, type-erased. Loaded from the
// store on first read; kept in step with the inverse to-one by the context.
class ToManySlot {
 public:
  explicit ToManySlot(Record* owner) : owner_(owner) {}
  ToManySlot(const ToManySlot&) = delete;
  ToManySlot& operator=(const ToManySlot&) = delete;

 protected:
  const std::vector<Ref<Record>>& records() const;
  void appendRecord(const Ref<Record>& child);
  void removeRecord(const Ref<Record>& child);

 private:
  friend class Context;
  Record* owner_;
  mutable bool loaded_ = false;
  mutable std::vector<Ref<Record>> items_;
};

template <class T>
class ToOne : public ToOneSlot {
 public:
  using ToOneSlot::ToOneSlot;
  Ref<T> get() const { return std::static_pointer_cast<T>(targetRecord()); }
  // Links the owner to `target` (or unlinks it with nullptr); the target's
  // inverse list follows. Records not yet in a context join the other's.
  void set(const Ref<T>& target) { setRecord(target); }
  T* operator->() const { return get().get(); }
  explicit operator bool() const { return get() != nullptr; }
};

template <class T>
class ToMany : public ToManySlot {
 public:
  using ToManySlot::ToManySlot;
  // The related records, in the order they were added.
  std::vector<Ref<T>> all() const {
    std::vector<Ref<T>> out;
    out.reserve(records().size());
    for (const auto& r : records()) out.push_back(std::static_pointer_cast<T>(r));
    return out;
  }
  size_t size() const { return records().size(); }
  bool empty() const { return records().empty(); }
  // Adds `child` and sets its inverse to-one to the owner.
  void append(const Ref<T>& child) { appendRecord(child); }
  // Removes `child` and clears its inverse to-one (it is not deleted).
  void remove(const Ref<T>& child) { removeRecord(child); }
};

// Base of every persisted record. A record belongs to at most one context.
// It stays a valid object after it is deleted (isDeleted() tells), so a view
// or task holding it never dangles.
class Record : public std::enable_shared_from_this<Record> {
 public:
  virtual ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // The row id; assigned when the record is inserted into a context.
  qint64 persistentId() const { return id_; }
  Context* context() const { return context_; }
  bool isDeleted() const { return deleted_; }
  // True once the record has been written by a successful save.
  bool isSaved() const { return saved_; }

 protected:
  Record() = default;

 private:
  friend class Context;
  friend class ToOneSlot;
  friend class ToManySlot;
  Context* context_ = nullptr;
  const EntityInfo* entity_ = nullptr;
  qint64 id_ = 0;
  bool deleted_ = false;
  bool saved_ = false;
  bool loadedFromStore_ = false;
  bool fingerprinted_ = false;
  // Change tracking keeps fingerprints, not values (which would double what
  // a held record costs): one of the whole record at the last load or save,
  // which tells a save whether to write it, and one of each column that
  // fetches match on (EntityInfo::printSlot), which tells a fetch whether an
  // unsaved edit can change its answer.
  quint64 print_ = 0;
  std::unique_ptr<quint64[]> columnPrints_;
};

}  // namespace dravin::store
