#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/store/Column.h"
#include "platform/store/Record.h"
#include "platform/store/Value.h"

namespace dravin::store {

enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, IsNull, IsNotNull, In };
enum class Order { Ascending, Descending };

struct Condition {
  Column column;  // a field, a computed field, a to-one (matched by the target's id) or the row id
  Op op;
  Value value;                // unused for IsNull / IsNotNull / In
  std::vector<Value> values;  // for In
};

struct SortKey {
  Column column;
  Order order;
};

// A member of T or of one of its bases: what a condition or a sort may name.
template <class T, class U>
concept MemberOf = std::derived_from<T, U>;

// What to fetch: conditions joined by AND, a sort, an offset and a limit,
// and an optional in-memory filter for what conditions cannot say. Columns
// are named by their members (`where(&Word::lemma, Op::Equal, key)`), so a
// misspelt one does not compile; values are bound.
template <class T>
struct Fetch {
  std::vector<Condition> conditions;
  std::vector<SortKey> sort;
  std::optional<qint64> limitCount;
  qint64 offsetCount = 0;
  std::function<bool(const T&)> filter;

  // A stored member, the function of a computed column, or the row id
  // (`&Record::persistentId`).
  template <class M, class U>
    requires MemberOf<T, U>
  Fetch& where(M U::*member, Op op, Value value = {}) {
    return add(Column::of(member), op, std::move(value));
  }
  // A member of a value the record holds (`&Word::definition, &WordDefinition::meaning`).
  template <class V, class M, class U>
    requires MemberOf<T, U>
  Fetch& where(V U::*value, M V::*member, Op op, Value v = {}) {
    return add(Column::of(value, member), op, std::move(v));
  }
  template <class M, class U>
    requires MemberOf<T, U>
  Fetch& whereIn(M U::*member, std::vector<Value> values) {
    conditions.push_back(Condition{Column::of(member), Op::In, {}, std::move(values)});
    return *this;
  }
  // Records whose to-one `member` points at `target`.
  template <class P, class U>
    requires MemberOf<T, U>
  Fetch& whereRelated(ToOne<P> U::*member, const std::type_identity_t<Ref<P>>& target) {
    return add(Column::of(member), Op::Equal, Value{target ? target->persistentId() : qint64(0)});
  }
  template <class M, class U>
    requires MemberOf<T, U>
  Fetch& orderBy(M U::*member, Order order = Order::Ascending) {
    sort.push_back(SortKey{Column::of(member), order});
    return *this;
  }
  template <class V, class M, class U>
    requires MemberOf<T, U>
  Fetch& orderBy(V U::*value, M V::*member, Order order = Order::Ascending) {
    sort.push_back(SortKey{Column::of(value, member), order});
    return *this;
  }
  Fetch& limit(qint64 n) {
    limitCount = n;
    return *this;
  }
  Fetch& offset(qint64 n) {
    offsetCount = n;
    return *this;
  }
  Fetch& matching(std::function<bool(const T&)> fn) {
    filter = std::move(fn);
    return *this;
  }

 private:
  Fetch& add(Column column, Op op, Value value) {
    conditions.push_back(Condition{std::move(column), op, std::move(value), {}});
    return *this;
  }
};

}  // namespace dravin::store
