#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// A language the learner can learn (the learning language), named by the
// code that text recognition on the learner's devices reports for it
// ("en-US", "zh-Hans", "yue-Hant").
class CaptureLanguage {
 public:
  CaptureLanguage() = default;
  explicit CaptureLanguage(QString code) : code_(std::move(code)) {}

  const QString& code() const { return code_; }
  const QString& id() const { return code_; }

  // Every language that can be learnt, in display order; never empty.
  static const QList<CaptureLanguage>& supported();
  // The codes other devices' text recognition offers, as they send them.
  static const QStringList& recognitionCodes();
  // Languages of these codes in display order: by popularity rank, then
  // languages of one base code in plain code order, then the rest by their
  // localized names.
  static QList<CaptureLanguage> inDisplayOrder(const QStringList& codes);
  // 0 for English up to 9 for Hindi, 10 for every other base code.
  static int popularityRank(const QString& baseCode);

  // The part before the first "-"; the whole code when it has none.
  QString baseCode() const;
  // The code under which things of this language are recorded and sent:
  // whole for Chinese and Cantonese ("zh-Hant"), else the base code ("en").
  QString storedCode() const;
  // The language's name in the current locale, with the script for codes
  // that carry one ("Chinese (Traditional)").
  QString shortName() const;

  // The supported language with exactly this code, else the first supported.
  static CaptureLanguage named(const QString& code);
  // The supported language a stored or detected code stands for: by stored
  // code, then by base code; case-sensitive.
  static std::optional<CaptureLanguage> matching(const QString& code);

  bool operator==(const CaptureLanguage&) const = default;

 private:
  QString code_;
};

inline size_t qHash(const CaptureLanguage& language, size_t seed = 0) { return qHash(language.code(), seed); }

}  // namespace dravin
