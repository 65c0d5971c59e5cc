/*
 * Builds the list of languages on offer and resolves codes against it. The recognition codes are
 * sorted once by inDisplayOrder(), and supported() keeps the result for the rest of the run.
 * named() and matching() walk that list from the front, so its order decides which language wins
 * when several fit. Comparisons use the exact code, the stored code or the base code, depending on
 * how much of the code the caller can be expected to have.
 */
#include "core/language/CaptureLanguage.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <string_view>

#include "core/language/LanguageNames.h"
#include "core/language/LearnerLanguage.h"

namespace dravin {

namespace {

// The text-recognition languages of the learner's other devices, which this
// computer has to accept as they are sent.
constexpr std::string_view kRecognitionCodes[] = {
    "en-US",   "fr-FR", "it-IT", "de-DE", "es-ES", "pt-BR", "zh-Hans", "zh-Hant", "yue-Hans", "yue-Hant",
    "ko-KR",   "ja-JP", "ru-RU", "uk-UA", "th-TH", "vi-VT", "ar-SA",   "ars-SA",  "tr-TR",    "id-ID",
    "cs-CZ",   "da-DK", "nl-NL", "no-NO", "nn-NO", "nb-NO", "ms-MY",   "pl-PL",   "ro-RO",    "sv-SE",
};

struct Rank {
  std::string_view baseCode;
  int rank;
};
// Looked up by base code, so "zh-Hans" and "zh-Hant" share rank 7, while "yue-Hans" has the base
// "yue", is not listed and gets kOtherRank.
constexpr Rank kPopularity[] = {
    {"en", 0}, {"es", 1}, {"fr", 2}, {"ja", 3}, {"de", 4}, {"ko", 5}, {"it", 6}, {"zh", 7}, {"pt", 8}, {"hi", 9},
};
constexpr int kOtherRank = 10;

const QString kFallbackCode = QStringLiteral("en-US");

// The name a language sorts by: the whole identifier's, else its base
// code's, else the code.
QString sortName(const CaptureLanguage& language) {
  if (auto name = LanguageNames::ofIdentifier(language.code())) return *name;
  if (auto name = LanguageNames::ofLanguage(language.baseCode())) return *name;
  return language.code();
}

}  // namespace

const QStringList& CaptureLanguage::recognitionCodes() {
  static const QStringList codes = [] {
    QStringList out;
    for (std::string_view code : kRecognitionCodes) out << QString::fromLatin1(code.data(), qsizetype(code.size()));
    return out;
  }();
  return codes;
}

int CaptureLanguage::popularityRank(const QString& baseCode) {
  // The named array keeps the bytes alive for the string_view compared in the loop.
  const QByteArray base = baseCode.toLatin1();
  for (const Rank& r : kPopularity) {
    if (r.baseCode == std::string_view(base.constData(), size_t(base.size()))) return r.rank;
  }
  return kOtherRank;
}

QList<CaptureLanguage> CaptureLanguage::inDisplayOrder(const QStringList& codes) {
  QList<CaptureLanguage> languages;
  for (const QString& code : codes) languages << CaptureLanguage(code);
  // An empty input still yields one language, which is what keeps supported() from being empty.
  if (languages.isEmpty()) languages << CaptureLanguage(kFallbackCode);

  struct Keyed {
    CaptureLanguage language;
    int rank;
    QString name;
  };
  std::vector<Keyed> keyed;
  for (const CaptureLanguage& l : languages) {
    const int rank = popularityRank(l.baseCode());
    // Names are resolved once per language before sorting, and only for rank 10, the only rank
    // whose comparison reads them.
    keyed.push_back({l, rank, rank == kOtherRank ? sortName(l) : QString()});
  }
  QCollator collator{QLocale()};
  // Each rank below 10 belongs to one base code, so a tie there is between variants and plain code
  // order settles it: "zh-Hans" before "zh-Hant". Equal names at rank 10 keep their input order,
  // because the sort is stable.
  std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.rank == kOtherRank) return collator.compare(a.name, b.name) < 0;
    return a.language.code() < b.language.code();
  });
  QList<CaptureLanguage> out;
  for (const Keyed& k : keyed) out << k.language;
  return out;
}

const QList<CaptureLanguage>& CaptureLanguage::supported() {
  // Sorted on the first call with the locale of that moment; a later change of locale does not
  // reorder the list.
  static const QList<CaptureLanguage> languages = inDisplayOrder(recognitionCodes());
  return languages;
}

QString CaptureLanguage::baseCode() const { return LearnerLanguage::baseCode(code_); }

QString CaptureLanguage::storedCode() const {
  if (code_.startsWith(QLatin1String("zh")) || code_.startsWith(QLatin1String("yue"))) return code_;
  return baseCode();
}

QString CaptureLanguage::shortName() const {
  const QStringList pieces = code_.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  // A second piece of four letters is a script: "zh-Hans" asks for the name of the whole
  // identifier first, while "en-US" asks for the plain language first, so the region stays out
  // when that name exists.
  const bool hasScript = pieces.size() >= 2 && pieces.at(1).size() == 4;
  if (hasScript) {
    if (auto name = LanguageNames::ofIdentifier(code_)) return *name;
    if (auto name = LanguageNames::ofLanguage(baseCode())) return *name;
    return code_;
  }
  if (auto name = LanguageNames::ofLanguage(baseCode())) return *name;
  if (auto name = LanguageNames::ofIdentifier(code_)) return *name;
  return code_;
}

CaptureLanguage CaptureLanguage::named(const QString& code) {
  const auto& all = supported();
  if (all.isEmpty()) return CaptureLanguage(kFallbackCode);
  for (const CaptureLanguage& l : all) {
    if (l.code() == code) return l;
  }
  // English has rank 0, so an unknown code ends at "en-US".
  return all.first();
}

std::optional<CaptureLanguage> CaptureLanguage::matching(const QString& code) {
  const auto& all = supported();
  // The stored codes need a full pass of their own: "zh-Hant" must reach its exact entry, and a
  // single pass that also tried base codes would stop at "zh-Hans".
  for (const CaptureLanguage& l : all) {
    if (l.storedCode() == code) return l;
  }
  const QString base = LearnerLanguage::baseCode(code);
  // Catches codes that are no stored code: "en-US" is stored as "en" and matches by base, and a
  // bare "zh" gets the first Chinese entry, "zh-Hans".
  for (const CaptureLanguage& l : all) {
    if (l.baseCode() == base) return l;
  }
  return std::nullopt;
}

}  // namespace dravin
