#include "platform/language/HunspellLemmaTagger.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/language/IrregularForms.h"
#include "platform/language/WordNetLemmas.h"
#include "support/LanguageParts.h"
#include "support/PrintTo.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

struct LemmaCase {
  const char* word;
  const char* language;
  const char* lemma;  // "" for none
};

TEST(HunspellLemmaTagger, GivesTheDictionaryFormOfAWord) {
  const LemmaCase cases[] = {
      // irregular forms from our own table, in any case
      {"went", "en-US", "go"},
      {"Went", "en", "go"},
      {"mice", "en", "mouse"},
      {"ging", "de-DE", "gehen"},
      {"fui", "es-ES", "ir"},
      {"suis", "fr-FR", "être"},
      // regular forms through the dictionaries' affix rules
      {"cats", "en-US", "cat"},
      {"walked", "en", "walk"},
      {"hablaba", "es", "hablar"},
      {"maisons", "fr", "maison"},
      {"Häuser", "de", "Haus"},
      {"Kinder", "de", "Kind"},
      // words the dictionary lists as they stand keep their form
      {"mesa", "es", "mesa"},
      {"apple", "en", "apple"},
      // words the dictionary does not know, and languages without one
      {"qwxzvk", "en", ""},
      {"went", "ko-KR", ""},
      {"", "en", ""},
  };
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  for (const auto& c : cases) {
    const auto lemma = tagger.lemma(QString::fromUtf8(c.word), QLatin1String(c.language));
    if (*c.lemma == '\0') {
      EXPECT_FALSE(lemma) << c.word << " in " << c.language << " gave " << lemma.value_or(QString()).toStdString();
    } else {
      EXPECT_EQ(lemma, QString::fromUtf8(c.lemma)) << c.word << " in " << c.language;
    }
  }
}

void expectLemmas(const HunspellLemmaTagger& tagger, const LemmaCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const LemmaCase& c = cases[i];
    EXPECT_EQ(tagger.lemma(QString::fromUtf8(c.word), QLatin1String(c.language)), QString::fromUtf8(c.lemma))
        << c.word << " in " << c.language;
  }
}

TEST(HunspellLemmaTagger, NeverTakesALemmaThatDropsAPrefix) {
  const LemmaCase cases[] = {
      {"programs", "en", "program"},   {"configured", "en", "configure"}, {"rebuilt", "en", "rebuild"},
      {"removing", "en", "remove"},    {"dismisses", "en", "dismiss"},    {"contracts", "en", "contract"},
      {"replace", "en", "replace"},    {"display", "en", "display"},      {"context", "en", "context"},
  };
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  expectLemmas(tagger, cases, std::size(cases));
  // Hunspell's readings of these drop a prefix; whatever else is left, that one is never taken.
  const LemmaCase prefixReadings[] = {
      {"verwendeten", "de", "wenden"}, {"propiedades", "es", "piedad"}, {"atributos", "es", "tributo"},
      {"Conmuta", "es", "muta"},       {"ininteligible", "es", "inteligible"}, {"descarga", "es", "carga"},
  };
  for (const auto& c : prefixReadings) {
    EXPECT_NE(tagger.lemma(QString::fromUtf8(c.word), QLatin1String(c.language)), QString::fromUtf8(c.lemma))
        << c.word << " in " << c.language;
  }
  // An umlaut or accent the form adds is no prefix.
  EXPECT_EQ(tagger.lemma(QStringLiteral("Häuser"), QStringLiteral("de")), QStringLiteral("Haus"));
}

TEST(HunspellLemmaTagger, FormsTheDictionaryListsAreStillLemmatised) {
  const LemmaCase cases[] = {
      {"asked", "en", "ask"},       {"watched", "en", "watch"},  {"dropped", "en", "drop"},
      {"denied", "en", "deny"},     {"using", "en", "use"},      {"called", "en", "call"},
      {"created", "en", "create"},  {"activities", "en", "activity"}, {"nodes", "en", "node"},
      // irregular forms our own table does not list
      {"wrung", "en", "wring"},     {"spun", "en", "spin"},      {"dealt", "en", "deal"},
      {"knelt", "en", "kneel"},     {"hidden", "en", "hide"},    {"getting", "en", "get"},
      // nouns WordNet lists only in passing
      {"drew", "en", "draw"},       {"shook", "en", "shake"},    {"tore", "en", "tear"},
  };
  for (const char* form : {"wrung", "spun", "dealt", "knelt", "hidden"}) {
    EXPECT_FALSE(IrregularForms::lemma(QStringLiteral("en"), QLatin1String(form))) << form;
  }
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  expectLemmas(tagger, cases, std::size(cases));
}

