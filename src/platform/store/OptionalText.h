#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <utility>

#include "platform/store/Value.h"

namespace dravin::store {

// An optional text in the space of one QString: absent is the null string.
// A record holds many optional texts, and std::optional<QString> spends 8
// bytes more on each for its flag and padding. A present text is never
// null: a null one given to it is kept as the empty text, which compares,
// prints and is stored the same.
//
// It reads and writes like std::optional<QString> and converts to and from
// it, so that a member can be either.
class OptionalText {
 public:
  // Implicit, as std::optional's, so that assignments and arguments read alike.
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  template <class U = QString>
    requires(std::constructible_from<QString, U &&> && !std::same_as<std::remove_cvref_t<U>, OptionalText> &&
             !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
             !std::same_as<std::remove_cvref_t<U>, std::optional<QString>>)
  OptionalText(U&& text) : text_(present(QString(std::forward<U>(text)))) {}
  OptionalText(const std::optional<QString>& text) : text_(text ? present(*text) : QString()) {}
  OptionalText(std::optional<QString>&& text) : text_(text ? present(std::move(*text)) : QString()) {}

  OptionalText& operator=(std::nullopt_t) {
    reset();
    return *this;
  }

  bool has_value() const { return !text_.isNull(); }
  explicit operator bool() const { return has_value(); }

  // Read only: a text is changed by assigning a new one, so that it never
  // turns absent by being made null in place.
  const QString& operator*() const& { return text_; }
  QString operator*() && { return std::move(text_); }
  const QString* operator->() const { return &text_; }

  const QString& value() const& {
    if (!has_value()) throw std::bad_optional_access();
    return text_;
  }
  template <class U>
  QString value_or(U&& fallback) const& {
    return has_value() ? text_ : QString(std::forward<U>(fallback));
  }
  template <class U>
  QString value_or(U&& fallback) && {
    return has_value() ? std::move(text_) : QString(std::forward<U>(fallback));
  }

  void reset() { text_ = QString(); }
  template <class... Args>
  const QString& emplace(Args&&... args) {
    text_ = present(QString(std::forward<Args>(args)...));
    return text_;
  }

  operator std::optional<QString>() const& {
    return has_value() ? std::optional<QString>(text_) : std::nullopt;
  }
  operator std::optional<QString>() && {
    return has_value() ? std::optional<QString>(std::move(text_)) : std::nullopt;
  }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || a.text_ == b.text_);
  }
  friend bool operator==(const OptionalText& a, const std::optional<QString>& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || a.text_ == *b);
  }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }
  template <class U>
    requires(std::constructible_from<QString, const U&> && !std::same_as<U, OptionalText> &&
             !std::same_as<U, std::nullopt_t> && !std::same_as<U, std::optional<QString>>)
  friend bool operator==(const OptionalText& a, const U& b) {
    return a.has_value() && a.text_ == QString(b);
  }

 private:
  // The empty text for a null one, so that present never reads as absent.
  static QString present(QString text) { return text.isNull() ? QStringView(u"").toString() : std::move(text); }

  QString text_;
};

template <>
struct FieldTraits<OptionalText> {
  static constexpr FieldType type = FieldType::Text;
  static constexpr bool optional = true;
  static Value get(const OptionalText& m) { return m ? Value{*m} : Value{}; }
  static quint64 print(const OptionalText& m) { return m ? fingerprintText(*m) : fingerprintNone(); }
  static void set(OptionalText& m, const Value& v) {
    // As std::optional<QString>: none is absent, a value of another kind an empty text.
    if (std::holds_alternative<std::monostate>(v)) {
      m.reset();
    } else {
      const auto* text = std::get_if<QString>(&v);
      m = text ? *text : QString();
    }
  }
};

}  // namespace dravin::store
