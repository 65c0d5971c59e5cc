#include "platform/language/Cld2LanguageRecogniser.h"

#include <cstdio>  // compact_lang_det.h uses FILE without including it

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <QStringView>

#include <malloc.h>

#include <array>
#include <mutex>
#include <string_view>

namespace dravin {

namespace {

// CLD2 still uses withdrawn ISO codes for a few languages.
struct CodeAlias {
  std::string_view cld2;
  std::string_view current;
};
constexpr CodeAlias kCodeAliases[] = {
    {"iw", "he"},
    {"jw", "jv"},
};

// Languages CLD2 does not tell apart from a larger one written the same way:
// Cantonese is written in traditional Han characters, Najdi Arabic in Arabic.
struct StandIn {
  std::string_view language;
  CLD2::Language cld2;
};
constexpr StandIn kStandIns[] = {
    {"yue", CLD2::CHINESE_T},
    {"ars", CLD2::ARABIC},
};

// The writing systems the constrained pass tells apart.
enum class Script { Hangul, Kana, Han, Other, Count };

struct ScriptCensus {
  std::array<int, static_cast<size_t>(Script::Count)> letters{};
  int total = 0;
  int of(Script s) const { return letters[static_cast<size_t>(s)]; }
};

ScriptCensus censusOf(const QString& text) {
  ScriptCensus census;
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    char32_t cp = p[i++];
    if (QChar::isHighSurrogate(cp) && i < n && QChar::isLowSurrogate(p[i])) {
      cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), p[i++]);
    }
    if (!u_isalpha(static_cast<UChar32>(cp))) continue;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    Script s = Script::Other;
    if (script == USCRIPT_HANGUL) s = Script::Hangul;
    else if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) s = Script::Kana;
    else if (script == USCRIPT_HAN) s = Script::Han;
    ++census.letters[static_cast<size_t>(s)];
    ++census.total;
  }
  return census;
}

// How many of the text's letters are written in a script of the language.
int lettersFitting(CLD2::Language language, const ScriptCensus& census) {
  switch (language) {
    case CLD2::KOREAN:
      return census.of(Script::Hangul);
    case CLD2::JAPANESE:
      return census.of(Script::Kana) + census.of(Script::Han);
    case CLD2::CHINESE:
    case CLD2::CHINESE_T:
      return census.of(Script::Han);
    default:
      return census.of(Script::Other);
  }
}

// The recogniser code of a CLD2 language; empty for CLD2's non-languages
// (unknown, script-only and joke codes).
QString codeOf(CLD2::Language language) {
  if (language == CLD2::CHINESE) return QStringLiteral("zh-Hans");
  if (language == CLD2::CHINESE_T) return QStringLiteral("zh-Hant");
  const std::string_view code = CLD2::LanguageCode(language);
  if (code.empty() || code == "un" || code == "xxx" || code.starts_with("xx-") || code.starts_with("zz")) return {};
  for (const auto& alias : kCodeAliases) {
    if (alias.cld2 == code) return QString::fromLatin1(alias.current.data(), qsizetype(alias.current.size()));
  }
  return QString::fromLatin1(code.data(), qsizetype(code.size()));
}

CLD2::Language languageOf(const QString& code) {
  if (code == QLatin1String("zh-Hans")) return CLD2::CHINESE;
  if (code == QLatin1String("zh-Hant")) return CLD2::CHINESE_T;
  QByteArray latin = code.toLatin1();
  for (const auto& standIn : kStandIns) {
    if (standIn.language == std::string_view(latin.constData(), size_t(latin.size()))) return standIn.cld2;
  }
  for (const auto& alias : kCodeAliases) {
    if (alias.current == std::string_view(latin.constData(), size_t(latin.size()))) {
      latin = QByteArray(alias.cld2.data(), qsizetype(alias.cld2.size()));
    }
  }
  if (latin.isEmpty()) return CLD2::UNKNOWN_LANGUAGE;
  const CLD2::Language language = CLD2::GetLanguageFromName(latin.constData());
  // GetLanguageFromName also accepts names and longer tags; only take it
  // when it names the language by the code it was given.
  if (codeOf(language).isEmpty()) return CLD2::UNKNOWN_LANGUAGE;
  return language;
}

struct Ranked {
  CLD2::Language language = CLD2::UNKNOWN_LANGUAGE;
  int percent = 0;
  double score = 0;
};

struct Reading {
  std::array<Ranked, 3> ranked;
  bool reliable = false;
};

// CLD2 allocates its scoring buffers afresh on every call. glibc hands such
// a block back to the system when it is freed at the top of the heap, and
// fetches it again on the next call: two system calls that cost ten times
// the detection itself. Keeping up to 8 MiB of free heap stops that.
void keepScratchMemory() {
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_TRIM_THRESHOLD, 8 << 20); });
}

Reading read(const QByteArray& utf8, const char* languageHint, int flags) {
  keepScratchMemory();
  CLD2::CLDHints hints{languageHint, "", CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
  CLD2::Language languages[3];
  int percents[3];
  double scores[3];
  int textBytes = 0;
  int validPrefix = 0;
  Reading reading;
  CLD2::ExtDetectLanguageSummaryCheckUTF8(utf8.constData(), int(utf8.size()), true, &hints, flags, languages,
                                          percents, scores, nullptr, &textBytes, &reading.reliable, &validPrefix);
  for (int i = 0; i < 3; ++i) reading.ranked[size_t(i)] = {languages[i], percents[i], scores[i]};
  return reading;
}

}  // namespace

std::optional<LanguageRecogniser::Hypothesis> Cld2LanguageRecogniser::dominantLanguage(const QString& text) const {
  const Reading reading = read(text.toUtf8(), "", 0);
  const Ranked& top = reading.ranked[0];
  const QString code = codeOf(top.language);
  if (code.isEmpty() || top.percent <= 0) return std::nullopt;
  const double share = top.percent / 100.0;
  return Hypothesis{code, reading.reliable ? share : share / 2};
}

std::optional<LanguageRecogniser::Hypothesis> Cld2LanguageRecogniser::dominantLanguage(
    const QString& text, const std::vector<Hint>& allowed) const {
  const ScriptCensus census = censusOf(text);
  struct Candidate {
    const Hint* hint;
    CLD2::Language language;
  };
  std::vector<Candidate> candidates;
  for (const Hint& hint : allowed) {
    const CLD2::Language language = languageOf(hint.language);
    if (language == CLD2::UNKNOWN_LANGUAGE || hint.weight <= 0) continue;
    if (census.total > 0 && lettersFitting(language, census) == 0) continue;
    candidates.push_back({&hint, language});
  }
  if (candidates.empty()) return std::nullopt;
  // The only language the text's letters can be written in needs no reading.
  if (candidates.size() == 1 && census.total > 0) return Hypothesis{candidates.front().hint->language, 1.0};

  const QByteArray utf8 = text.toUtf8();
  double sum = 0;
  double best = 0;
  const Hint* winner = nullptr;
  for (const Candidate& c : candidates) {
    const Reading reading = read(utf8, CLD2::LanguageCode(c.language), CLD2::kCLDFlagBestEffort);
    double evidence = 0;
    for (const Ranked& r : reading.ranked) {
      if (r.language == c.language) evidence += r.percent / 100.0 * r.score;
    }
    const double weighted = c.hint->weight * evidence;
    sum += weighted;
    if (weighted > best) {
      best = weighted;
      winner = c.hint;
    }
  }
  if (winner == nullptr || sum <= 0) return std::nullopt;
  return Hypothesis{winner->language, best / sum};
}

}  // namespace dravin
