#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/store/Column.h"
#include "platform/store/Record.h"
#include "platform/store/Value.h"

namespace dravin::store {

enum class DeleteRule { Nullify, Cascade };

// A column of a record: a stored member, or a value computed from the
// record (kept in its own column so it can be matched and indexed).
struct FieldInfo {
  std::string name;
  Column member;  // the member (or computing function) that names it in fetches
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
  Column member;
  std::type_index target;
  std::function<ToOneSlot&(Record&)> slot;
  const struct EntityInfo* targetEntity = nullptr;  // resolved when the container opens
  DeleteRule onTargetDelete = DeleteRule::Nullify;  // set from the inverse to-many
};

struct ToManyInfo {
  std::string name;
  std::type_index child;
  Column inverseMember;  // the child's to-one
  std::string inverse;   // its column, set when the container opens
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
  std::string rowIdName = "id";

  // Column index of a field or to-one by name: fields first, then to-ones,
  // then the row id ("id", at columnCount()); -1 if none.
  int column(const std::string& field) const;
  // The same, by the member that names it; -1 for a member that is no column.
  int column(const Column& member) const;
  // The column's name, the row id's ("id") included.
  const std::string& columnName(size_t column) const;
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
        name, Column::of(member), Traits::type, Traits::optional, false,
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
        name, Column::of(value, member), Traits::type, Traits::optional, false,
        [value, member](const Record& r) { return Traits::get(static_cast<const T&>(r).*value.*member); },
        [value, member](Record& r, const Value& v) { Traits::set(static_cast<T&>(r).*value.*member, v); },
        [value, member](const Record& r) { return print(static_cast<const T&>(r).*value.*member); }});
    return *this;
  }

  // A column derived from the record's own fields on every save, for
  // matching and indexes: the value of the record's const member function
  // `fn`, which fetches name as the column. It must depend on nothing else:
  // a record whose fields are unchanged is taken to have the same computed
  // values.
  template <class R>
  Entity& computed(const char* name, R (T::*fn)() const) {
    using Traits = FieldTraits<std::remove_cvref_t<R>>;
    info_.fields.push_back(FieldInfo{
        name, Column::of(fn), Traits::type, true, true,
        [fn](const Record& r) { return Value{Traits::get((static_cast<const T&>(r).*fn)())}; }, {},
        [fn](const Record& r) { return print((static_cast<const T&>(r).*fn)()); }});
    return *this;
  }

  template <class P>
  Entity& toOne(const char* name, ToOne<P> T::*member) {
    info_.toOnes.push_back(ToOneInfo{name, Column::of(member), std::type_index(typeid(P)),
                                     [member](Record& r) -> ToOneSlot& { return static_cast<T&>(r).*member; }});
    return *this;
  }

  // `inverse` is the child's to-one that points back at this record.
  template <class C, class P>
    requires std::derived_from<T, P>
  Entity& toMany(const char* name, ToMany<C> T::*member, ToOne<P> C::*inverse, DeleteRule rule) {
    info_.toManys.push_back(ToManyInfo{name, std::type_index(typeid(C)), Column::of(inverse), {}, rule,
                                       [member](Record& r) -> ToManySlot& { return static_cast<T&>(r).*member; }});
    return *this;
  }

  // An index over the columns of these members of the record (declared before it).
  template <class... M, class... U>
    requires(sizeof...(M) > 0 && (std::derived_from<T, U> && ...))
  Entity& index(M U::*... members) {
    std::vector<std::string> columns;
    (columns.push_back(nameOf(Column::of(members))), ...);
    info_.indexes.push_back(std::move(columns));
    return *this;
  }
  // An index over one member of a value the record holds.
  template <class V, class M>
  Entity& index(V T::*value, M V::*member) {
    info_.indexes.push_back({nameOf(Column::of(value, member))});
    return *this;
  }
  // An index over several columns as fetches name them, members of held
  // values among them (`{Column::of(&Word::review, &WordReview::stateRaw),
  // Column::of(&Word::review, &WordReview::due)}`), in that order.
  Entity& index(std::initializer_list<Column> columns) {
    std::vector<std::string> names;
    for (const Column& column : columns) names.push_back(nameOf(column));
    info_.indexes.push_back(std::move(names));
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

  // The declared column of a member; a member declared nowhere is a fault
  // of the declaration, caught when the container opens.
  std::string nameOf(const Column& member) const {
    const int column = info_.column(member);
    return column < 0 ? std::string("?") : info_.columnName(size_t(column));
  }

  EntityInfo& info_;
};

}  // namespace dravin::store
