/*
 * Checks how Language decides which language a text is in, and what follows from that: the
 * translation direction, the foreign test and the meaning language. Detection combines an open
 * pass over all languages with a pass limited to the learner's two, and falls back to the learning
 * language. Some tests run the CLD2 recogniser with its spelling dictionaries to check real words;
 * others put in a fake with scripted answers to fix thresholds and record which pass was asked.
 * Both kinds read the learner's languages from the same settings, which a test may change between
 * calls.
 */
#include "core/language/Language.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

#include "core/language/LearnerLanguage.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

using Hypothesis = LanguageRecogniser::Hypothesis;

// A learner of American English who reads meanings in Korean, unless a
// test says otherwise.
class LanguageTest : public ::testing::Test {
 protected:
  // Runs after the members are built, so the Language object already exists when these settings
  // are written. That works because the settings are read when a question is asked, not when the
  // object is made.
  void SetUp() override {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // The default locale belongs to the whole process, so a test that changes it would otherwise
  // affect the tests after it.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  // Replaces the CLD2-backed object. The fake can be given its answers before or after this call,
  // because Language asks it only during detection.
  void useFake() { language = std::make_unique<Language>(learner, fake); }
  // Changes both languages on the fly; the existing Language object follows without being rebuilt.
  void learn(const char* capture, const char* meaning) {
    defaults.set(DefaultsKeys::captureLanguage, QLatin1String(capture));
    defaults.set(DefaultsKeys::definitionLanguage, QLatin1String(meaning));
  }

  // The order of these members matters: each is built from ones above it and destroyed before
  // them. Language comes last because it uses the learner and one of the two recognisers.
  Defaults defaults;
  LearnerLanguage learner{defaults};
  SpellingDictionaries dictionaries;
  Cld2LanguageRecogniser system{dictionaries};
  FakeLanguageRecogniser fake;
  std::unique_ptr<Language> language = std::make_unique<Language>(learner, system);
};

TEST_F(LanguageTest, DetectsWithTheSystemRecogniser) {
  const struct {
    const char* text;
    const char* language;
  } cases[] = {
      {"apple", "en"},
      {"사과", "ko"},
      {"je suis content", "en"},  // three words: only ever English or Korean
      {"오늘은 날씨가 좋다", "ko"},
      {"Der schnelle braune Fuchs springt über den faulen Hund am Fluss.", "de"},
      {"Le renard brun rapide saute par-dessus le chien paresseux près de la rivière.", "fr"},
      {"我們今天去公園散步，天氣非常好。 今天很好。 我們走吧。 好的。", "zh-Hant"},
      {"我們今天去公園散步，天氣非常好。", "zh-Hant"},  // eight words, though no spaces
      {"", "en"},
      {"1234", "en"},
  };
  // The learner here has English as the learning language, so texts without evidence, such as
  // "1234", come out as "en". German, French and Chinese can only come from the open pass, since
  // the learner's two languages are English and Korean.
  for (const auto& c : cases) EXPECT_EQ(language->detect(QString::fromUtf8(c.text)), QLatin1String(c.language)) << c.text;
}

TEST_F(LanguageTest, OpenPassNeedsFourWordsAndConfidence) {
  useFake();
  const QString tenWords = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix");
  const QString fourWords = QStringLiteral("un deux trois quatre");
  const QString threeWords = QStringLiteral("un deux trois");

  fake.answerOpen(tenWords, {"fr", 0.9});
  EXPECT_EQ(language->detect(tenWords), QStringLiteral("fr"));

  // A new answer for the same text replaces the earlier one. At 0.6 the open answer is too weak,
  // so the two-language pass decides and its "ko" at 0.8 is taken.
  fake.answerOpen(tenWords, {"fr", 0.6});
  fake.answerConstrained(tenWords, {"ko", 0.8});
  EXPECT_EQ(language->detect(tenWords), QStringLiteral("ko"));

  // 0.85 is the lowest confidence accepted and four the lowest word count, so this case sits on
  // both limits at once.
  fake.answerOpen(fourWords, {"fr", 0.85});  // inclusive
  EXPECT_EQ(language->detect(fourWords), QStringLiteral("fr"));

  fake.answerOpen(threeWords, {"fr", 0.99});
  EXPECT_EQ(language->detect(threeWords), QStringLiteral("en"));
  // The short text must not even be put to the open pass; ignoring its answer afterwards would not
  // be enough.
  for (const QString& asked : fake.openCalls()) EXPECT_NE(asked, threeWords);

  fake.answerOpen(QStringLiteral("学生です"), {"ja", 0.99});  // no spaces: one word
  // The strong Japanese answer is not used because the text has fewer than four words and the fake
  // was not told to rule out either candidate. With no two-language answer set, the learning
  // language remains.
  EXPECT_EQ(language->detect(QStringLiteral("学生です")), QStringLiteral("en"));
}

TEST_F(LanguageTest, WordsAreCountedByUnicodeWordBoundaries) {
  const struct {
    const char* text;
    int words;
  } cases[] = {
      {"", 0},
      {"apple", 1},
      {"je suis content", 3},
      {"  two   words  ", 2},
      {"Hello, world!", 2},
      {"我們今天去公園散步", 5},
      {"今日は公園を散歩しました", 7},
      {"วันนี้อากาศดีมาก", 5},
  };
  // Punctuation and runs of spaces add no words. Chinese, Japanese and Thai are divided without
  // any spaces, which lets their sentences reach the four words that the open pass needs.
  for (const auto& c : cases) EXPECT_EQ(language->wordsOf(QString::fromUtf8(c.text)), c.words) << c.text;
}

TEST_F(LanguageTest, UnspacedSentencesReachTheOpenPass) {
  // Learning English, meanings in Korean: a sentence in another language
  // written without spaces is that language, not English.
  const struct {
    const char* text;
    const char* language;
  } cases[] = {
      {"我们今天去公园散步，天气非常好。", "zh-Hans"},
      {"我們今天去公園散步，天氣非常好。", "zh-Hant"},
      {"今日は公園を散歩しました。とても楽しかったです。", "ja"},
      {"วันนี้อากาศดีมากและเราไปเดินเล่นที่สวนสาธารณะ", "th"},
  };
  // All four run through the CLD2 recogniser, and the Chinese results must also tell the
  // simplified script from the traditional one.
  for (const auto& c : cases) EXPECT_EQ(language->detect(QString::fromUtf8(c.text)), QLatin1String(c.language)) << c.text;
}

TEST_F(LanguageTest, ATextNeitherLanguageIsWrittenInIsNeither) {
  const struct {
    const char* capture;
    const char* meaning;
    const char* text;
    const char* language;
  } cases[] = {
      {"en-US", "en", "사과", "ko"},
      {"en-US", "en", "ひらがな", "ja"},
      {"en-US", "en", "привет", "ru"},
      {"en-US", "en", "Привет мир", "ru"},
      {"en-US", "ko", "Привет мир", "ru"},
      {"de-DE", "en", "สวัสดี", "th"},
      // the learner's own scripts still give the learner's languages
      {"en-US", "en", "apple", "en"},
      {"en-US", "ko", "사과", "ko"},
      {"ru-RU", "en", "привет", "ru"},
  };
  // The script can rule out both candidates, and then the open answer counts even for one word:
  // "사과" is Korean for a learner with English on both sides. Where one candidate does use the
  // script, as Russian does for "привет", the usual choice between the two applies.
  for (const auto& c : cases) {
    learn(c.capture, c.meaning);
    EXPECT_EQ(language->detect(QString::fromUtf8(c.text)), QLatin1String(c.language))
        << c.text << " for " << c.capture << "/" << c.meaning;
  }
}

TEST_F(LanguageTest, NoCandidateFitsAsksTheOpenPassWhateverTheLength) {
  // With both candidates ruled out, neither limit of the open pass holds: one character and a
  // confidence of 0.2 are enough. The constrained answer is set to a strong "en" so that a wrong
  // turn into that pass would show.
  useFake();
  fake.ruleOut(QStringLiteral("집"), QStringLiteral("en"));
  fake.ruleOut(QStringLiteral("집"), QStringLiteral("ko"));
  fake.answerOpen(QStringLiteral("집"), {"ko", 0.2});
  fake.answerConstrained(QStringLiteral("집"), {"en", 0.9});
  EXPECT_EQ(language->detect(QStringLiteral("집")), QStringLiteral("ko"));
  EXPECT_TRUE(fake.constrainedCalls().empty());
}

TEST_F(LanguageTest, AnOpenAnswerConfusedWithALearnerLanguageGoesToTheTwoLanguagePass) {
  useFake();
  learn("da-DK", "en");
  const QString text = QStringLiteral("Vis ikke denne besked igen");
  fake.answerOpen(text, {"no", 0.97});
  fake.answerConstrained(text, {"da", 0.9});
  // The text has five words and 0.97 is above the limit, so the open answer stands although
  // neither learner language is Norwegian.
  EXPECT_EQ(language->detect(text), QStringLiteral("no"));  // not known to be confused
  // Once the recogniser reports the pair as easily confused, the same open answer is no longer
  // taken directly. The two-language pass then chooses between Danish and English and gives "da".
  fake.confuse(QStringLiteral("no"), QStringLiteral("da"));
  EXPECT_EQ(language->detect(text), QStringLiteral("da"));
  // a language confused with neither of the learner's is taken as it is
  fake.answerOpen(text, {"sv", 0.97});
  EXPECT_EQ(language->detect(text), QStringLiteral("sv"));
}

TEST_F(LanguageTest, AWordOfTheMeaningLanguageIsTheMeaningLanguage) {
  // The learning language weighs more, but the evidence decides first.
  const struct {
    const char* capture;
    const char* text;
    const char* language;
  } cases[] = {
      {"de-DE", "house", "en"},   {"de-DE", "houses", "en"}, {"fr-FR", "walked", "en"},
      {"es-ES", "windows", "en"}, {"de-DE", "Haus", "de"},    {"fr-FR", "maison", "fr"},
      {"es-ES", "ventana", "es"},
  };
  // The meaning language is English throughout, so each "en" result goes against the heavier
  // weight of the learning language, and the others show that words of the learning language are
  // still kept.
  for (const auto& c : cases) {
    learn(c.capture, "en");
    EXPECT_EQ(language->detect(QString::fromUtf8(c.text)), QLatin1String(c.language)) << c.text << " for " << c.capture;
  }
}

// A word both spelling dictionaries accept, or neither, does not decide
// between the learner's languages by itself: its sentence does, and with no
// sentence the learning language.
TEST_F(LanguageTest, AWordTheDictionariesDoNotTellApartGoesByItsSentence) {
  const struct {
    const char* capture;
    const char* text;
    const char* sentence;  // "" for none
    const char* language;
  } cases[] = {
      {"es-ES", "de", "", "es"},
      {"es-ES", "actual", "", "es"},
      {"es-ES", "submódulo", "", "es"},
      {"es-ES", "valor", "", "es"},
      {"fr-FR", "attend", "", "fr"},
      {"fr-FR", "lectures", "", "fr"},
      {"fr-FR", "langue", "", "fr"},
      {"de-DE", "was", "", "de"},
      {"de-DE", "falls", "", "de"},
      {"de-DE", "Gift", "", "de"},
      {"es-ES", "de", "Imprime la lista de paquetes instalados en el sistema.", "es"},
      {"es-ES", "principal", "Este es el menú principal de la aplicación.", "es"},
      {"es-ES", "actual", "The actual size of the window is shown in the title bar.", "en"},
      {"fr-FR", "table", "La table des matières se trouve au début du manuel.", "fr"},
      {"fr-FR", "attend", "Please attend the meeting in the main room tomorrow.", "en"},
      {"de-DE", "Kraft", "Diese Option setzt die Voreinstellung außer Kraft.", "de"},
      {"de-DE", "was", "This was the last version that shipped with the old installer.", "en"},
      // a sentence in neither language leaves the tie to the learning language
      {"de-DE", "was", "Ce fichier a été supprimé par le système hier soir.", "de"},
      // a word only one dictionary accepts decides by itself, whatever the sentence
      {"de-DE", "house", "Das Haus steht am Ende der Straße neben dem Fluss.", "en"},
      {"es-ES", "ventana", "Close the ventana when you are done with it.", "es"},
  };
  for (const auto& c : cases) {
    learn(c.capture, "en");
    // Dereferencing reads the first character, so a row without a sentence passes nullopt and not
    // an empty string.
    const std::optional<QString> sentence =
        *c.sentence ? std::optional<QString>(QString::fromUtf8(c.sentence)) : std::nullopt;
    // The second argument is only a tie-breaker. "house" stays English inside a German sentence,
    // because the word alone has already decided.
    EXPECT_EQ(language->detect(QString::fromUtf8(c.text), sentence), QLatin1String(c.language))
        << c.text << " for " << c.capture << " in \"" << c.sentence << "\"";
  }
}

TEST_F(LanguageTest, ATieGoesToTheSentenceThenToTheLearningLanguage) {
  useFake();
  learn("es-ES", "en");
  const QString word = QStringLiteral("manual");
  const QString spanish = QStringLiteral("Lea el manual antes de instalar el programa.");
  const QString english = QStringLiteral("Read the manual before you install the program.");
  // The third value marks the answer as a tie: the word itself does not separate the two
  // languages, so even 0.9 for English is not taken at once.
  fake.answerConstrained(word, {"en", 0.9, true});  // the reading alone says English
  fake.answerOpen(spanish, {"es", 0.99});
  fake.answerOpen(english, {"en", 0.99});
  // Without a sentence the tie goes to Spanish, the learning language, against the reading's own
  // "en".
  EXPECT_EQ(language->detect(word), QStringLiteral("es"));
  EXPECT_EQ(language->detect(word, spanish), QStringLiteral("es"));
  EXPECT_EQ(language->detect(word, english), QStringLiteral("en"));
  // the card translates the way the word is filed
  EXPECT_EQ(language->direction(word, english), (Language::Direction{QStringLiteral("en"), QStringLiteral("es")}));
  EXPECT_EQ(language->direction(word, spanish), (Language::Direction{QStringLiteral("es"), QStringLiteral("en")}));
  // words that do tell the languages apart decide without the sentence
  fake.answerConstrained(word, {"en", 0.9, false});
  // With the tie mark off, the same 0.9 for English wins over the Spanish sentence.
  EXPECT_EQ(language->detect(word, spanish), QStringLiteral("en"));
}

// CLD2's tables read short Romance sentences as English with great
// confidence; the learner's language whose dictionary holds the words wins.
TEST_F(LanguageTest, AShortSentenceOfTheLearningLanguageIsNotTakenForEnglish) {
  // Each text has at least four words, so it is long enough for the open pass and its answer could
  // be taken on confidence alone. The English rows guard the other side: words such as "general",
  // "error" and "local" also exist in Spanish and must not pull an English sentence over.
  const struct {
    const char* capture;
    const char* text;
    const char* language;
  } cases[] = {
      {"es-ES", "Imprime solo las dependencias importantes", "es"},
      {"es-ES", "Este formato es experimental.", "es"},
      {"it-IT", "Stampa solo le dipendenze importanti", "it"},
      // English stays English for the same learners
      {"es-ES", "Print only the important dependencies", "en"},
      {"it-IT", "This format is experimental.", "en"},
      {"es-ES", "The general error is local to this area.", "en"},
  };
  for (const auto& c : cases) {
    learn(c.capture, "en");
    EXPECT_EQ(language->detect(QString::fromUtf8(c.text)), QLatin1String(c.language)) << c.text << " for " << c.capture;
  }
}

TEST_F(LanguageTest, TwoLanguagePassWeighsTheLearningLanguageFirst) {
  useFake();
  fake.answerConstrained(QStringLiteral("사과"), {"ko", 0.9});
  EXPECT_EQ(language->detect(QStringLiteral("사과")), QStringLiteral("ko"));
  const auto calls = fake.constrainedCalls();
  // Stops here if the call was not recorded, since the lines below index into the list.
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].allowed.size(), 2u);
  // The region is dropped before the recogniser is asked: the setting is "en-US", the candidate
  // "en". The learning language comes first with 0.7 and the meaning language second with 0.3.
  EXPECT_EQ(calls[0].allowed[0].language, QStringLiteral("en"));
  EXPECT_DOUBLE_EQ(calls[0].allowed[0].weight, 0.7);
  EXPECT_EQ(calls[0].allowed[1].language, QStringLiteral("ko"));
  EXPECT_DOUBLE_EQ(calls[0].allowed[1].weight, 0.3);

  // At exactly 0.5 the answer is not taken, so the learning language stands. The same fallback
  // covers an answer outside the two candidates and a text for which there is no answer.
  fake.answerConstrained(QStringLiteral("unsure"), {"ko", 0.5});  // must exceed 0.5
  EXPECT_EQ(language->detect(QStringLiteral("unsure")), QStringLiteral("en"));
  fake.answerConstrained(QStringLiteral("other"), {"fr", 0.9});  // neither candidate
  EXPECT_EQ(language->detect(QStringLiteral("other")), QStringLiteral("en"));
  EXPECT_EQ(language->detect(QStringLiteral("no answer")), QStringLiteral("en"));
}