TEST(HunspellLemmaTagger, AFormThatIsAWordOfItsOwnKeepsItsForm) {
  const LemmaCase cases[] = {
      {"us", "en", "us"},         {"better", "en", "better"},     {"led", "en", "led"},
      {"building", "en", "building"}, {"republican", "en", "republican"}, {"Republican", "en", "republican"},
      {"été", "fr", "été"},
  };
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  expectLemmas(tagger, cases, std::size(cases));
  for (const char* form : {"better", "best", "worse", "worst", "led", "thought"}) {
    EXPECT_FALSE(IrregularForms::lemma(QStringLiteral("en"), QLatin1String(form))) << form;
  }
  EXPECT_FALSE(IrregularForms::lemma(QStringLiteral("fr"), QStringLiteral("été")));
  // Words WordNet does not know go to Hunspell's inflecting rules only.
  const LemmaCase neverMerged[] = {
      {"its", "en", "it"}, {"per", "en", "p"}, {"interactively", "en", "interactive"},
  };
  for (const auto& c : neverMerged) {
    EXPECT_NE(tagger.lemma(QString::fromUtf8(c.word), QLatin1String(c.language)), QString::fromUtf8(c.lemma)) << c.word;
  }
}

// A lemma keeps its word's class: a noun or adjective the spelling
// dictionary derives from a verb or another noun is filed as it stands
// (under its own form when no lemma is given), while the dictionary's
// inflecting rules still apply.
TEST(HunspellLemmaTagger, DerivedWordsAndWordsOfTheirOwnKeepTheirForm) {
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  const LemmaCase kept[] = {
      // derived by "-ción", "-ble", "-ía", diminutive "-illa", "-aje"
      {"aplicación", "es", "aplicación"}, {"Autenticación", "es", "autenticación"},
      {"disponible", "es", "disponible"}, {"ejecutable", "es", "ejecutable"},
      {"galería", "es", "galería"},       {"casilla", "es", "casilla"},
      {"montaje", "es", "montaje"},
      // irregular forms that are nouns of their own
      {"hecho", "es", "hecho"},           {"puesto", "es", "puesto"},
      {"fait", "fr", "fait"},             {"Est", "fr", "est"},
      // a noun the analyser knows, though the spelling dictionary lists it only as a verb form
      {"descarga", "es", "descarga"},
  };
  for (const auto& c : kept) {
    const QString word = QString::fromUtf8(c.word);
    EXPECT_EQ(tagger.lemma(word, QLatin1String(c.language)).value_or(word.toLower()), QString::fromUtf8(c.lemma))
        << c.word << " in " << c.language;
  }
  // Derived, so never merged into their stems
  const LemmaCase derived[] = {{"Einstellungen", "de", "einstellen"}, {"aplicaciones", "es", "aplicar"}};
  for (const auto& c : derived) {
    EXPECT_NE(tagger.lemma(QString::fromUtf8(c.word), QLatin1String(c.language)), QString::fromUtf8(c.lemma)) << c.word;
  }
  const LemmaCase inflected[] = {
      // the plural of a derived word is still a form of it
      {"aplicaciones", "es", "aplicación"}, {"Disponibles", "es", "disponible"}, {"iteraciones", "es", "iteración"},
      // a plural noun rather than the verb form of the same spelling
      {"acciones", "es", "acción"},         {"Versiones", "es", "versión"},
      // an adjective rather than the verb form of the same spelling
      {"active", "fr", "actif"},            {"positives", "fr", "positif"},
      {"hablaba", "es", "hablar"}, {"comió", "es", "comer"},  {"rojas", "es", "rojo"},
      {"casas", "es", "casa"},     {"hizo", "es", "hacer"},
      {"tiene", "es", "tener"},    {"vuelve", "es", "volver"},  {"mueve", "es", "mover"},
      {"pudo", "es", "poder"},     {"estaba", "es", "estar"},  {"Será", "es", "ser"},
      {"sont", "fr", "être"},      {"faisons", "fr", "faire"}, {"chevaux", "fr", "cheval"},
  };
  expectLemmas(tagger, inflected, std::size(inflected));
}

