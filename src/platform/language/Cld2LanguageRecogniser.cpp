#include "platform/language/Cld2LanguageRecogniser.h"

#include <cstdio>  // compact_lang_det.h uses FILE without including it

#include <cld2/internal/generated_ulscript.h>
#include <cld2/internal/lang_script.h>
#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>

#include <QStringView>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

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

// What one character of a syllabic or logographic script counts for, in
// letters of an alphabet.
constexpr int kSyllableWeight = 3;

// The part of the evidence that spelling dictionaries give, where every
// language weighed has one; CLD2's unhinted reading gives the rest. CLD2
// knows little of one or two words, a dictionary a lot.
constexpr double kSpellingWeight = 0.75;

// The text's words a dictionary is asked about, at most.
constexpr int kWordsChecked = 8;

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

Reading read(const QByteArray& utf8, int flags) {
  CLD2::CLDHints hints{"", "", CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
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

char32_t codePointAt(const QString& text, qsizetype& i) {
  const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
  char32_t cp = p[i++];
  if (QChar::isHighSurrogate(cp) && i < text.size() && QChar::isLowSurrogate(p[i])) {
    cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), p[i++]);
  }
  return cp;
}

// The text's runs of letters (with apostrophes and hyphens inside a word),
// at most `limit` of them.
QStringList lettersWords(const QString& text, int limit) {
  QStringList words;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size();) {
    const qsizetype at = i;
    const bool letter = i < text.size() && u_isalpha(static_cast<UChar32>(codePointAt(text, i)));
    if (at == text.size()) ++i;
    const bool joiner = !letter && at < text.size() && start >= 0 &&
                        (text.at(at) == QLatin1Char('\'') || text.at(at) == QChar(0x2019) || text.at(at) == QLatin1Char('-'));
    if (letter || joiner) {
      if (start < 0) start = at;
      continue;
    }
    if (start >= 0) {
      QString word = text.mid(start, at - start);
      while (!word.isEmpty() && !word.back().isLetter()) word.chop(1);
      if (!word.isEmpty()) words << word;
      start = -1;
      if (words.size() >= limit) break;
    }
  }
  return words;
}

}  // namespace

// How many of a text's letters each script holds, a Han character, kana or
// Hangul syllable counting as three. Hangul, kana and Han are kept apart
// because CLD2 reads all three as one script.
struct Cld2LanguageRecogniser::Census {
  std::array<int, CLD2::NUM_ULSCRIPTS> letters{};
  int hangul = 0;
  int kana = 0;
  int han = 0;
  int total = 0;

  int in(CLD2::ULScript script) const { return letters[size_t(script)]; }
  CLD2::ULScript mainScript() const {
    size_t best = 0;
    for (size_t s = 1; s < letters.size(); ++s) {
      if (letters[s] > letters[best]) best = s;
    }
    return static_cast<CLD2::ULScript>(best);
  }
};

Cld2LanguageRecogniser::Cld2LanguageRecogniser(const SpellingDictionaries& dictionaries)
    : dictionaries_(dictionaries) {
  for (int s = 0; s < USCRIPT_CODE_LIMIT; ++s) {
    const char* name = uscript_getShortName(static_cast<UScriptCode>(s));
    scripts_[size_t(s)] = std::uint8_t(name == nullptr ? CLD2::ULScript_Common : CLD2::GetULScriptFromName(name));
  }
  for (const auto& [id, set] : {std::pair{"Hans-Hant", &simplifiedOnly_}, std::pair{"Hant-Hans", &traditionalOnly_}}) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> conversion(icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !conversion) continue;
    // The rules' source set also holds characters that only some phrases
    // change; keep those the conversion changes on their own.
    icu::UnicodeSet source;
    conversion->getSourceSet(source);
    for (int32_t i = 0; i < source.getRangeCount(); ++i) {
      for (UChar32 c = source.getRangeStart(i); c <= source.getRangeEnd(i); ++c) {
        if (uscript_getScript(c, &status) != USCRIPT_HAN) continue;
        icu::UnicodeString one(c);
        conversion->transliterate(one);
        if (one != icu::UnicodeString(c)) set->add(c);
      }
    }
    set->freeze();
  }
}