TEST_F(LanguageTest, CandidatesAreReturnedAsWritten) {
  useFake();
  learn("zh-Hant", "zh-Hans");
  // Both candidates are Chinese and differ only in script, so the script part has to survive the
  // way to the recogniser and back.
  fake.answerConstrained(QStringLiteral("学"), {"zh-Hans", 0.8});
  EXPECT_EQ(language->detect(QStringLiteral("学")), QStringLiteral("zh-Hans"));

  learn("ko-KR", "en");
  // The result is "ko" although the setting says "ko-KR": the region is not part of a detected
  // language.
  fake.answerConstrained(QStringLiteral("사과"), {"ko", 0.8});
  EXPECT_EQ(language->detect(QStringLiteral("사과")), QStringLiteral("ko"));
}

TEST_F(LanguageTest, OneLanguageTwiceSkipsTheTwoLanguagePass) {
  useFake();
  // "en-US" and "en" are one language once the region is dropped, so there is nothing to choose
  // between and the strong Korean answer is never asked for.
  learn("en-US", "en");
  fake.answerConstrained(QStringLiteral("사과"), {"ko", 0.99});
  EXPECT_EQ(language->detect(QStringLiteral("사과")), QStringLiteral("en"));
  EXPECT_TRUE(fake.constrainedCalls().empty());
}