// Gerunds and plurals that are nouns of their own, told from the forms of
// the same shape that are only forms.
TEST(HunspellLemmaTagger, KeepsNounsOfTheirOwnThatLookLikeForms) {
  const LemmaCase cases[] = {
      // the spelling dictionary lists them as nouns (their entries take "'s" or "-s")
      {"mapping", "en", "mapping"},       {"Listing", "en", "listing"},    {"wrapping", "en", "wrapping"},
      {"lining", "en", "lining"},         {"media", "en", "media"},        {"people", "en", "people"},
      // nouns of fields and sets, not plurals
      {"statistics", "en", "statistics"}, {"graphics", "en", "graphics"},
      // prepositions made of "-ing" forms, adjectives that only look like comparatives
      {"according", "en", "according"},   {"Regarding", "en", "regarding"}, {"outer", "en", "outer"},
      {"lesser", "en", "lesser"},
      // forms of the same shapes that are only forms
      {"scrolling", "en", "scroll"},      {"mappings", "en", "mapping"},   {"names", "en", "name"},
      {"windows", "en", "window"},        {"statistic", "en", "statistic"}, {"smaller", "en", "small"},
      // pasts, participles and comparatives the dictionary also lists as nouns stay forms
      {"fed", "en", "feed"},              {"intended", "en", "intend"},    {"latest", "en", "late"},
      {"found", "en", "found"},
      // and so do forms of a lemma WordNet's corpus met far more often than their noun
      {"taking", "en", "take"},           {"calling", "en", "call"},       {"Seeing", "en", "see"},
  };
  const test::LanguageParts parts;
  expectLemmas(parts.lemmaTagger, cases, std::size(cases));
  EXPECT_FALSE(IrregularForms::lemma(QStringLiteral("en"), QStringLiteral("people")));
}

TEST(HunspellLemmaTagger, OffersLemmasOnlyForTheLanguagesMeasured) {
  // Other dictionaries are installed for language detection.
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  for (const char* language : {"en-US", "de", "es-ES", "fr"}) EXPECT_TRUE(tagger.offersLemmas(QLatin1String(language))) << language;
  for (const char* language : {"it", "nl-NL", "da", "ru"}) EXPECT_FALSE(tagger.offersLemmas(QLatin1String(language))) << language;
  EXPECT_FALSE(tagger.lemma(QStringLiteral("case"), QStringLiteral("it")));
}

TEST(WordNetLemmas, ReadsNothingWithoutItsFiles) {
  test::TempDir empty;
  const WordNetLemmas wordNet(empty.path());
  EXPECT_FALSE(wordNet.available());
  EXPECT_FALSE(wordNet.lemma(QStringLiteral("went")));
  const WordNetLemmas system;
  EXPECT_TRUE(system.available());
  EXPECT_EQ(system.lemma(QStringLiteral("went")), QStringLiteral("go"));
  EXPECT_EQ(system.lemma(QStringLiteral("Mice")), QStringLiteral("mouse"));
  EXPECT_FALSE(system.lemma(QStringLiteral("qwxzvk")));
  EXPECT_FALSE(system.lemma(QStringLiteral("ice cream")));
}

TEST(HunspellLemmaTagger, FindsTheDictionaryOfALanguage) {
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  const struct {
    const char* language;
    const char* file;  // "" for none
  } cases[] = {
      {"en-US", "en_US"}, {"en", "en_US"},   // likely region of English
      {"de", "de_DE"},    {"es", "es_ES"},   {"fr", "fr"},  // a bare dictionary wins
      {"fr-FR", "fr_FR"}, {"ko-KR", ""},     {"ko", ""},    {"", ""},
  };
  for (const auto& c : cases) {
    const auto path = tagger.dictionaryPath(QLatin1String(c.language));
    if (*c.file == '\0') {
      EXPECT_FALSE(path) << c.language;
      EXPECT_FALSE(tagger.offersLemmas(QLatin1String(c.language))) << c.language;
    } else {
      ASSERT_TRUE(path) << c.language;
      EXPECT_EQ(QFileInfo(*path).fileName(), QLatin1String(c.file)) << c.language;
      EXPECT_TRUE(tagger.offersLemmas(QLatin1String(c.language))) << c.language;
    }
  }
}

