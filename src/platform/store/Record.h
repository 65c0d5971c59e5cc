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

template <class T>
class Ref;
template <class T>
class Edit;

namespace detail {
// The store engine's way to the plain shared pointer of a Ref: writes
// through it are not noted, so nothing outside the engine uses it.
struct RefAccess {
  template <class T>
  static const std::shared_ptr<T>& shared(const Ref<T>& ref) {
    return ref.p_;
  }
};
}  // namespace detail

// A record, held: a shared pointer through which the record is read, and
// through edit() written. Reading (`->`, `*`) never writes and notes
// nothing; edit() notes the record as touched until the next successful
// save (one flag test once set), so that a save looks at what was written
// since the last one instead of at everything held.
//
// There is no bare pointer to take: a reference taken from `*ref` is good
// only while a Ref to the record is held (the store releases a record
// nobody holds), and it is read only. A write goes through an edit that
// lives for its statement alone:
//
//   word.edit()->lemma = key;                      // one write
//   word.edit([&](Word& w) { grade(w, now); });    // several, or a function that writes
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
  Ref(const Ref<U>& other) : p_(detail::RefAccess::shared(other)) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}

  // Reading.
  const T* operator->() const { return p_.get(); }
  const T& operator*() const { return *p_; }

  // Writing: the record for the rest of the statement (`ref.edit()->field = v`).
  Edit<T> edit() const;
  // Writing: `fn(T&)` runs on the record, and its result is returned. The
  // reference is the callback's alone; it is not kept.
  template <class F>
    requires std::invocable<F, T&>
  decltype(auto) edit(F&& fn) const {
    touch();
    return std::invoke(std::forward<F>(fn), *p_);
  }

  explicit operator bool() const { return p_ != nullptr; }
  void reset() { p_.reset(); }
  long use_count() const { return p_.use_count(); }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return p_ == detail::RefAccess::shared(other);
  }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  template <class U>
  auto operator<=>(const Ref<U>& other) const {
    return p_ <=> detail::RefAccess::shared(other);
  }

 private:
  friend struct detail::RefAccess;
  friend class Edit<T>;
  void touch() const;
  std::shared_ptr<T> p_;
};

// One write of a record, noted when it is made. It is neither copied nor
// moved, and only a temporary gives the record (`->` takes an rvalue), so
// `ref.edit()->field = v` is the one way to use it: kept in a variable it
// gives nothing, and no pointer for writing outlives the statement.
template <class T>
class Edit {
 public:
  Edit(const Edit&) = delete;
  Edit(Edit&&) = delete;
  Edit& operator=(const Edit&) = delete;
  Edit& operator=(Edit&&) = delete;
  ~Edit() = default;

  T* operator->() && { return p_; }

 private:
  friend class Ref<T>;
  explicit Edit(const Ref<T>& ref) : p_(ref.p_.get()) { ref.touch(); }
  T* p_;
};

template <class T>
Edit<T> Ref<T>::edit() const {
  return Edit<T>(*this);
}

// A weak hold on a record; lock() gives it back while someone holds it.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(const Ref<T>& ref) : p_(detail::RefAccess::shared(ref)) {}
  Ref<T> lock() const { return Ref<T>(p_.lock()); }
  bool expired() const { return p_.expired(); }
  void reset() { p_.reset(); }

 private:
  std::weak_ptr<T> p_;
};

// Ref<T> of the same record, as static_pointer_cast does for shared pointers.
template <class T, class U>
Ref<T> refCast(const Ref<U>& ref) {
  return Ref<T>(std::static_pointer_cast<T>(detail::RefAccess::shared(ref)));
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
  // The target, held.
  Ref<T> get() const { return Ref<T>(std::static_pointer_cast<T>(targetRecord())); }
  // Links the owner to `target` (or unlinks it with nullptr); the target's
  // inverse list follows. Records not yet in a context join the other's.
  // Reached through the owner's edit(), as any other write of it.
  void set(const Ref<T>& target) { setRecord(detail::RefAccess::shared(target)); }
  // The target for reading, held for the rest of the statement
  // (`capture->word->lemma`): a Ref, whose `->` reads.
  Ref<T> operator->() const { return get(); }
  explicit operator bool() const { return isSet() && get() != nullptr; }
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
  // Adds `child` and sets its inverse to-one to the owner. Reached through
  // the owner's edit(), as any other write of it.
  void append(const Ref<T>& child) { appendRecord(detail::RefAccess::shared(child)); }
  // Removes `child` and clears its inverse to-one (it is not deleted).
  void remove(const Ref<T>& child) { removeRecord(detail::RefAccess::shared(child)); }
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
    return std::hash<std::shared_ptr<T>>{}(dravin::store::detail::RefAccess::shared(ref));
  }
};