TEST_F(LanguageTest, DirectionTranslatesTheMeaningLanguageIntoTheLearningOne) {
  const struct {
    const char* capture;
    const char* meaning;
    const char* text;
    const char* source;
    const char* target;
  } cases[] = {
      {"en-US", "ko", "사과", "ko", "en"},
      {"en-US", "ko", "apple", "en", "ko"},
      {"en-US", "ko", "Der schnelle braune Fuchs springt über den faulen Hund am Fluss.", "de", "ko"},
      {"ko-KR", "en", "apple", "en", "ko"},
      {"ko-KR", "en", "사과", "ko", "en"},
      // the first two characters match for both Chinese scripts
      {"zh-Hant", "zh-Hans", "我们今天去公园散步，天气非常好。", "zh-Hant", "zh-Hans"},
  };
  // The source is the detected language. If that is the meaning language, the target is the
  // learning language; otherwise it is the meaning language, also for a third language: German
  // goes to Korean for this learner.
  for (const auto& c : cases) {
    learn(c.capture, c.meaning);
    EXPECT_EQ(language->direction(QString::fromUtf8(c.text)),
              (Language::Direction{QLatin1String(c.source), QLatin1String(c.target)}))
        << c.text << " for " << c.capture << "/" << c.meaning;
  }
}