TEST(HunspellLemmaTagger, OffersNothingWithoutDictionaries) {
  test::TempDir empty;
  const SpellingDictionaries none({empty.path()});
  const WordNetLemmas wordNet;
  const ApertiumAnalysers analysers;
  const HunspellLemmaTagger tagger(none, wordNet, analysers);
  EXPECT_FALSE(tagger.offersLemmas(QStringLiteral("en-US")));
  EXPECT_FALSE(tagger.lemma(QStringLiteral("went"), QStringLiteral("en-US")));
}

TEST(HunspellLemmaTagger, FirstWordSkipsWhatIsNoWord) {
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  const auto token = tagger.firstWord(QStringLiteral("  \"Walked home"), QStringLiteral("en"));
  ASSERT_TRUE(token);
  EXPECT_EQ(token->start, 3);
  EXPECT_EQ(token->end, 9);
  EXPECT_EQ(token->lemma, QStringLiteral("walk"));
  EXPECT_FALSE(tagger.firstWord(QStringLiteral(" ?! "), QStringLiteral("en")));
}

TEST(HunspellLemmaTagger, ServesManyThreadsFromOneLoadedDictionary) {
  const test::LanguageParts parts;
  const HunspellLemmaTagger& tagger = parts.lemmaTagger;
  std::vector<std::thread> threads;
  std::vector<QString> results(8);
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < 50; ++n) results[i] = tagger.lemma(QStringLiteral("hablaba"), QStringLiteral("es")).value_or(QString());
    });
  }
  for (auto& t : threads) t.join();
  for (const QString& r : results) EXPECT_EQ(r, QStringLiteral("hablar"));
  // "es" and "es-ES" are one file, loaded once.
  EXPECT_EQ(tagger.dictionaryPath(QStringLiteral("es")), tagger.dictionaryPath(QStringLiteral("es-ES")));
}

TEST(IrregularForms, ListsEachLanguageItsOwnForms) {
  EXPECT_GT(IrregularForms::size(), 200u);
  EXPECT_EQ(IrregularForms::lemma(QStringLiteral("en"), QStringLiteral("WENT")), QStringLiteral("go"));
  EXPECT_EQ(IrregularForms::lemma(QStringLiteral("de"), QStringLiteral("Ging")), QStringLiteral("gehen"));
  EXPECT_FALSE(IrregularForms::lemma(QStringLiteral("de"), QStringLiteral("went")));
  EXPECT_EQ(IrregularForms::lemma(QStringLiteral("es"), QStringLiteral("es")), QStringLiteral("ser"));
  EXPECT_EQ(IrregularForms::lemma(QStringLiteral("fr"), QStringLiteral("es")), QStringLiteral("être"));
}

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

// Words of a learner's own language filed under another word's lemma, or
// under no lemma: each case as a learner met it in real text.
TEST(HunspellLemmaTagger, GermanWordsGetTheirOwnLemma) {
  const LemmaCase cases[] = {
      // function words the dictionary reaches only through another word
      {"das", "de", "das"},       {"wenn", "de", "wenn"},       {"seit", "de", "seit"},
      {"falls", "de", "falls"},   {"was", "de", "was"},         {"eine", "de", "ein"},
      {"einen", "de", "ein"},     {"einige", "de", "einige"},   {"diese", "de", "dieser"},
      {"dieser", "de", "dieser"}, {"bereits", "de", "bereits"},
      // strong verbs, with and without a prefix
      {"enthält", "de", "enthalten"}, {"hält", "de", "halten"},         {"fällt", "de", "fallen"},
      {"hältst", "de", "halten"},     {"fehlschlägt", "de", "fehlschlagen"}, {"verstanden", "de", "verstehen"},
      {"aufgehalten", "de", "aufhalten"}, {"gefunden", "de", "finden"},   {"beschnitten", "de", "beschneiden"},
      {"verglichen", "de", "vergleichen"}, {"zugegriffen", "de", "zugreifen"},
      // participles of weak verbs, declined or not, and zu-infinitives
      {"gespeichert", "de", "speichern"}, {"angezeigt", "de", "anzeigen"}, {"geöffneten", "de", "öffnen"},
      {"aufgerufen", "de", "aufrufen"},   {"anzugeben", "de", "angeben"},  {"auszuwählen", "de", "auswählen"},
      // adjectives of their own keep their form; comparatives give their adjective
      {"gerecht", "de", "gerecht"}, {"bekannt", "de", "bekannt"}, {"kürzere", "de", "kurz"},
      // a capitalised plural noun is the noun's, not a verb's of its spelling
      {"Quellen", "de", "Quelle"},
  };
  const test::LanguageParts parts;
  expectLemmas(parts.lemmaTagger, cases, std::size(cases));
}

