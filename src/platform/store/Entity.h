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
  std::function<Ref<Record>()> make;
  std::vector<FieldInfo> fields;
  std::vector<ToOneInfo> toOnes;
  std::vector<ToManyInfo> toManys;
  std::vector<std::vector<std::string>> indexes;
  size_t order = 0;  // registration order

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
        [member](Record& r, const Value& v) { Traits::set(static_cast<T&>(r).*member, v); }});
    return *this;
  }

  // A stored member of a value the record holds (`&Word::definition,
  // &WordDefinition::meaning`): one column, like any other field.
  template <class V, class M>
  Entity& field(const char* name, V T::*value, M V::*member) {
    using Traits = FieldTraits<M>;
    info_.fields.push_back(FieldInfo{
        name, Traits::type, Traits::optional, false,
        [value, member](const Record& r) { return Traits::get(static_cast<const T&>(r).*value.*member); },
        [value, member](Record& r, const Value& v) { Traits::set(static_cast<T&>(r).*value.*member, v); }});
    return *this;
  }

  // A column derived from the record on every save, for matching and indexes.
  template <class F>
  Entity& computed(const char* name, FieldType type, F fn) {
    info_.fields.push_back(FieldInfo{name, type, true, true,
                                     [fn](const Record& r) { return Value{fn(static_cast<const T&>(r))}; }, {}});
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
  EntityInfo& info_;
};

}  // namespace dravin::store
