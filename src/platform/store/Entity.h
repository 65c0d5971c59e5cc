#pragma once

#include <QString>

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/store/Record.h"
#include "platform/store/Value.h"

namespace dravin::store {

enum class DeleteRule { Nullify, Cascade };

// A column of a record: a stored member, or a value computed from the
// record (kept in its own column so it can be matched and indexed).
struct FieldInfo {
  std::string name;
  FieldType type;
  bool optional = false;
  bool computed = false;
  std::function<Value(const Record&)> get;
  std::function<void(Record&, const Value&)> set;  // empty for computed fields
  // The fingerprint of the value (store::fingerprint of get()), read straight from the member.
  std::function<quint64(const Record&)> print;
};

struct ToOneInfo {
  std::string name;  // also the column, holding the target's id
  std::type_index target;
  std::function<ToOneSlot&(Record&)> slot;
  const struct EntityInfo* targetEntity = nullptr;  // resolved when the container opens
  DeleteRule onTargetDelete = DeleteRule::Nullify;  // set from the inverse to-many
};

struct ToManyInfo {
  std::string name;
  std::type_index child;
  std::string inverse;  // the child's to-one field
  DeleteRule rule;
  std::function<ToManySlot&(Record&)> slot;
  const struct EntityInfo* childEntity = nullptr;
  const ToOneInfo* inverseInfo = nullptr;
};

// Everything the store knows about one record type, declared once by the
// type's describe() and driving schema, loading, saving and matching.
struct EntityInfo {
  std::string name;  // the table
  std::type_index type;
  std::function<RecordPtr()> make;
  std::vector<FieldInfo> fields;
  std::vector<ToOneInfo> toOnes;
  std::vector<ToManyInfo> toManys;
  std::vector<std::vector<std::string>> indexes;
  size_t order = 0;  // registration order
  // The columns with a fingerprint of their own (computed, indexed and
  // to-one columns, the ones fetches match on): their place among a
  // record's column fingerprints, -1 for the others. Set when the container opens.
  std::vector<int> printSlot;
  size_t printSlots = 0;

  // Column index of a field or to-one by name: fields first, then to-ones,
  // then the row id ("id", at columnCount()); -1 if none.
  int column(const std::string& field) const;
  size_t columnCount() const { return fields.size() + toOnes.size(); }
  FieldType columnType(size_t column) const;
};

// The declaration interface handed to T::describe(Entity<T>&).
template <class T>
class Entity {
 public:
  explicit Entity(EntityInfo& info) : info_(info) {}

  template <class M>
  Entity& field(const char* name, M T::*member) {
    using Traits = FieldTraits<M>;
    info_.fields.push_back(FieldInfo{
        name, Traits::type, Traits::optional, false,
        [member](const Record& r) { return Traits::get(static_cast<const T&>(r).*member); },
        [member](Record& r, const Value& v) { Traits::set(static_cast<T&>(r).*member, v); },
        [member](const Record& r) { return print(static_cast<const T&>(r).*member); }});
    return *this;
  }

  // A stored member of a value the record holds (`&Word::definition,
  // &WordDefinition::meaning`): one column, like any other field, with its
  // own fingerprint, so that an edit of the nested member is a change.
  template <class V, class M>
  Entity& field(const char* name, V T::*value, M V::*member) {
    using Traits = FieldTraits<M>;
    info_.fields.push_back(FieldInfo{
        name, Traits::type, Traits::optional, false,
        [value, member](const Record& r) { return Traits::get(static_cast<const T&>(r).*value.*member); },
        [value, member](Record& r, const Value& v) { Traits::set(static_cast<T&>(r).*value.*member, v); },
        [value, member](const Record& r) { return print(static_cast<const T&>(r).*value.*member); }});
    return *this;
  }

  // A column derived from the record's own fields on every save, for
  // matching and indexes. It must depend on nothing else: a record whose
  // fields are unchanged is taken to have the same computed values.
  template <class F>
  Entity& computed(const char* name, FieldType type, F fn) {
    info_.fields.push_back(FieldInfo{name, type, true, true,
                                     [fn](const Record& r) { return Value{fn(static_cast<const T&>(r))}; }, {},
                                     [fn](const Record& r) {
                                       return fingerprint(Value{fn(static_cast<const T&>(r))});
                                     }});
    return *this;
  }

  template <class P>
  Entity& toOne(const char* name, ToOne<P> T::*member) {
    info_.toOnes.push_back(ToOneInfo{name, std::type_index(typeid(P)),
                                     [member](Record& r) -> ToOneSlot& { return static_cast<T&>(r).*member; }});
    return *this;
  }

  // `inverse` names the child's to-one that points back at this record.
  template <class C>
  Entity& toMany(const char* name, ToMany<C> T::*member, const char* inverse, DeleteRule rule) {
    info_.toManys.push_back(ToManyInfo{name, std::type_index(typeid(C)), inverse, rule,
                                       [member](Record& r) -> ToManySlot& { return static_cast<T&>(r).*member; }});
    return *this;
  }

  Entity& index(std::vector<std::string> fields) {
    info_.indexes.push_back(std::move(fields));
    return *this;
  }

 private:
  // The fingerprint of a member's value, straight from the member where its
  // type knows how, through its stored value otherwise.
  template <class M>
  static quint64 print(const M& m) {
    using Traits = FieldTraits<M>;
    if constexpr (requires { Traits::print(m); }) {
      return Traits::print(m);
    } else {
      return fingerprint(Traits::get(m));
    }
  }

  EntityInfo& info_;
};

}  // namespace dravin::store
