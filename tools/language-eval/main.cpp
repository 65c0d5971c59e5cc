// language-eval: measures language detection and lemmas on real text.
//
// The text is the translated message catalogs of packages that
// scripts/setup installs (GTK, GLib, coreutils, apt, dpkg, iso-codes and
// others, in /usr/share/locale): thousands of strings a language, written by
// their translators. Lemmas are checked against Apertium's morphological
// analysers (apertium-eng-spa, apertium-fr-es) and WordNet's word lists.
//
//   language-eval [--limit N]     at most N texts per language and length (1000)
//   language-eval --lemma-misses  the lemma figures alone, with every miss listed
//   language-eval --learner-words CODE  the learner measure of one language ("de-DE") alone,
//                                 every word listed with the language and key it is filed under
//   language-eval --misses CODE [--learner LEARNING/MEANING] [--short]
//                                 the texts of 4+ words (of 1-3 with --short) in a measured language ("es-ES")
//                                 named wrongly, with the answer, for a learner of that
//                                 language who reads in English, or of the languages given
//
// Prints, per language and length, how often `Language::detect` names the
// language of the text for a learner of that language whose meaning language
// is English; how often a short English text is named English for those
// learners; of those short texts, the ones equally of both languages (every
// word a word of both by their spelling dictionaries), counted again apart;
// Chinese, Japanese, Thai and Russian sentences with the default settings
// (learning English, meanings in Korean); and the lemmas the notebook would
// file English, Spanish and French words under.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

#include "Analyser.h"
#include "Catalogs.h"
#include "Learner.h"
#include "core/language/CaptureLanguage.h"
#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebookstore/SmartMerge.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/LanguageParts.h"

