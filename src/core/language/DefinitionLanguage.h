#pragma once

#include <QHashFunctions>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace dravin {

// A language meanings, translations and answers are written in (the
// learner's meaning language): one of 17 codes such as "ko" or "zh-Hant".
class DefinitionLanguage {
 public:
  DefinitionLanguage() = default;
  explicit DefinitionLanguage(QString code) : code_(std::move(code)) {}

  const QString& code() const { return code_; }
  const QString& id() const { return code_; }

  // The 17 meaning languages, in the order they are offered.
  static const QList<DefinitionLanguage>& supported();
  // The supported language with exactly this code, else "ko".
  static DefinitionLanguage named(const QString& code);
  // The supported language with this code, else with its part before the
  // first "-" ("ko-KR" finds "ko"); case-sensitive. "zh" alone finds nothing.
  static std::optional<DefinitionLanguage> matching(const QString& code);
  // The meaning language that fits the device's language (the current
  // locale): its language with its script when that is supported
  // ("zh-Hant"), else its language ("it"), else "ko".
  static DefinitionLanguage deviceDefault(const QLocale& device = QLocale());

  bool operator==(const DefinitionLanguage&) const = default;

 private:
  QString code_;
};

inline size_t qHash(const DefinitionLanguage& language, size_t seed = 0) { return qHash(language.code(), seed); }

}  // namespace dravin