TEST_F(LanguageTest, ForeignMeansNeitherOfTheLearnersLanguages) {
  // Regions do not make a language foreign: "en-GB" matches the learner's "en-US".
  EXPECT_FALSE(language->isForeign(QStringLiteral("en-GB")));
  EXPECT_FALSE(language->isForeign(QStringLiteral("ko")));
  EXPECT_TRUE(language->isForeign(QStringLiteral("de")));
  learn("nn-NO", "ko");
  // The two written forms of Norwegian count as one language, so "nb" is at home for a learner of
  // "nn-NO".
  EXPECT_FALSE(language->isForeign(QStringLiteral("nb")));
  learn("zh-Hant", "ko");
  // Chinese is treated differently: the other script is foreign.
  EXPECT_TRUE(language->isForeign(QStringLiteral("zh-Hans")));
}

TEST_F(LanguageTest, MeaningCodeIsUsedAsStoredElseTheDefault) {
  defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("sv"));
  EXPECT_EQ(language->meaningCode(), QStringLiteral("sv"));  // no mapping here
  // With no stored value the default comes from the current locale and is worked out again at each
  // call, so the change of locale below shows at once.
  defaults.remove(DefaultsKeys::definitionLanguage);
  EXPECT_EQ(language->meaningCode(), QStringLiteral("en"));
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
  EXPECT_EQ(language->meaningCode(), QStringLiteral("zh-Hant"));
}

