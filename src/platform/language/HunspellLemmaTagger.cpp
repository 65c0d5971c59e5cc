#include "platform/language/HunspellLemmaTagger.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language/IrregularForms.h"

namespace dravin {

namespace {

// One reading of a word by Hunspell: the stem it reached, and whether it got
// there by an affix rule (an "fl:" field) or found the word as it stands.
struct Analysis {
  std::string stem;
  bool byAffix = false;
  std::string flags;  // of the affix rules taken
  bool byPrefix = false;  // a prefix morpheme stands before the stem
  bool verb = false;  // the French dictionary's verb classes ("po:v1_it_q__a")
};

Analysis parse(const std::string& analysis) {
  Analysis out;
  size_t i = 0;
  while (i < analysis.size()) {
    while (i < analysis.size() && analysis[i] == ' ') ++i;
    size_t end = analysis.find(' ', i);
    if (end == std::string::npos) end = analysis.size();
    const std::string_view field(analysis.data() + i, end - i);
    // Hunspell writes a prefix it removed before the stem, as the prefix
    // itself or as its rule's flag ("re st:built", "fl:K st:gram").
    if (out.stem.empty() && !field.empty() && (field.find(':') == std::string_view::npos || field.starts_with("fl:"))) {
      out.byPrefix = true;
    }
    if (field.starts_with("po:v") && field.size() > 4 && field[4] >= '0' && field[4] <= '9') out.verb = true;
    if (field.starts_with("st:") && out.stem.empty()) out.stem = std::string(field.substr(3));
    if (field.starts_with("fl:")) {
      out.byAffix = true;
      out.flags.append(field.substr(3));
    }
    i = end;
  }
  return out;
}

bool startsUpper(const QString& s) { return !s.isEmpty() && s.at(0).isUpper(); }

QString baseCode(const QString& language) {
  const qsizetype dash = language.indexOf(QLatin1Char('-'));
  return (dash < 0 ? language : language.left(dash)).toLower();
}

// A word's letters without their accents, so that an umlaut or accent a
// form adds ("Häuser" of "Haus") is no change of beginning.
QString withoutAccents(const QString& text) {
  QString out;
  for (QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  }
  return out;
}

// Whether a stem keeps the word's beginning: its first two letters (all of
// a shorter stem), accents aside, open the word. A stem that drops a
// beginning is a prefix reading ("rebuilt" as "built", "verwendeten" as
// "wenden"), and prefixes make new words, not forms of the stem.
bool keepsBeginning(const QString& folded, const QString& stem) {
  return withoutAccents(folded).startsWith(withoutAccents(stem.toCaseFolded().left(2)));
}

// After WordNet, English words go to the en_US dictionary, whose affix rules
// also derive new words ("interactively" from "interactive", "per" as "p"
// with "-er"): only its inflecting rules are taken there, the plural and
// possessive "-s" (S, M), "-ed" (D), "-ing" (G) and "-est" (T), and only to
// a stem of three letters or more ("its" is no form of "it").
constexpr std::string_view kEnglishInflectingFlags = "SMDGT";
constexpr qsizetype kEnglishLeastStem = 3;

// The en_US dictionary gives the possessive "'s" (its flag M) and the plural
// "-s" (S) to nouns only, by their own entries: an "-ing" or plural form
// whose entry takes one of them is a noun of its own ("mapping", "listing",
// "media"), not only a form of its verb or singular.
constexpr std::string_view kEnglishNonNounEndings[] = {"ed", "er", "est"};

bool mayBeANounOfItsOwn(const QString& word) {
  return std::none_of(std::begin(kEnglishNonNounEndings), std::end(kEnglishNonNounEndings), [&](std::string_view e) {
    return word.endsWith(QLatin1String(e.data(), qsizetype(e.size())), Qt::CaseInsensitive);
  });
}

struct NounEnding {
  std::string_view ending;
  char flag;
};
constexpr NounEnding kEnglishNounEndings[] = {{"'s", 'M'}, {"s", 'S'}};

bool inflects(const Analysis& reading, const QString& stem, const QString& base) {
  if (base != QLatin1String("en") || !reading.byAffix) return true;
  if (stem.size() < kEnglishLeastStem) return false;
  return std::all_of(reading.flags.begin(), reading.flags.end(),
                     [](char f) { return kEnglishInflectingFlags.find(f) != std::string_view::npos; });
}

// Spelling dictionaries' affix rules also derive new words from a stem. The
// es_ES ones: nouns in "-ción", "-dura", "-aje", "-miento", "-ión",
// "-idad", "-ía", "-ez", "-ismo", "-cia", adjectives in "-ble",
// diminutives and augmentatives ("casilla" from "casa"); its other rules
// inflect (plural, gender, conjugation, clitics). The de_DE ones: "-bar",
// "-ung", "-tlich" and "-chen". A lemma keeps its word's class, so a
// reading through one of these rules is no lemma ("aplicación" is not a
// form of "aplicar", nor "Einstellungen" of "einstellen").
struct DerivingFlags {
  std::string_view language;
  std::string_view flags;
};
constexpr DerivingFlags kDerivingFlags[] = {{"es", "ABCFHJKLMNOPQTU"}, {"de", "BJLM"}};

bool derives(const Analysis& reading, const QString& base) {
  for (const DerivingFlags& d : kDerivingFlags) {
    if (base != QLatin1String(d.language.data(), qsizetype(d.language.size()))) continue;
    return std::any_of(reading.flags.begin(), reading.flags.end(),
                       [&](char f) { return d.flags.find(f) != std::string_view::npos; });
  }
  return false;
}

// The es_ES dictionary's plural rule.
constexpr char kSpanishPluralFlag = 'S';

// Of several readings, a Spanish plural noun ("acciones" as "acción", not
// "accionar"), or a French noun or adjective ("active" as "actif", not
// "activer"): where one spelling is both, the verb form is the rarer.
bool preferred(const Analysis& reading, const QString& base) {
  if (base == QLatin1String("fr")) return !reading.verb;
  return base == QLatin1String("es") && reading.flags == std::string(1, kSpanishPluralFlag);
}

// The es_ES plural endings and the singular endings they replace, longest
// first ("aplicaciones" of "aplicación", "luces" of "luz").
struct PluralEnding {
  std::string_view plural;
  std::string_view singular;
};
constexpr PluralEnding kSpanishPluralEndings[] = {
    {"ones", "ón"}, {"anes", "án"}, {"enes", "én"}, {"ines", "ín"}, {"unes", "ún"},
    {"ces", "z"},   {"es", ""},     {"s", ""},
};

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The singular of a plural the dictionary derives ("aplicaciones" read as
// "aplicar" by the rules for "-ción" and the plural): the word with its
// plural ending undone, when the dictionary reads that by the same stem and
// rules without the plural.
std::optional<QString> derivedSingular(SpellingDictionaries::Dictionary& dictionary, const QString& folded,
                                       const Analysis& plural) {
  if (!plural.flags.ends_with(kSpanishPluralFlag)) return std::nullopt;
  const std::string singularFlags = plural.flags.substr(0, plural.flags.size() - 1);
  for (const PluralEnding& e : kSpanishPluralEndings) {
    const QString ending = fromUtf8(e.plural);
    if (!folded.endsWith(ending)) continue;
    const QString singular = folded.chopped(ending.size()) + fromUtf8(e.singular);
    for (const std::string& a : dictionary.analyses(singular)) {
      const Analysis r = parse(a);
      if (!r.byPrefix && r.stem == plural.stem && r.flags == singularFlags) return singular;
    }
  }
  return std::nullopt;
}

// The languages whose lemmas we have measured on real text; other
// dictionaries serve language detection only.
constexpr std::string_view kLemmaLanguages[] = {"en", "de", "es", "fr"};

bool hasMeasuredLemmas(const QString& language) {
  const QByteArray base = baseCode(language).toLatin1();
  for (std::string_view l : kLemmaLanguages) {
    if (l == std::string_view(base.constData(), size_t(base.size()))) return true;
  }
  return false;
}

}  // namespace

HunspellLemmaTagger::HunspellLemmaTagger(const SpellingDictionaries& dictionaries, const WordNetLemmas& english)
    : dictionaries_(dictionaries), english_(english) {}

HunspellLemmaTagger::~HunspellLemmaTagger() = default;

std::optional<QString> HunspellLemmaTagger::dictionaryPath(const QString& language) const {
  const auto dictionary = dictionaries_.forLanguage(language);
  if (!dictionary) return std::nullopt;
  return dictionary->path;
}

bool HunspellLemmaTagger::offersLemmas(const QString& language) const {
  return hasMeasuredLemmas(language) && dictionaries_.forLanguage(language) != nullptr;
}

std::optional<QString> HunspellLemmaTagger::lemma(const QString& word, const QString& language) const {
  if (word.isEmpty() || !offersLemmas(language)) return std::nullopt;
  const QString base = baseCode(language);
  if (auto irregular = IrregularForms::lemma(base, word)) return irregular;
  if (base == QLatin1String("en")) {
    if (auto lemma = english_.lemma(word)) {
      // WordNet decides alone for pasts, participles and comparatives, and
      // for forms of a lemma its corpus met far more often than their noun:
      // "fed", "intended", "latest" and "taking" are listed as nouns too, but
      // are forms of "feed", "intend", "late" and "take" far more often.
      if (*lemma != word.toLower() && mayBeANounOfItsOwn(word) && !english_.irregularVerbForm(word) &&
          !english_.farMoreOftenAForm(word, *lemma) && listedAsNoun(word, language)) {
        return word.toLower();
      }
      return lemma;
    }
  }
  return spellingLemma(word, language);
}

bool HunspellLemmaTagger::listedAsNoun(const QString& word, const QString& language) const {
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return false;
  // The entry must be the word as written or in lower case: "fed" is no
  // noun for the "Fed" the dictionary lists.
  const QString lower = word.toLower();
  for (const NounEnding& e : kEnglishNounEndings) {
    const QString form = word + QLatin1String(e.ending.data(), qsizetype(e.ending.size()));
    for (const std::string& a : dictionary->analyses(form)) {
      const Analysis r = parse(a);
      const QString stem = dictionary->decode(r.stem);
      if (r.flags.find(e.flag) != std::string::npos && (stem == lower || stem == word)) return true;
    }
  }
  return false;
}

std::optional<QString> HunspellLemmaTagger::spellingLemma(const QString& word, const QString& language) const {
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return std::nullopt;

  std::vector<std::string> analyses;
  std::vector<std::string> stems;
  {
    std::lock_guard lock(dictionary->use);
    const std::string encoded = dictionary->encode(word);
    analyses = dictionary->hunspell->analyze(encoded);
    if (analyses.empty()) stems = dictionary->hunspell->stem(encoded);
  }

  const QString folded = word.toCaseFolded();
  const QString base = baseCode(language);
  std::vector<Analysis> readings;
  for (const std::string& a : analyses) {
    Analysis r = parse(a);
    if (r.stem.empty() || r.byPrefix) continue;
    const QString stem = dictionary->decode(r.stem);
    if (!derives(r, base)) {
      if (inflects(r, stem, base)) readings.push_back(std::move(r));
      continue;
    }
    // A derived word is its own lemma, but its plural is still a form of it.
    if (auto singular = derivedSingular(*dictionary, folded, r)) {
      readings.push_back({dictionary->encode(*singular), true, std::string(1, kSpanishPluralFlag)});
    }
  }
  // Bare stems come without their rules: English takes none of them.
  if (base != QLatin1String("en")) {
    for (const std::string& s : stems) {
      if (keepsBeginning(folded, dictionary->decode(s))) readings.push_back({s, true, {}});
    }
  }
  if (readings.empty()) return std::nullopt;

  // A word the dictionary lists as it stands is its own lemma: "mesa" stays
  // a table rather than becoming the verb "mesar". Of two such entries the
  // one written like the word wins ("I" over "i").
  std::optional<QString> asListed;
  for (const Analysis& r : readings) {
    if (r.byAffix) continue;
    const QString stem = dictionary->decode(r.stem);
    if (stem == word) return stem;
    if (!asListed && stem.toCaseFolded() == folded) asListed = stem;
  }
  if (asListed) return asListed;

  // Otherwise a stem the affix rules reached, preferring one that begins in
  // the word's case: German nouns keep their capital ("Häuser" gives "Haus").
  std::vector<QString> derived;
  std::stable_partition(readings.begin(), readings.end(), [&](const Analysis& r) { return preferred(r, base); });
  for (const Analysis& r : readings) {
    const QString stem = dictionary->decode(r.stem);
    if (stem.toCaseFolded() != folded) derived.push_back(stem);
  }
  if (derived.empty()) return dictionary->decode(readings.front().stem);
  const auto sameCase = std::find_if(derived.begin(), derived.end(),
                                     [&](const QString& s) { return startsUpper(s) == startsUpper(word); });
  return sameCase != derived.end() ? *sameCase : derived.front();
}

}  // namespace dravin