bool Cld2LanguageRecogniser::writtenOnlyIn(const QString& text, bool traditional) const {
  const icu::UnicodeString u(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  const bool simplified = simplifiedOnly_.containsSome(u);
  const bool traditionalChars = traditionalOnly_.containsSome(u);
  return traditional ? traditionalChars && !simplified : simplified && !traditionalChars;
}

Cld2LanguageRecogniser::Census Cld2LanguageRecogniser::censusOf(const QString& text) const {
  Census census;
  for (qsizetype i = 0; i < text.size();) {
    const char32_t cp = codePointAt(text, i);
    if (!u_isalpha(static_cast<UChar32>(cp))) continue;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(cp), &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    // A Han character, a kana or a Hangul syllable carries about what three
    // letters of an alphabet do.
    if (script == USCRIPT_HANGUL) census.hangul += kSyllableWeight;
    else if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) census.kana += kSyllableWeight;
    else if (script == USCRIPT_HAN) census.han += kSyllableWeight;
    else if (script >= 0 && script < USCRIPT_CODE_LIMIT) ++census.letters[scripts_[size_t(script)]];
    census.total += (script == USCRIPT_HANGUL || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
                     script == USCRIPT_HAN)
                        ? kSyllableWeight
                        : 1;
  }
  return census;
}

namespace {

// How many of the text's letters are written in a script of the language.
template <typename Census>
int lettersFitting(CLD2::Language language, const Census& census) {
  switch (language) {
    case CLD2::KOREAN:
      return census.hangul;
    case CLD2::JAPANESE:
      return census.kana + census.han;
    case CLD2::CHINESE:
    case CLD2::CHINESE_T:
      return census.han;
    default:
      break;
  }
  int fitting = 0;
  for (int n = 0; n < 4; ++n) {
    const CLD2::ULScript script = CLD2::LanguageRecognizedScript(language, n);
    if (script == CLD2::ULScript_Common) break;
    if (script != CLD2::ULScript_Hani) fitting += census.in(script);
  }
  return fitting;
}

}  // namespace

std::optional<LanguageRecogniser::Hypothesis> Cld2LanguageRecogniser::dominantLanguage(const QString& text) const {
  const QByteArray utf8 = text.toUtf8();
  Reading reading = read(utf8, 0);
  // A text too short for CLD2's confidence still gets its best guess, which
  // counts as unreliable.
  if (codeOf(reading.ranked[0].language).isEmpty()) {
    reading = read(utf8, CLD2::kCLDFlagBestEffort);
    reading.reliable = false;
  }
  Ranked top = reading.ranked[0];
  // Japanese is written with kana; Han characters alone are Chinese.
  if (top.language == CLD2::JAPANESE) {
    const Census census = censusOf(text);
    if (census.kana == 0 && census.han > 0) top.language = writtenOnlyIn(text, true) ? CLD2::CHINESE_T : CLD2::CHINESE;
  }
  if (top.language == CLD2::CHINESE_T && writtenOnlyIn(text, false)) top.language = CLD2::CHINESE;
  else if (top.language == CLD2::CHINESE && writtenOnlyIn(text, true)) top.language = CLD2::CHINESE_T;
  const QString code = codeOf(top.language);
  if (!code.isEmpty() && top.percent > 0) {
    const double share = top.percent / 100.0;
    return Hypothesis{code, reading.reliable ? share : share / 2};
  }
  const Census census = censusOf(text);
  if (census.total == 0) return std::nullopt;
  CLD2::Language fallback = CLD2::DefaultLanguage(census.mainScript());
  if (census.hangul > 0 && census.hangul >= census.kana + census.han) fallback = CLD2::KOREAN;
  else if (census.kana > 0) fallback = CLD2::JAPANESE;
  else if (census.han > 0 && census.han >= census.in(census.mainScript())) fallback = CLD2::CHINESE;
  const QString fallbackCode = codeOf(fallback);
  if (fallbackCode.isEmpty()) return std::nullopt;
  return Hypothesis{fallbackCode, 0};
}

bool Cld2LanguageRecogniser::fits(const QString& text, const QString& language) const {
  const CLD2::Language cld2 = languageOf(language);
  if (cld2 == CLD2::UNKNOWN_LANGUAGE) return true;  // nothing known against it
  // Most of the letters, so that a few Latin letters of a name or a command
  // in a Russian sentence do not make it English.
  const Census census = censusOf(text);
  return census.total == 0 || 2 * lettersFitting(cld2, census) > census.total;
}

bool Cld2LanguageRecogniser::confuses(const QString& language, const QString& other) const {
  const CLD2::Language a = languageOf(language);
  const CLD2::Language b = languageOf(other);
  if (a == CLD2::UNKNOWN_LANGUAGE || b == CLD2::UNKNOWN_LANGUAGE || a == b) return false;
  // Most Han characters are written alike in both scripts, so a short text
  // shows CLD2 little to tell them by.
  const auto chinese = [](CLD2::Language l) { return l == CLD2::CHINESE || l == CLD2::CHINESE_T; };
  if (chinese(a) && chinese(b)) return true;
  const int set = CLD2::LanguageCloseSet(a);
  return set != 0 && set == CLD2::LanguageCloseSet(b);
}

