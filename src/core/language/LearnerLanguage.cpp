/*
 * Reads the learner's two language choices from the defaults and holds the rules for shortening
 * codes, comparing them and counting words. The choices pass through the language types' own
 * lookups, while the code and counting rules are static and depend on their arguments alone.
 */
#include "core/language/LearnerLanguage.h"

#include <unicode/uchar.h>

#include <string_view>

#include "core/text/Graphemes.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

namespace {

constexpr std::string_view kUnspaced[] = {"zh", "ja", "yue", "th", "lo", "km", "my"};

// Letters per word in unspaced writing, on average.
constexpr double kLettersPerWord = 1.6;

}  // namespace

LearnerLanguage::LearnerLanguage(const Defaults& defaults) : defaults_(defaults) {}

CaptureLanguage LearnerLanguage::capture() const {
  const std::optional<QString> stored = defaults_.value(DefaultsKeys::captureLanguage);
  if (!stored) return CaptureLanguage(QStringLiteral("en-US"));
  return CaptureLanguage::named(*stored);
}

std::optional<QString> LearnerLanguage::storedDefinitionCode() const {
  return defaults_.value(DefaultsKeys::definitionLanguage);
}

DefinitionLanguage LearnerLanguage::definition() const {
  const std::optional<QString> stored = storedDefinitionCode();
  // The device decides only when nothing is stored; a stored but unsupported code goes through the
  // named lookup instead.
  if (!stored) return DefinitionLanguage::deviceDefault();
  return DefinitionLanguage::named(*stored);
}

QString LearnerLanguage::serverCode(const QString& code) {
  // The prefix test is case-sensitive and the case is kept: "zh-Hant" stays whole, "en-US" becomes
  // "en".
  if (code.startsWith(QLatin1String("zh")) || code.startsWith(QLatin1String("yue"))) return code;
  return baseCode(code);
}

QString LearnerLanguage::baseCode(const QString& code) {
  const qsizetype dash = code.indexOf(QLatin1Char('-'));
  return dash < 0 ? code : code.left(dash);
}

QString LearnerLanguage::key(const QString& code) {
  // Lowering the case first makes "ZH-Hant" and "zh-hant" equal, so the result serves for
  // comparing codes, not for looking them up in a case-sensitive table.
  const QString lower = code.toLower();
  if (lower.startsWith(QLatin1String("zh")) || lower.startsWith(QLatin1String("yue"))) return lower;
  const QString base = LearnerLanguage::baseCode(lower);
  if (base == QLatin1String("nb") || base == QLatin1String("nn")) return QStringLiteral("no");
  return base;
}

bool LearnerLanguage::isUnspaced(const QString& code) {
  // The bytes need a named variable because the views compared below point into them. Taking the
  // base lets "zh-Hant" match "zh".
  const QByteArray base = LearnerLanguage::baseCode(code).toLatin1();
  for (std::string_view u : kUnspaced) {
    if (u == std::string_view(base.constData(), size_t(base.size()))) return true;
  }
  return false;
}

int LearnerLanguage::wordCount(const QString& text, const QString& language) {
  if (isUnspaced(language)) {
    int letters = 0;
    for (const QString& character : Graphemes::split(text)) {
      // Only the first code point of each piece is tested, so marks that follow a letter add
      // nothing, and digits and punctuation are left out.
      if (u_isalpha(static_cast<UChar32>(QStringView(character).toUcs4().value(0)))) ++letters;
    }
    // The cast drops the fraction: 9 letters give 5.625 and count as 5 words, and a single letter
    // counts as 0.
    return static_cast<int>(letters / kLettersPerWord);
  }
  return spacedWordCount(text);
}

int LearnerLanguage::spacedWordCount(const QString& text) {
  int words = 0;
  bool inWord = false;
  for (QChar c : text) {
    const bool space = c.isSpace();
    // A word is counted where it begins, so runs of white space and spaces at either end add
    // nothing, and an empty text gives 0.
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

}  // namespace dravin
