#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <optional>

namespace dravin {

// The raw texts under which an enumeration is stored and sent. Each stored
// enumeration declares its table once:
//
//   template <>
//   struct RawValues<Kind> {
//     static constexpr std::array<RawValue<Kind>, 4> table{{{Kind::Word, "word"}, ...}};
//   };
//
// and raw() / fromRaw<E>() read that table. An unknown raw text gives no
// case; callers pick the fallback the record's rules name.
template <class E>
struct RawValue {
  E value;
  const char* raw;
};

template <class E>
struct RawValues;

template <class E>
concept RawEnum = requires { RawValues<E>::table; };

template <RawEnum E>
QString raw(E value) {
  for (const auto& entry : RawValues<E>::table) {
    if (entry.value == value) return QString::fromLatin1(entry.raw);
  }
  return {};
}

template <RawEnum E>
std::optional<E> fromRaw(const QString& text) {
  for (const auto& entry : RawValues<E>::table) {
    if (text == QLatin1String(entry.raw)) return entry.value;
  }
  return std::nullopt;
}

template <RawEnum E>
E fromRaw(const QString& text, E fallback) {
  return fromRaw<E>(text).value_or(fallback);
}

// Every case, in declaration order.
template <RawEnum E>
constexpr auto allCases() {
  constexpr auto& table = RawValues<E>::table;
  std::array<E, table.size()> out{};
  for (size_t i = 0; i < table.size(); ++i) out[i] = table[i].value;
  return out;
}

}  // namespace dravin
