#pragma once

#include <QtGlobal>

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/store/Value.h"

namespace dravin::store {

class Context;
struct EntityInfo;
class Record;

// The strong pointer the store itself keeps; callers hold records as Ref.
using RecordPtr = std::shared_ptr<Record>;

// A record, held: a shared pointer that tells the record's context when the
// record is reached for writing, so that a save looks at what was written
// since the last one instead of at everything held. Through a const Ref a
// record is read only; through a non-const Ref (->, *, get()) or edit() it
// may be written, and is then noted as touched until the next successful
// save (the note costs one flag test once set).
//
// A raw pointer or reference taken from a Ref is good for writing only until
// the next save: writing through it later, without going through a Ref again,
// is not seen by that save.
template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  // Implicit, as for pointers: from null, from a record just made, and to
  // a Ref of a base type.
  Ref(std::nullptr_t) {}
  Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : p_(other.shared()) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}

  T* operator->() {
    touch();
    return p_.get();
  }
  T& operator*() {
    touch();
    return *p_;
  }
  T* get() {
    touch();
    return p_.get();
  }
  const T* operator->() const { return p_.get(); }
  const T& operator*() const { return *p_; }
  const T* get() const { return p_.get(); }
  // The record for writing, through a Ref that is otherwise read only.
  T* edit() const {
    touch();
    return p_.get();
  }

  explicit operator bool() const { return p_ != nullptr; }
  void reset() { p_.reset(); }
  long use_count() const { return p_.use_count(); }
  // The plain shared pointer, for the store itself: writes through it are not noted.
  const std::shared_ptr<T>& shared() const { return p_; }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return p_ == other.shared();
  }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  template <class U>
  auto operator<=>(const Ref<U>& other) const {
    return p_ <=> other.shared();
  }

 private:
  void touch() const;
  std::shared_ptr<T> p_;
};

// A weak hold on a record; lock() gives it back while someone holds it.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const Ref<T>& ref) : p_(ref.shared()) {}
  Ref<T> lock() const { return Ref<T>(p_.lock()); }
  bool expired() const { return p_.expired(); }
  void reset() { p_.reset(); }

 private:
  std::weak_ptr<T> p_;
};

// Ref<T> of the same record, as static_pointer_cast does for shared pointers.
template <class T, class U>
Ref<T> refCast(const Ref<U>& ref) {
  return Ref<T>(std::static_pointer_cast<T>(ref.shared()));
}

// The link of a to-one relationship, type-erased. The record points at its
// target weakly (the target's to-many list holds it strongly), and keeps the
// target's id so it can be found again after the target was unloaded.
class ToOneSlot {
 public:
  explicit ToOneSlot(Record* owner) : owner_(owner) {}
  ToOneSlot(const ToOneSlot&) = delete;
  ToOneSlot& operator=(const ToOneSlot&) = delete;

  qint64 targetId() const;
  RecordPtr targetRecord() const;
  bool isSet() const { return id_ != 0 || !target_.expired(); }

 protected:
  void setRecord(const RecordPtr& target);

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
  const std::vector<RecordPtr>& records() const;
  void appendRecord(const RecordPtr& child);
  void removeRecord(const RecordPtr& child);

 private:
  friend class Context;
  Record* owner_;
  mutable bool loaded_ = false;
  mutable std::vector<RecordPtr> items_;
};

template <class T>
class ToOne : public ToOneSlot {
 public:
  using ToOneSlot::ToOneSlot;
  Ref<T> get() const { return Ref<T>(std::static_pointer_cast<T>(targetRecord())); }
  // Links the owner to `target` (or unlinks it with nullptr); the target's
  // inverse list follows. Records not yet in a context join the other's.
  void set(const Ref<T>& target) { setRecord(target.shared()); }
  // The target, for writing through a record that may be written and for
  // reading through one that may not.
  T* operator->() { return get().get(); }
  const T* operator->() const { return std::static_pointer_cast<T>(targetRecord()).get(); }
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
    for (const auto& r : records()) out.push_back(Ref<T>(std::static_pointer_cast<T>(r)));
    return out;
  }
  size_t size() const { return records().size(); }
  bool empty() const { return records().empty(); }
  // Adds `child` and sets its inverse to-one to the owner.
  void append(const Ref<T>& child) { appendRecord(child.shared()); }
  // Removes `child` and clears its inverse to-one (it is not deleted).
  void remove(const Ref<T>& child) { removeRecord(child.shared()); }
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
  template <class>
  friend class Ref;
  // Tells the context the record is about to be written (once a save).
  void noteTouched();

  Context* context_ = nullptr;
  const EntityInfo* entity_ = nullptr;
  qint64 id_ = 0;
  bool deleted_ = false;
  bool saved_ = false;
  bool loadedFromStore_ = false;
  bool fingerprinted_ = false;
  // Reached for writing since the last save: the context lists it.
  bool touched_ = false;
  // Change tracking keeps a fingerprint, not values (which would double what
  // a held record costs): the whole record's at the last load or save, which
  // tells a save whether a touched record changed.
  quint64 print_ = 0;
};

template <class T>
void Ref<T>::touch() const {
  if (p_ == nullptr) return;
  Record* record = p_.get();
  if (!record->touched_) record->noteTouched();
}

}  // namespace dravin::store

template <class T>
struct std::hash<dravin::store::Ref<T>> {
  size_t operator()(const dravin::store::Ref<T>& ref) const noexcept {
    return std::hash<std::shared_ptr<T>>{}(ref.shared());
  }
};