TEST(Language, DefaultMeaningFromThePreferredLanguages) {
  const struct {
    QStringList preferred;
    const char* meaning;
  } cases[] = {
      {{"zh-Hant-TW", "en-US"}, "zh-Hant"}, {{"zh-Hans-CN"}, "zh-Hans"}, {{"zh"}, "zh-Hans"},
      {{"es-ES"}, "es"},                    {{"sv-SE", "en"}, "ko"},     {{"it"}, "ko"},
      {{"vi"}, "vi"},                       {{}, "ko"},                  {{""}, "ko"},
      // The script alone, without a region, in either separator and case.
      {{"zh-Hant"}, "zh-Hant"},             {{"zh_Hant"}, "zh-Hant"},    {{"zh-hant-HK"}, "zh-Hant"},
      {{"zh-Hans"}, "zh-Hans"},
  };
  // Only the first preferred language counts: "sv-SE" followed by "en" gives "ko", not "en". A
  // first entry that is not among the offered languages gives "ko", and so does an empty list.
  // Chinese without a script or region is taken as simplified.
  for (const auto& c : cases) {
    EXPECT_EQ(Language::defaultMeaning(c.preferred), QLatin1String(c.meaning)) << c.preferred.join(',').toStdString();
  }
}

TEST(Language, EnglishNames) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {
      {"nb", "Norwegian"}, {"no", "Norwegian"},   {"nb-NO", "Norwegian"}, {"de", "German"},
      {"de-AT", "German"}, {"fi", "Finnish"},     {"zh-Hant", "Chinese (Traditional)"},
      {"zh", "Chinese"},   {"qqq", "qqq"},       {"qqq-QQ", "qqq-QQ"},
  };
  // The region is ignored for known languages, but a script can change the name, as with
  // "zh-Hant". An unknown code comes back whole, region included, so there is still something to
  // show.
  for (const auto& c : cases) EXPECT_EQ(Language::name(QLatin1String(c.code)), QLatin1String(c.name)) << c.code;
}

TEST(Language, ChoicesAndRecogniserLanguages) {
  QStringList codes;
  for (const auto& choice : Language::choices()) codes << choice.code;
  // The order is checked along with the content, and the next line relies on it: index 4 is
  // "zh-Hant", listed under its name in its own script.
  EXPECT_EQ(codes, (QStringList{"ko", "en", "ja", "zh-Hans", "zh-Hant", "es", "fr", "de", "vi", "pt"}));
  EXPECT_EQ(Language::choices().at(4).name, QStringLiteral("繁體中文"));
  EXPECT_EQ(Language::nlLanguage(QStringLiteral("zh-Hant")), QStringLiteral("zh-Hant"));
  // The script is cut here but kept for "zh-Hant" above, so it is not enough to strip regions or
  // to keep every script.
  EXPECT_EQ(Language::nlLanguage(QStringLiteral("yue-Hant")), QStringLiteral("yue"));
  EXPECT_EQ(Language::nlLanguage(QStringLiteral("en-US")), QStringLiteral("en"));
}

}  // namespace
}  // namespace dravin