std::optional<LanguageRecogniser::Hypothesis> Cld2LanguageRecogniser::dominantLanguage(
    const QString& text, const std::vector<Hint>& allowed) const {
  const Census census = censusOf(text);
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

  const Reading reading = read(text.toUtf8(), CLD2::kCLDFlagBestEffort);
  // The dictionaries speak only when every language weighed has one: a
  // language without one would lose to any that accepts a loanword.
  const QStringList words = lettersWords(text, kWordsChecked);
  std::vector<std::shared_ptr<SpellingDictionaries::Dictionary>> spelling;
  for (const Candidate& c : candidates) {
    auto dictionary = words.isEmpty() ? nullptr : dictionaries_.forLanguage(c.hint->language);
    if (!dictionary || !dictionary->ready()) {
      spelling.clear();
      break;
    }
    spelling.push_back(std::move(dictionary));
  }
  // A word every dictionary accepts ("total", "Desktop" in Dutch) tells
  // nothing; a word only one accepts speaks for that language. A hyphenated
  // word is weighed by its parts ("Word-dokument": the name tells nothing of
  // the language, its head does), and only when no part speaks by the whole,
  // which a dictionary may list ("e-post"). Hunspell splits an unlisted
  // hyphenated word itself, so asking for the whole first would cost twice.
  std::vector<double> ownWords(candidates.size(), 0);
  int wordsWeighed = 0;
  if (!spelling.empty()) {
    const size_t n = candidates.size();
    std::vector<double> ownParts(n);
    std::vector<bool> accepted(n);
    // Adds one word's acceptance to `own`; whether it speaks for a language.
    const auto weigh = [&](const QString& word, std::vector<double>& own) {
      int by = 0;
      for (size_t i = 0; i < n; ++i) {
        accepted[i] = spelling[i]->accepts(word);
        by += accepted[i] ? 1 : 0;
      }
      if (by == int(n)) return false;
      for (size_t i = 0; i < n; ++i) own[i] += accepted[i] ? 1 : 0;
      return by > 0;
    };
    for (const QString& word : words) {
      const QStringList parts = word.split(QLatin1Char('-'), Qt::SkipEmptyParts);
      if (parts.size() > 1) {
        std::fill(ownParts.begin(), ownParts.end(), 0);
        bool speaks = false;
        int weighed = 0;
        for (const QString& part : parts) {
          if (part.size() < 2) continue;  // a letter ("e-post") tells nothing
          speaks = weigh(part, ownParts) || speaks;
          ++weighed;
        }
        if (speaks) {
          for (size_t i = 0; i < n; ++i) ownWords[i] += ownParts[i];
          wordsWeighed += weighed;
          continue;
        }
      }
      weigh(word, ownWords);
      ++wordsWeighed;
    }
  }
  double sum = 0;
  double best = 0;
  const Hint* winner = nullptr;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& c = candidates[i];
    double share = 0;
    for (const Ranked& r : reading.ranked) {
      if (r.language == c.language) share += r.percent / 100.0;
    }
    double evidence = share;
    if (!spelling.empty()) {
      evidence = (1 - kSpellingWeight) * share + kSpellingWeight * ownWords[i] / double(wordsWeighed);
    }
    const double weighted = c.hint->weight * evidence;
    sum += weighted;
    if (weighted > best) {
      best = weighted;
      winner = c.hint;
    }
  }
  if (winner == nullptr || sum <= 0) return std::nullopt;
  const bool tie = !spelling.empty() && std::all_of(ownWords.begin(), ownWords.end(),
                                                    [&](double own) { return own == ownWords.front(); });
  return Hypothesis{winner->language, best / sum, tie};
}

bool Cld2LanguageRecogniser::holdsWords(const QString& text, const QString& language, double share) const {
  const QStringList words = lettersWords(text, kWordsChecked);
  if (words.isEmpty()) return false;
  const auto dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return false;
  // A word another language's dictionary lacks costs Hunspell a few
  // microseconds: stop as soon as the answer is known.
  const double needed = share * double(words.size());
  int accepted = 0;
  for (qsizetype i = 0; i < words.size(); ++i) {
    accepted += dictionary->accepts(words.at(i)) ? 1 : 0;
    if (accepted >= needed) return true;
    if (accepted + (words.size() - i - 1) < needed) return false;
  }
  return false;
}

}  // namespace dravin
