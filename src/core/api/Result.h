#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace dravin {

// A value or the error that stood in its way. A default-made result holds
// neither; it exists only so that results can be declared before they are
// assigned (QCoro::waitFor needs that).
template <class T, class E>
class Result {
 public:
  Result() = default;
  Result(T value) noexcept(std::is_nothrow_move_constructible_v<T>) : value_(std::move(value)) {}
  Result(E error) noexcept(std::is_nothrow_move_constructible_v<E>) : error_(std::move(error)) {}

  bool ok() const { return value_.has_value(); }
  bool failed() const { return error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return *std::move(value_); }
  const E& error() const& { return *error_; }
  E&& error() && { return *std::move(error_); }

 private:
  std::optional<T> value_;
  std::optional<E> error_;
};

}  // namespace dravin