TEST(HunspellLemmaTagger, SpanishAndFrenchFormsGoToTheirDictionaryForm) {
  const LemmaCase cases[] = {
      // adjectives and participles to the masculine singular
      {"nuevas", "es", "nuevo"},   {"absoluta", "es", "absoluto"}, {"basadas", "es", "basado"},
      {"empleada", "es", "empleado"},
      // plurals whose singular moves its accent or its last letter
      {"caracteres", "es", "carácter"}, {"órdenes", "es", "orden"}, {"interfaces", "es", "interfaz"},
      // verb forms the dictionary lists without their lemma
      {"estuvieran", "es", "estar"}, {"dan", "es", "dar"}, {"elija", "es", "elegir"},
      // function words and words of their own keep their form
      {"de", "es", "de"}, {"la", "es", "la"}, {"mesa", "es", "mesa"},
      // French: finite forms to the infinitive, participles and adjectives to the masculine singular
      {"revient", "fr", "revenir"}, {"devient", "fr", "devenir"}, {"vient", "fr", "venir"},
      {"ayant", "fr", "avoir"},     {"sido", "es", "ser"},        {"pu", "fr", "pouvoir"},
      {"lancée", "fr", "lancé"},    {"survenue", "fr", "survenu"}, {"analysée", "fr", "analysé"},
      {"utilisée", "fr", "utilisé"}, {"lente", "fr", "lent"},
      // an elided word by the word after its apostrophe, however the apostrophe is typed
      {"d'un", "fr", "un"}, {"d\u2019un", "fr", "un"}, {"l\u2019option", "fr", "option"},
  };
  const test::LanguageParts parts;
  expectLemmas(parts.lemmaTagger, cases, std::size(cases));
}

TEST(HunspellLemmaTagger, EnglishFormsOfWordsItKnowsLittleOf) {
  const LemmaCase cases[] = {
      {"attaches", "en", "attach"},          // not the rare noun "attache"
      {"sophisticated", "en", "sophisticated"},  // an adjective met far more than its verb
      {"https", "en", "https"},              // no plural of "http"
      {"delimiters", "en", "delimiter"},     // plurals of nouns no dictionary knows
      {"installers", "en", "installer"},
      {"canonicalized", "en", "canonicalize"},
      {"configured", "en", "configure"},     // a participle still gives its verb
  };
  const test::LanguageParts parts;
  expectLemmas(parts.lemmaTagger, cases, std::size(cases));
}

// A word of the dictionary whose analysis reaches no word ("elijar") keeps
// its form rather than file under a non-word, in every language.
TEST(HunspellLemmaTagger, NeverGivesALemmaThatIsNoWord) {
  const test::LanguageParts parts;
  const std::shared_ptr<SpellingDictionaries::Dictionary> spanish = parts.spellingDictionaries.forLanguage(QStringLiteral("es"));
  ASSERT_TRUE(spanish && spanish->ready());
  for (const char* word : {"elija", "Elija", "caracteres", "interfaces", "estuvieran", "partas", "rota"}) {
    const std::optional<QString> lemma = parts.lemmaTagger.lemma(QString::fromUtf8(word), QStringLiteral("es"));
    ASSERT_TRUE(lemma) << word;
    EXPECT_TRUE(spanish->accepts(*lemma)) << word << " gave " << lemma->toStdString();
  }
}

}  // namespace
}  // namespace dravin
