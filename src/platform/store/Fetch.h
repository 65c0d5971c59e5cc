#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/Record.h"
#include "platform/store/Value.h"

namespace dravin::store {

enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, IsNull, IsNotNull, In };
enum class Order { Ascending, Descending };

struct Condition {
  std::string field;  // a field, a computed field or a to-one (matched by the target's id)
  Op op;
  Value value;                // unused for IsNull / IsNotNull / In
  std::vector<Value> values;  // for In
};

struct SortKey {
  std::string field;
  Order order;
};

// What to fetch: conditions joined by AND, a sort, an offset and a limit,
// and an optional in-memory filter for what conditions cannot say. Field
// names are checked against the record's declaration; values are bound.
template <class T>
struct Fetch {
  std::vector<Condition> conditions;
  std::vector<SortKey> sort;
  std::optional<qint64> limitCount;
  qint64 offsetCount = 0;
  std::function<bool(const T&)> filter;

  Fetch& where(std::string field, Op op, Value value = {}) {
    conditions.push_back(Condition{std::move(field), op, std::move(value), {}});
    return *this;
  }
  Fetch& whereIn(std::string field, std::vector<Value> values) {
    conditions.push_back(Condition{std::move(field), Op::In, {}, std::move(values)});
    return *this;
  }
  // Records whose to-one `field` points at `target`.
  Fetch& whereRelated(std::string field, const Ref<Record>& target) {
    return where(std::move(field), Op::Equal, Value{target ? target->persistentId() : qint64(0)});
  }
  Fetch& orderBy(std::string field, Order order = Order::Ascending) {
    sort.push_back(SortKey{std::move(field), order});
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
};

}  // namespace dravin::store
