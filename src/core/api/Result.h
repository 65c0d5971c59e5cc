#pragma once

#include <utility>
#include <variant>

namespace dravin {

// A value or the error that stood in its way. A default-made result holds
// neither; it exists only so that results can be declared before they are
// assigned (QCoro::waitFor needs that).
template <class T, class E>
class Result {
 public:
  Result() = default;
  Result(T value) : state_(std::in_place_index<1>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<2>, std::move(error)) {}

  bool ok() const { return state_.index() == 1; }
  bool failed() const { return state_.index() == 2; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<1>(state_); }
  T& value() & { return std::get<1>(state_); }
  T&& value() && { return std::get<1>(std::move(state_)); }
  const E& error() const& { return std::get<2>(state_); }
  E&& error() && { return std::get<2>(std::move(state_)); }

 private:
  std::variant<std::monostate, T, E> state_;
};

}  // namespace dravin