namespace dravin::eval {
namespace {

QTextStream out(stdout);

// A learning language measured, and the locale folder of its translations.
struct Measured {
  const char* code;
  const char* folder;
};
// The learnable languages with translations in the catalogs; Cantonese and
// Najdi Arabic have none of their own, and "no-NO" is measured as nb-NO.
constexpr Measured kMeasured[] = {
    {"en-US", ""},     {"fr-FR", "fr"}, {"it-IT", "it"},    {"de-DE", "de"},    {"es-ES", "es"}, {"pt-BR", "pt_BR"},
    {"zh-Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}, {"ko-KR", "ko"}, {"ja-JP", "ja"}, {"ru-RU", "ru"}, {"uk-UA", "uk"},
    {"th-TH", "th"},   {"vi-VT", "vi"}, {"ar-SA", "ar"},    {"tr-TR", "tr"},    {"id-ID", "id"}, {"cs-CZ", "cs"},
    {"da-DK", "da"},   {"nl-NL", "nl"}, {"nn-NO", "nn"},    {"nb-NO", "nb"},    {"ms-MY", "ms"}, {"pl-PL", "pl"},
    {"ro-RO", "ro"},   {"sv-SE", "sv"},
};

constexpr const char* kBuckets[] = {"1", "2-3", "4-7", "8+"};
int bucketOf(int words) { return words <= 1 ? 0 : words <= 3 ? 1 : words <= 7 ? 2 : 3; }

struct Tally {
  int right = 0;
  int all = 0;
  void add(bool ok) {
    right += ok ? 1 : 0;
    ++all;
  }
  std::optional<double> rate() const { return all == 0 ? std::nullopt : std::optional<double>(100.0 * right / all); }
  void add(const Tally& t) {
    right += t.right;
    all += t.all;
  }
};

QString percent(const Tally& t) {
  const auto r = t.rate();
  return r ? QString::asprintf("%6.1f%%", *r) : QStringLiteral("      -");
}

// A learner's languages over the system's recogniser and lemma tagger, made
// as the application makes them.
class Learner {
 public:
  Learner() = default;
  Learner(const Learner&) = delete;
  Learner& operator=(const Learner&) = delete;

  void set(const QString& capture, const QString& meaning) {
    defaults_.set(DefaultsKeys::captureLanguage, capture);
    defaults_.set(DefaultsKeys::definitionLanguage, meaning);
  }
  const Language& language() const { return language_; }
  const SpellingDictionaries& dictionaries() const { return parts_.spellingDictionaries; }
  const LanguageRecogniser& recogniser() const { return parts_.recogniser; }
  const LemmaLanguages& lemmas() const { return lemmaLanguages_; }

 private:
  Defaults defaults_;
  test::LanguageParts parts_;
  LearnerLanguage learnerLanguage_{defaults_};
  Language language_{learnerLanguage_, parts_.recogniser};
  LemmaLanguages lemmaLanguages_{parts_.lemmaTagger};
};

bool sameLanguage(const QString& detected, const QString& expected) {
  return LearnerLanguage::key(detected) == LearnerLanguage::key(expected);
}

// The texts of one length bucket, by the words detection counts.
QStringList sample(const Learner& learner, const QStringList& texts, int bucket, int limit) {
  QStringList out;
  for (const QString& t : texts) {
    if (bucketOf(learner.language().wordsOf(t)) != bucket) continue;
    out << t;
    if (out.size() >= limit) break;
  }
  return out;
}

// Whether every word of a text (hyphenated words by their parts) is a word
// of both languages by their spelling dictionaries ("Side" in Norwegian and
// English) and it can be written in both: such a text is equally either.
bool equallyBoth(const Learner& learner, const QString& text, const QString& a, const QString& b) {
  const auto first = learner.dictionaries().forLanguage(a);
  const auto second = learner.dictionaries().forLanguage(b);
  if (!first || !second) return false;
  if (!learner.recogniser().fits(text, a) || !learner.recogniser().fits(text, b)) return false;
  const QStringList words = wordsIn(text);
  return !words.isEmpty() &&
         std::all_of(words.begin(), words.end(), [&](const QString& w) { return first->accepts(w) && second->accepts(w); });
}

bool isLatin(const QString& code) {
  static const QSet<QString> others = {"zh", "ja", "ko", "ru", "uk", "th", "ar"};
  return !others.contains(LearnerLanguage::baseCode(code));
}

void detection(Learner& learner, int limit) {
  const QStringList english = textsOf(QStringLiteral("de"), true);
  out << "Detection: a learner of the language, meanings in English; texts in that language\n";
  out << QString::asprintf("%-9s", "language");
  for (const char* b : kBuckets) out << QString::asprintf(" %7s", b);
  out << "   1-3 words    4+ words | English 1-3 words | equally both, 1-3 words: own text (named own), English (named English)\n";
  Tally shortMean, longMean, englishMean, englishLatinMean;
  int languages = 0, englishLanguages = 0, latinLanguages = 0;
  double shortSum = 0, longSum = 0, englishSum = 0, englishLatinSum = 0;
  for (const Measured& m : kMeasured) {
    const CaptureLanguage language{QLatin1String(m.code)};
    const QString folder = QLatin1String(m.folder);
    const QStringList texts = folder.isEmpty() ? english : textsOf(folder, false);
    learner.set(language.code(), QStringLiteral("en"));
    const QString learningNL = Language::nlLanguage(language.storedCode());
    const bool learningEnglish = language.baseCode() == QLatin1String("en");
    // Short texts equally of both languages, counted again apart: only the
    // evidence beyond the dictionaries (CLD2's reading) tells them.
    Tally ownEqually;
    std::array<Tally, 4> byBucket;
    for (int b = 0; b < 4; ++b) {
      for (const QString& t : sample(learner, texts, b, limit)) {
        const bool right = sameLanguage(learner.language().detect(t), language.storedCode());
        byBucket[size_t(b)].add(right);
        if (b < 2 && !learningEnglish && equallyBoth(learner, t, learningNL, QStringLiteral("en"))) ownEqually.add(right);
      }
    }
    Tally shortTally = byBucket[0];
    shortTally.add(byBucket[1]);
    Tally longTally = byBucket[2];
    longTally.add(byBucket[3]);
    out << QString::asprintf("%-9s", m.code);
    for (const Tally& t : byBucket) out << ' ' << percent(t);
    out << "     " << percent(shortTally) << "     " << percent(longTally);
    Tally englishTally;
    Tally englishEqually;
    if (!learningEnglish) {
      for (int b = 0; b < 2; ++b) {
        for (const QString& t : sample(learner, english, b, limit)) {
          const bool right = learner.language().detect(t) == QLatin1String("en");
          englishTally.add(right);
          if (equallyBoth(learner, t, learningNL, QStringLiteral("en"))) englishEqually.add(right);
        }
      }
      out << " | " << percent(englishTally) << "  (" << englishTally.all << ")";
      englishSum += englishTally.rate().value_or(0);
      ++englishLanguages;
      if (isLatin(language.code())) {
        englishLatinSum += englishTally.rate().value_or(0);
        ++latinLanguages;
      }
    }
    if (!learningEnglish) {
      out << " | " << QString::asprintf("%4d", ownEqually.all) << percent(ownEqually) << ' '
          << QString::asprintf("%4d", englishEqually.all) << percent(englishEqually);
    }
    out << "   [" << byBucket[0].all << '/' << byBucket[1].all << '/' << byBucket[2].all << '/' << byBucket[3].all << "]\n";
    shortSum += shortTally.rate().value_or(0);
    longSum += longTally.rate().value_or(0);
    ++languages;
  }
  out << QString::asprintf("mean of %d languages: 1-3 words %.1f%%, 4+ words %.1f%%; English 1-3 words %.1f%% "
                           "(%d languages), of Latin-script learners %.1f%% (%d)\n\n",
                           languages, shortSum / languages, longSum / languages, englishSum / englishLanguages,
                           englishLanguages, englishLatinSum / latinLanguages, latinLanguages);
  out.flush();
}

void defaultSettings(Learner& learner, int limit) {
  out << "Detection with the default settings (learning English, meanings in Korean), 4+ words\n";
  learner.set(QStringLiteral("en-US"), QStringLiteral("ko"));
  const Measured unspacedAndCyrillic[] = {{"zh-Hans", "zh_CN"}, {"zh-Hant", "zh_TW"}, {"ja", "ja"}, {"th", "th"},
                                          {"ru", "ru"},         {"uk", "uk"},          {"ko", "ko"}, {"ar", "ar"}};
  for (const Measured& m : unspacedAndCyrillic) {
    const QStringList texts = textsOf(QLatin1String(m.folder), false);
    Tally t;
    for (int b = 2; b < 4; ++b) {
      for (const QString& text : sample(learner, texts, b, limit)) t.add(sameLanguage(learner.language().detect(text), QLatin1String(m.code)));
    }
    out << QString::asprintf("%-9s", m.code) << percent(t) << "  (" << t.all << ")\n";
  }
  out << '\n';
  out.flush();
}

QStringList wordsOf(const QStringList& texts) {
  static const QRegularExpression word(QStringLiteral("(?<![\\p{L}'’-])\\p{L}+(?![\\p{L}'’-])"),
                                       QRegularExpression::UseUnicodePropertiesOption);
  QStringList out;
  QSet<QString> seen;
  for (const QString& t : texts) {
    for (auto it = word.globalMatch(t); it.hasNext();) {
      const QString w = it.next().captured();
      if (w.size() < 2 || seen.contains(w)) continue;
      seen.insert(w);
      out << w;
    }
  }
  return out;
}

// Readings that inflect a word of an open class.
bool isInflection(const Reading& r) {
  static const QSet<QString> open = {"n", "vblex", "vbser", "vbhaver", "vbdo", "vbmod", "adj"};
  return !r.tags.isEmpty() && open.contains(r.tags.first());
}

// The lemma a form inflects, when every reading agrees on one other than
// the form itself.
std::optional<QString> inflectedLemma(const QString& form, const QList<Reading>& readings) {
  std::optional<QString> lemma;
  for (const Reading& r : readings) {
    if (!isInflection(r)) return std::nullopt;
    const QString l = r.lemma.toLower();
    if (l == form.toLower()) return std::nullopt;
    if (lemma && *lemma != l) return std::nullopt;
    lemma = l;
  }
  return lemma;
}

// A form that regular endings alone make from its lemma ("walked", "cities",
// "stopped", "making").
bool isRegular(const QString& form, const QString& lemma) {
  const QString f = form.toLower();
  if (f.startsWith(lemma)) return true;
  return lemma.size() > 2 && f.startsWith(lemma.chopped(1));
}

// The analyser spells English the British way ("customise", "analyse",
// "neighbour", "centre", "prologue", "caecum", "cosy", "off-line"); either
// spelling is the same word, in a lemma or in one of its forms ("centred").
QString commonSpelling(QString word) {
  static const struct {
    QRegularExpression british;
    QString american;
  } kSpellings[] = {
      {QRegularExpression(QStringLiteral("iz")), QStringLiteral("is")},
      {QRegularExpression(QStringLiteral("yz")), QStringLiteral("ys")},
      {QRegularExpression(QStringLiteral("our")), QStringLiteral("or")},
      {QRegularExpression(QStringLiteral("ae")), QStringLiteral("e")},
      {QRegularExpression(QStringLiteral("oz")), QStringLiteral("os")},
      {QRegularExpression(QStringLiteral("([bt])re([sd]?)$")), QStringLiteral("\\1er\\2")},
      {QRegularExpression(QStringLiteral("ogue(s?)$")), QStringLiteral("og\\1")},
      {QRegularExpression(QStringLiteral("-")), QString()},
  };
  for (const auto& s : kSpellings) word.replace(s.british, s.american);
  return word;
}

bool sameLemma(const QString& got, const QString& gold) { return commonSpelling(got) == commonSpelling(gold); }

struct LemmaFigures {
  Tally inflected;
  Tally irregular;
  Tally keptRealWords;
  QStringList wrongExamples;
  QStringList mergeExamples;
  QStringList irregularMisses;
};

QString lemmaOf(const Learner& learner, const QString& word, const CaptureLanguage& language) {
  return SmartMerge::lemmatized(SmartMerge::normalizedLemma(word), word, language, learner.lemmas());
}

// What WordNet and the analyser say beyond the analyser's readings of the
// words themselves, for English.
struct EnglishEvidence {
  WordNetEntries wordNet;
  // Verb forms the analyser knows among those that "-ing" forms imply
  // ("mapped", "maps" for "mapping").
  QSet<QString> knownVerbForms;
};

// The regular forms a verb whose "-ing" form this is would have.
QStringList impliedVerbForms(const QString& ingForm) {
  const QString stem = ingForm.toLower().chopped(3);
  return {stem + QStringLiteral("ed"), stem + QStringLiteral("s"), stem + QStringLiteral("es")};
}

bool isVerbReading(const Reading& r) { return isInflection(r) && r.tags.first().startsWith(QLatin1String("vb")); }

LemmaFigures lemmas(const Learner& learner, const QStringList& words, const QHash<QString, QList<Reading>>& readings,
                    const EnglishEvidence* english, const CaptureLanguage& language, qsizetype examples) {
  LemmaFigures f;
  for (const QString& w : words) {
    const QList<Reading> rs = readings.value(w);
    if (rs.isEmpty()) continue;
    const QString lower = w.toLower();
    // A word of its own: the analyser reads it as its own lemma, or WordNet
    // lists it as a noun, verb or adverb that its sense-tagged corpus has
    // met, or as anything at all when the analyser reads it as an irregular
    // form ("better", "led"). A participle WordNet lists as an adjective is
    // a form of its verb, irregular ("made", "broken") or not.
    //
    // A form read as its own lemma and, with the very same tags, as a form of
    // another ("informations": the plural of "information" and a plural noun
    // "informations", both a feminine plural noun) is one the analyser
    // cannot judge: neither reading counts it as a word of its own.
    const bool verbForm = std::any_of(rs.begin(), rs.end(), isVerbReading);
    bool listed = false;
    for (const Reading& r : rs) {
      const bool participle = verbForm && r.tags.value(0) == QLatin1String("adj");
      const bool split = std::any_of(rs.begin(), rs.end(), [&](const Reading& o) {
        return o.tags == r.tags && o.lemma.toLower() != r.lemma.toLower();
      });
      listed = listed || (r.lemma.toLower() == lower && !r.tags.contains(QLatin1String("np")) && !participle && !split);
    }
    // An "-ing" form the analyser reads only as a word of its own, while it
    // knows none of the verb's other forms, is read so for want of the verb
    // ("scrolling", "mapping": it has no "scroll" or "map" to read them by):
    // WordNet's nouns decide, and a form they do not list is a gerund whose
    // lemma the analyser cannot give.
    if (english && listed && !verbForm && lower.endsWith(QLatin1String("ing"))) {
      const QStringList implied = impliedVerbForms(lower);
      const bool verbKnown = std::any_of(implied.begin(), implied.end(),
                                         [&](const QString& v) { return english->knownVerbForms.contains(v); });
      if (!verbKnown && !english->wordNet.nouns.contains(lower)) continue;
    }
    bool auxiliary = false;
    for (const Reading& r : rs) auxiliary = auxiliary || QStringList{"vbser", "vbhaver", "vbdo", "vbmod"}.contains(r.tags.value(0));
    if (!listed && english && !auxiliary) {
      const std::optional<QString> gold = inflectedLemma(w, rs);
      const bool irregular = gold && !isRegular(commonSpelling(w), commonSpelling(*gold));
      const WordNetEntries& wordNet = english->wordNet;
      listed = wordNet.tagged.contains(lower) ||
               (irregular && (wordNet.nonAdjective.contains(lower) || (!verbForm && wordNet.adjectives.contains(lower))));
    }
    const QString got = lemmaOf(learner, w, language);
    if (listed) {
      const bool kept = got == lower;
      f.keptRealWords.add(kept);
      if (!kept && f.mergeExamples.size() < examples) f.mergeExamples << w + QStringLiteral("→") + got;
      continue;
    }
    const std::optional<QString> gold = inflectedLemma(w, rs);
    if (!gold) continue;
    const bool ok = sameLemma(got, *gold);
    f.inflected.add(ok);
    if (!isRegular(commonSpelling(w), commonSpelling(*gold))) {
      f.irregular.add(ok);
      if (!ok && f.irregularMisses.size() < examples) f.irregularMisses << w + QStringLiteral("→") + got + QStringLiteral(" (") + *gold + ')';
    }
    if (!ok && f.wrongExamples.size() < examples) f.wrongExamples << w + QStringLiteral("→") + got + QStringLiteral(" (") + *gold + ')';
  }
  return f;
}

void printLemmas(const char* name, const LemmaFigures& f) {
  const Tally merged{f.keptRealWords.all - f.keptRealWords.right, f.keptRealWords.all};
  out << QString::asprintf("%-8s", name) << " inflected " << percent(f.inflected) << " (" << f.inflected.all << ")"
      << "  irregular " << percent(f.irregular) << " (" << f.irregular.all << ")"
      << "  wrong merges of real words " << percent(merged) << " (" << merged.all << ")\n";
  if (!f.wrongExamples.isEmpty()) out << "         wrong: " << f.wrongExamples.join(QStringLiteral(", ")) << '\n';
  if (!f.irregularMisses.isEmpty()) {
    out << "         irregular wrong: " << f.irregularMisses.join(QStringLiteral(", ")) << '\n';
  }
  if (!f.mergeExamples.isEmpty()) out << "         merged: " << f.mergeExamples.join(QStringLiteral(", ")) << '\n';
}

// What a learner's capture is filed under: the language detected for the
// word in its sentence, and the key the notebook gives it there.
struct Filed {
  QString language;
  QString key;
};

Filed capture(const Learner& learner, const QString& word, const std::optional<QString>& sentence) {
  const QString detected = learner.language().detect(word, sentence);
  const CaptureLanguage language = CaptureLanguage::matching(detected).value_or(CaptureLanguage(QStringLiteral("en-US")));
  return {detected, lemmaOf(learner, word, language)};
}

constexpr const char* kEnglishAnalyser = "/usr/share/apertium/apertium-eng-spa/eng-spa.automorf.bin";
constexpr const char* kSpanishAnalyser = "/usr/share/apertium/apertium-eng-spa/spa-eng.automorf.bin";
constexpr const char* kFrenchAnalyser = "/usr/share/apertium/apertium-fr-es/fr-es.automorf.bin";

// `examples` bounds the misses listed of each kind.
void lemmaSection(Learner& learner, qsizetype examples) {
  out << "Lemmas (the notebook's key for a captured word), against Apertium's analysers\n";
  learner.set(QStringLiteral("en-US"), QStringLiteral("ko"));
  const QStringList englishWords = wordsOf(textsOf(QStringLiteral("de"), true));
  QString error;
  const auto englishReadings = analyse(QLatin1String(kEnglishAnalyser), englishWords, &error);
  if (!error.isEmpty()) {
    out << "language-eval: " << error << '\n';
    return;
  }
  EnglishEvidence english{wordNetEntries(QStringLiteral("/usr/share/wordnet")), {}};
  {
    QStringList implied;
    for (const QString& w : englishWords) {
      if (w.toLower().endsWith(QLatin1String("ing"))) implied << impliedVerbForms(w);
    }
    const auto impliedReadings = analyse(QLatin1String(kEnglishAnalyser), implied, &error);
    for (auto it = impliedReadings.begin(); it != impliedReadings.end(); ++it) {
      if (std::any_of(it->begin(), it->end(), isVerbReading)) english.knownVerbForms.insert(it.key());
    }
  }
  printLemmas("en", lemmas(learner, englishWords, englishReadings, &english, CaptureLanguage(QStringLiteral("en-US")), examples));

  // The published lists of English irregular forms (WordNet's exception
  // lists), each form's lemma as Apertium's analyser gives it.
  {
    QStringList forms;
    for (const char* kind : {"verb", "noun", "adj"}) {
      QFile file(QStringLiteral("/usr/share/wordnet/%1.exc").arg(QLatin1String(kind)));
      if (!file.open(QIODevice::ReadOnly)) continue;
      while (!file.atEnd()) {
        const QString form = QString::fromUtf8(file.readLine().split(' ').first());
        if (form.size() > 1 && std::all_of(form.begin(), form.end(), [](QChar c) { return c.isLetter(); })) forms << form;
      }
    }
    QString e;
    const auto readings = analyse(QLatin1String(kEnglishAnalyser), forms, &e);
    Tally listed;
    QStringList misses;
    for (const QString& form : forms) {
      const std::optional<QString> gold = inflectedLemma(form, readings.value(form));
      if (!gold || isRegular(commonSpelling(form), commonSpelling(*gold))) continue;
      const QString got = lemmaOf(learner, form, CaptureLanguage(QStringLiteral("en-US")));
      const bool ok = sameLemma(got, *gold);
      listed.add(ok);
      if (!ok && misses.size() < examples) misses << form + QStringLiteral("→") + got + QStringLiteral(" (") + *gold + ')';
    }
    out << "en       irregular forms of WordNet's lists that Apertium reads as one lemma " << percent(listed) << " ("
        << listed.all << ")\n";
    if (!misses.isEmpty()) out << "         wrong: " << misses.join(QStringLiteral(", ")) << '\n';
  }

  const struct {
    const char* name;
    const char* code;
    const char* folder;
    const char* analyser;
  } others[] = {{"es", "es-ES", "es", kSpanishAnalyser}, {"fr", "fr-FR", "fr", kFrenchAnalyser}};
  // Apertium's analysers are the Spanish and French back end: measured
  // against themselves they would only agree, and they file participles
  // under the infinitive where the notebook files them under the masculine
  // singular. Their keys are measured on the hand-checked forms (the learner
  // measure below); here only with --lemma-misses, for the record.
  for (const auto& o : others) {
    if (examples < std::numeric_limits<qsizetype>::max()) {
      out << o.name << "       measured on the hand-checked forms below (Apertium's analyser is its back end)\n";
      continue;
    }
    const QStringList words = wordsOf(textsOf(QLatin1String(o.folder), false));
    QString e;
    const auto readings = analyse(QLatin1String(o.analyser), words, &e);
    if (!e.isEmpty()) {
      out << "language-eval: " << e << '\n';
      continue;
    }
    learner.set(QLatin1String(o.code), QStringLiteral("en"));
    printLemmas(o.name, lemmas(learner, words, readings, nullptr, CaptureLanguage(QLatin1String(o.code)), examples));
  }

  // An English inflected word captured by a learner of German, French or
  // Spanish: it must be filed as English, under its English lemma. Alone, a
  // word both dictionaries accept ("options") is the learning language's;
  // with its sentence (the first English message of six words or more that
  // holds it), the sentence decides.
  QHash<QString, QString> sentenceOf;
  for (const QString& t : textsOf(QStringLiteral("de"), true)) {
    const QStringList ws = wordsIn(t);
    if (ws.size() < 6) continue;
    for (const QString& w : ws) {
      if (!sentenceOf.contains(w)) sentenceOf.insert(w, t);
    }
  }
  out << "English inflected words captured by learners of another language (meanings in English):\n";
  for (const char* code : {"de-DE", "fr-FR", "es-ES"}) {
    learner.set(QLatin1String(code), QStringLiteral("en"));
    Tally language, both, withSentence, withSentenceBoth;
    for (const QString& w : englishWords) {
      const QList<Reading> rs = englishReadings.value(w);
      if (rs.isEmpty() || english.wordNet.tagged.contains(w.toLower())) continue;
      const std::optional<QString> gold = inflectedLemma(w, rs);
      if (!gold) continue;
      const QString detected = learner.language().detect(w);
      const bool english = detected == QLatin1String("en");
      language.add(english);
      const std::optional<CaptureLanguage> filed = CaptureLanguage::matching(detected);
      both.add(english && filed && sameLemma(lemmaOf(learner, w, *filed), *gold));
      if (const auto s = sentenceOf.constFind(w); s != sentenceOf.constEnd()) {
        const Filed f = capture(learner, w, *s);
        const bool inEnglish = f.language == QLatin1String("en");
        withSentence.add(inEnglish);
        withSentenceBoth.add(inEnglish && sameLemma(f.key, *gold));
      }
    }
    out << "  " << QString::asprintf("%-6s", code) << " alone: language " << percent(language) << "  language and lemma "
        << percent(both) << " (" << language.all << ")   with its sentence: language " << percent(withSentence)
        << "  language and lemma " << percent(withSentenceBoth) << " (" << withSentence.all << ")\n";
  }
  out << '\n';
  out.flush();
}

struct LearnerMeasured {
  const char* code;
  const char* folder;  // of the translations
  const char* analyser;  // the language's own: Apertium's, or none (its dictionary)
  const char* list;  // the hand-checked forms, under tests/data/lemmas
};
constexpr LearnerMeasured kLearners[] = {
    {"en-US", "", kEnglishAnalyser, "en.tsv"},
    {"es-ES", "es", kSpanishAnalyser, "es.tsv"},
    {"fr-FR", "fr", kFrenchAnalyser, "fr.tsv"},
    {"de-DE", "de", nullptr, "de.tsv"},
};
constexpr qsizetype kLearnerSentences = 50;  // of manual pages, and as many of catalogs

// Every word of real sentences in the learning language captured alone with
// its sentence by a learner of that language who reads in English; then the
// hand-checked forms' keys.
void learnerSection(Learner& learner, const QString& only, bool dump, qsizetype examples) {
  out << "Learner captures: every word of real sentences in the learning language (manual pages and catalogs), "
         "captured alone with its sentence, meanings in English\n";
  out << "language  words  filed elsewhere  own words (analyser)  own words filed under it | hand-checked keys: all  non-nouns  nouns  lemma alone\n";
  for (const LearnerMeasured& m : kLearners) {
    if (!only.isEmpty() && only != QLatin1String(m.code)) continue;
    const CaptureLanguage language{QLatin1String(m.code)};
    learner.set(language.code(), QStringLiteral("en"));
    const QStringList sentences = sentencesOf(QLatin1String(m.folder), kLearnerSentences);
    struct Word {
      QString word;
      QString sentence;
    };
    std::vector<Word> words;
    QStringList distinct;
    for (const QString& s : sentences) {
      for (const QString& w : wordsIn(s)) {
        if (w.size() < 2) continue;  // single letters aside
        words.push_back({w, s});
        distinct << w;
      }
    }
    distinct.removeDuplicates();
    QHash<QString, QList<Reading>> readings;
    if (m.analyser != nullptr) {
      QString e;
      readings = analyse(QLatin1String(m.analyser), distinct, &e);
      if (!e.isEmpty()) out << "language-eval: " << e << '\n';
    }
    const auto own = learner.dictionaries().forLanguage(language.baseCode());
    const auto isOwn = [&](const QString& w) {
      if (m.analyser != nullptr) return !readings.value(w).isEmpty();
      return own && own->accepts(w);
    };
    Tally elsewhere, ownFiled;
    QStringList misfiled;
    for (const Word& w : words) {
      const Filed f = capture(learner, w.word, w.sentence);
      const bool right = sameLanguage(f.language, language.storedCode());
      elsewhere.add(!right);
      if (isOwn(w.word)) {
        ownFiled.add(right);
        if (!right && misfiled.size() < examples) misfiled << w.word + QStringLiteral("→") + f.language;
      }
      if (dump) out << w.word << '\t' << f.language << '\t' << f.key << '\t' << w.sentence << '\n';
    }
    // The hand-checked forms, each captured with the first sentence holding it.
    QString error;
    const std::vector<CheckedForm> checked =
        checkedForms(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/data/lemmas/") + QLatin1String(m.list), &error);
    Tally all, nonNouns, nouns, alone;
    QStringList wrong;
    for (const CheckedForm& c : checked) {
      std::optional<QString> sentence;
      for (const Word& w : words) {
        if (w.word == c.form) {
          sentence = w.sentence;
          break;
        }
      }
      const Filed f = capture(learner, c.form, sentence);
      const bool ok = f.key == c.lemma.toLower();
      all.add(ok);
      (c.wordClass == QLatin1String("noun") ? nouns : nonNouns).add(ok);
      alone.add(lemmaOf(learner, c.form, language) == c.lemma.toLower());
      if (!ok && wrong.size() < examples) wrong << c.form + QStringLiteral("→") + f.key + QStringLiteral(" (") + c.lemma + ')';
    }
    out << QString::asprintf("%-8s %6d", m.code, elsewhere.all) << "  " << percent(elsewhere) << "        "
        << QString::asprintf("%6d", ownFiled.all) << "             " << percent(ownFiled) << "     | "
        << percent(all) << " (" << all.all << ")  " << percent(nonNouns) << " (" << nonNouns.all << ")  "
        << percent(nouns) << " (" << nouns.all << ")  " << percent(alone) << '\n';
    if (!error.isEmpty()) out << "language-eval: " << error << '\n';
    if (!misfiled.isEmpty()) out << "         own words filed elsewhere: " << misfiled.join(QStringLiteral(", ")) << '\n';
    if (!wrong.isEmpty()) out << "         keys wrong: " << wrong.join(QStringLiteral(", ")) << '\n';
    // A word of the dictionary never gets a key that is none.
    if (own) {
      QStringList nonWords;
      for (const QString& w : distinct) {
        const QString key = lemmaOf(learner, w, language);
        if (key == w.toLower() || !own->accepts(w)) continue;
        const QString capital = key.left(1).toUpper() + key.mid(1);
        if (!own->accepts(key) && !own->accepts(capital)) nonWords << w + QStringLiteral("→") + key;
      }
      out << "         keys that are no word of the dictionary, of its words: " << nonWords.size();
      if (!nonWords.isEmpty()) out << " (" << nonWords.mid(0, examples).join(QStringLiteral(", ")) << ')';
      out << '\n';
    }
  }
  out << '\n';
  out.flush();
}

void misses(Learner& learner, const QString& code, const QString& learnerLanguages, bool short_, int limit) {
  for (const Measured& m : kMeasured) {
    if (code != QLatin1String(m.code)) continue;
    const CaptureLanguage language{code};
    const QString folder = QLatin1String(m.folder);
    const QStringList texts = folder.isEmpty() ? textsOf(QStringLiteral("de"), true) : textsOf(folder, false);
    const QStringList pair = learnerLanguages.split(QLatin1Char('/'));
    if (pair.size() == 2) learner.set(pair.at(0), pair.at(1));
    else learner.set(code, QStringLiteral("en"));
    for (int b = short_ ? 0 : 2; b < (short_ ? 2 : 4); ++b) {
      for (const QString& t : sample(learner, texts, b, limit)) {
        const QString detected = learner.language().detect(t);
        if (!sameLanguage(detected, language.storedCode())) out << detected << '\t' << t << '\n';
      }
    }
    return;
  }
  out << "language-eval: no measured language \"" << code << "\"\n";
}

}  // namespace
}  // namespace dravin::eval

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int limit = 1000;
  QString missesOf;
  QString learnerLanguages;
  bool shortTexts = false;
  bool lemmaMisses = false;
  QString learnerOnly;
  bool learnerDump = false;
  const QStringList args = app.arguments();
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args.at(i) == QLatin1String("--limit") && i + 1 < args.size()) {
      bool ok = false;
      limit = args.at(++i).toInt(&ok);
      if (!ok || limit <= 0) {
        std::fprintf(stderr, "language-eval: --limit needs a positive number, not \"%s\"\n", qPrintable(args.at(i)));
        return 2;
      }
    } else if (args.at(i) == QLatin1String("--misses") && i + 1 < args.size()) {
      missesOf = args.at(++i);
    } else if (args.at(i) == QLatin1String("--learner") && i + 1 < args.size()) {
      learnerLanguages = args.at(++i);
    } else if (args.at(i) == QLatin1String("--lemma-misses")) {
      lemmaMisses = true;
    } else if (args.at(i) == QLatin1String("--learner-words") && i + 1 < args.size()) {
      learnerOnly = args.at(++i);
      learnerDump = true;
    } else if (args.at(i) == QLatin1String("--short")) {
      shortTexts = true;
    } else {
      std::fprintf(stderr, "language-eval: unknown argument \"%s\" (usage: language-eval [--limit N] [--lemma-misses] [--learner-words CODE] [--misses CODE [--learner LEARNING/MEANING] [--short]])\n",
                   qPrintable(args.at(i)));
      return 2;
    }
  }
  dravin::eval::Learner learner;
  if (lemmaMisses) {
    dravin::eval::lemmaSection(learner, std::numeric_limits<qsizetype>::max());
    return 0;
  }
  if (learnerDump) {
    dravin::eval::learnerSection(learner, learnerOnly, true, std::numeric_limits<qsizetype>::max());
    return 0;
  }
  if (!missesOf.isEmpty()) {
    dravin::eval::misses(learner, missesOf, learnerLanguages, shortTexts, limit);
    return 0;
  }
  dravin::eval::detection(learner, limit);
  dravin::eval::defaultSettings(learner, limit);
  dravin::eval::lemmaSection(learner, 12);
  dravin::eval::learnerSection(learner, QString(), false, 12);
  return 0;
}
