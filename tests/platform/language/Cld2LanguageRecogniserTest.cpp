/*
 * Checks a language recogniser's answers against fixed texts. Open questions pass a text alone and
 * expect a language with a probability, or nothing. Constrained questions also pass two languages
 * with weights; their tables run through expectConstrained, which fixes the weights at 0.7 and
 * 0.3, so a row chooses the favoured language by its order. Two yes-or-no queries, fits and
 * confuses, are checked on their own. The recogniser is always built from a SpellingDictionaries
 * object declared before it, which is therefore destroyed after it.
 */
#include "platform/language/Cld2LanguageRecogniser.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/language/SpellingDictionaries.h"

namespace dravin {
namespace {

// A text with the language an open question must name. The code is compared as a whole string, so
// a Chinese row has to carry its script: "zh" alone would not match "zh-Hans".
struct OpenCase {
  const char* text;
  const char* language;
};

TEST(Cld2LanguageRecogniser, NamesTheLanguageOfASentenceConfidently) {
  const OpenCase cases[] = {
      {"The quick brown fox jumps over the lazy dog near the river bank.", "en"},
      {"Le renard brun rapide saute par-dessus le chien paresseux près de la rivière.", "fr"},
      {"Der schnelle braune Fuchs springt über den faulen Hund am Fluss.", "de"},
      {"El rápido zorro marrón salta sobre el perro perezoso junto al río.", "es"},
      {"Быстрая коричневая лиса прыгает через ленивую собаку у реки.", "ru"},
      {"오늘은 공원에서 산책했습니다.", "ko"},
      {"今日は公園を散歩しました。", "ja"},
      {"我们今天去公园散步，天气非常好。", "zh-Hans"},
      {"我們今天去公園散步，天氣非常好。", "zh-Hant"},
  };
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const auto& c : cases) {
    // The table's literals hold UTF-8 bytes, so they are decoded as such; read as Latin-1, the
    // accented, Cyrillic and East Asian rows would turn into other letters.
    const auto answer = recogniser.dominantLanguage(QString::fromUtf8(c.text));
    // Stops the test when there is no answer, since the next lines dereference it. The EXPECT
    // checks below let the remaining rows run.
    ASSERT_TRUE(answer) << c.text;
    EXPECT_EQ(answer->language, QLatin1String(c.language)) << c.text;
    // 0.85 is the line between confident and not in these tests: clear sentences must reach it,
    // and the mixed text further down must stay below it.
    EXPECT_GE(answer->probability, 0.85) << c.text;
    EXPECT_LE(answer->probability, 1.0) << c.text;
  }
}

TEST(Cld2LanguageRecogniser, GivesNoOpenAnswerForTextWithoutLanguage) {
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  // No text, blanks, digits and punctuation have in common that they hold no letters. The result
  // must be an empty optional, not a language with a low probability.
  for (const char* text : {"", "   ", "1234 5678", "?! ... --"}) {
    EXPECT_FALSE(recogniser.dominantLanguage(QString::fromUtf8(text))) << text;
  }
}

TEST(Cld2LanguageRecogniser, AMixedTextIsNotConfident) {
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  // Latin and Hangul words share one sentence. An answer is still required, but only its low
  // probability is checked, not which language it names.
  const auto answer = recogniser.dominantLanguage(QString::fromUtf8("I love 김치 and 불고기 very much"));
  ASSERT_TRUE(answer);
  EXPECT_LT(answer->probability, 0.85);
}

// One constrained question. The expected code is either the first or the second language, or empty
// when neither may be given; the reason is only printed when a check fails.
struct ConstrainedCase {
  const char* text;
  const char* first;  // weight 0.7
  const char* second;  // weight 0.3
  const char* expected;  // "" for no answer
  const char* why;
};

// Each case's text read with its first language at 0.7 and its second at
// 0.3: the expected answer with a probability above `least` (without it, a
// certain answer: probability 1), or none.
template <size_t N>
void expectConstrained(const ConstrainedCase (&cases)[N], std::optional<double> least = std::nullopt) {
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const auto& c : cases) {
    const auto answer = recogniser.dominantLanguage(
        QString::fromUtf8(c.text), {{QLatin1String(c.first), 0.7}, {QLatin1String(c.second), 0.3}});
    // An empty expected string means the recogniser must decline. The row ends here because there
    // is then no answer to dereference below.
    if (*c.expected == '\0') {
      EXPECT_FALSE(answer) << c.why << ": " << (answer ? answer->language.toStdString() : "");
      continue;
    }
    ASSERT_TRUE(answer) << c.why;
    EXPECT_EQ(answer->language, QLatin1String(c.expected)) << c.why;
    if (least) {
      // The bound is exclusive: with 0.5 and two languages, the winner must hold more than half,
      // so a tie fails.
      EXPECT_GT(answer->probability, *least) << c.why;
    } else {
      // Allows for rounding in the last digits, so a share worked out by division still counts as
      // 1.
      EXPECT_DOUBLE_EQ(answer->probability, 1.0) << c.why;
    }
  }
}

TEST(Cld2LanguageRecogniser, PicksOneOfTheAllowedLanguages) {
  // Rows where the second language wins show that a weight of 0.7 cannot save a language the
  // script or the words speak against. "hablar" shows that being asked to choose between two
  // languages does not force a choice.
  const ConstrainedCase cases[] = {
      {"apple", "en", "ko", "en", "Latin letters rule Korean out"},
      {"사과", "en", "ko", "ko", "Hangul is Korean only"},
      {"사과", "ja", "zh-Hans", "", "Hangul rules out Japanese and Chinese"},
      {"の", "en", "ja", "ja", "kana is Japanese"},
      {"の", "zh-Hans", "ja", "ja", "kana rules Chinese out"},
      {"学生", "ko", "ja", "ja", "Han is Chinese or Japanese, never Korean"},
      {"je suis content", "en", "ko", "en", "Latin letters leave only English"},
      {"je suis content", "en", "fr", "fr", "the text resists English"},
      {"bonjour", "en", "fr", "fr", "a French word"},
      {"the house", "fr", "en", "en", "the text resists French"},
      {"hablar", "en", "fr", "", "Spanish speaks for neither"},
      {"1234", "en", "ko", "", "no letters, no evidence"},
      {"", "en", "ko", "", "empty"},
  };
  expectConstrained(cases, 0.5);
}

TEST(Cld2LanguageRecogniser, TheWeightsDoNotOutvoteTheEvidence) {
  // A German noun that CLD2 also reads, weakly, as English: German whichever
  // language weighs more, and more surely when German does.
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  // Both calls ask about the same pair with the weights swapped, so a difference between the
  // answers comes from the weights, or from the order, and not from the text.
  const auto englishFirst = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.7}, {"de", 0.3}});
  const auto germanFirst = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"de", 0.7}, {"en", 0.3}});
  ASSERT_TRUE(englishFirst);
  ASSERT_TRUE(germanFirst);
  EXPECT_EQ(englishFirst->language, QLatin1String("de"));
  EXPECT_EQ(germanFirst->language, QLatin1String("de"));
  // Suppose the evidence were 0.8 for German and 0.2 for English. With English first, German's
  // share is 0.24 / (0.24 + 0.14), about 0.63; with German first it is 0.56 / (0.56 + 0.06), about
  // 0.90. Equality is allowed because both shares are 1 when English has no evidence at all.
  EXPECT_GE(germanFirst->probability, englishFirst->probability);
}

TEST(Cld2LanguageRecogniser, ProbabilitiesOfTheAllowedLanguagesShareOne) {
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  const auto a = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.7}, {"de", 0.3}});
  const auto b = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.3}, {"de", 0.7}});
  // Guards both dereferences below at once.
  ASSERT_TRUE(a && b);
  // Each answer's probability is its weighted evidence's share of the sum.
  EXPECT_GT(a->probability, 0.5);
  EXPECT_LE(a->probability, 1.0);
  EXPECT_GT(b->probability, 0.5);
  EXPECT_LE(b->probability, 1.0);
}

TEST(Cld2LanguageRecogniser, TheEvidenceTellsTheTwoLanguagesApartWhateverTheWeights) {
  // The learning language weighs 0.7, yet a word of the other language is
  // the other language: the evidence is read without hints.
  const ConstrainedCase cases[] = {
      {"house", "de", "en", "en", "an English word for a learner of German"},
      {"houses", "fr", "en", "en", "an English plural for a learner of French"},
      {"walked", "es", "en", "en", "an English past for a learner of Spanish"},
      {"the window", "de", "en", "en", "an English phrase for a learner of German"},
      {"Fenster", "en", "de", "de", "a German word for a learner of English"},
      {"ventana", "en", "es", "es", "a Spanish word for a learner of English"},
      {"fenêtre", "en", "fr", "fr", "a French word for a learner of English"},
      {"vindue", "en", "da", "da", "a Danish word for a learner of English"},
      {"Haus", "de", "en", "de", "a German word for a learner of German"},
  };
  expectConstrained(cases, 0.5);
}

TEST(Cld2LanguageRecogniser, AHyphenatedWordNoDictionaryKnowsWholeIsWeighedByItsParts) {
  // A product name joined to a word of the language: neither dictionary
  // knows the whole, the language's knows its head.
  const ConstrainedCase cases[] = {
      {"Word-dokument", "nn", "en", "nn", "a Nynorsk document type for a learner of Nynorsk"},
      {"Excel-rekneark", "nn", "en", "nn", "a Nynorsk spreadsheet"},
      {"SubRip-teksting", "nn", "en", "nn", "Nynorsk subtitles"},
      {"PGP-nøkler", "nb", "en", "nb", "Bokmål keys"},
      {"Python-skript", "sv", "en", "sv", "a Swedish script"},
      {"spell-checked", "nn", "en", "en", "an English compound for a learner of Nynorsk"},
      {"T-skjorte", "en", "nn", "nn", "a single letter tells nothing: the Nynorsk head does"},
      {"e-mailed", "nn", "en", "en", "an English word whose head only English knows"},
  };
  expectConstrained(cases, 0.5);
}

TEST(Cld2LanguageRecogniser, MalayIsWeighedWithTheDictionaryOfIndonesian) {
  // The system has no Malay spelling dictionary; Malay shares Indonesian's
  // spelling and most of its words.
  const ConstrainedCase cases[] = {
      {"Warna", "ms", "en", "ms", "a Malay word for a learner of Malay"},
      {"Buka tong sampah", "ms", "en", "ms", "a Malay phrase"},
      {"Pilih nama fail", "ms", "en", "ms", "a Malay phrase with a word of Malay's own spelling"},
      {"Open the trash", "ms", "en", "en", "an English phrase for a learner of Malay"},
      {"window", "ms", "en", "en", "an English word for a learner of Malay"},
  };
  expectConstrained(cases, 0.5);
}

TEST(Cld2LanguageRecogniser, EveryScriptCountsApart) {
  // Script alone decides here. When it rules out one language, the other's share is the whole sum,
  // 0.3 / 0.3 = 1, even at the lower weight; when it rules out both, as for "hello" between
  // Russian and Arabic, there is no answer.
  const ConstrainedCase cases[] = {
      {"hello", "ru", "ar", "", "Latin letters are neither Cyrillic nor Arabic"},
      {"hello", "th", "en", "en", "Latin letters are not Thai"},
      {"привет", "en", "ru", "ru", "Cyrillic is not Latin"},
      {"привет", "ar", "ru", "ru", "Cyrillic is not Arabic"},
      {"مرحبا", "ru", "ar", "ar", "Arabic is not Cyrillic"},
      {"สวัสดี", "en", "th", "th", "Thai is not Latin"},
      {"γεια", "en", "el", "el", "Greek is not Latin"},
  };
  expectConstrained(cases);  // the one language left is certain
}

TEST(Cld2LanguageRecogniser, TellsWhetherATextCanBeWrittenInALanguage) {
  // Digits and the empty text fit any language asked about here, since no letter speaks against
  // it, although the same texts get no answer when a language has to be named. In the GNOME
  // sentence 18 Cyrillic letters stand against 5 Latin ones.
  const struct {
    const char* text;
    const char* language;
    bool fits;
  } cases[] = {
      {"house", "en", true},   {"house", "ru", false},        {"дом", "ru", true},       {"дом", "en", false},
      {"дом", "ar", false},    {"บ้าน", "th", true},           {"บ้าน", "en", false},      {"집", "ko", true},
      {"집", "en", false},     {"いえ", "ja", true},           {"家", "zh-Hans", true},    {"家", "ko", false},
      {"1234", "ko", true},    {"", "en", true},
      // most of the letters decide: a command name in a Russian sentence
      {"Не удалось запустить GNOME", "ru", true},  {"Не удалось запустить GNOME", "en", false},
  };
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const auto& c : cases) {
    EXPECT_EQ(recogniser.fits(QString::fromUtf8(c.text), QLatin1String(c.language)), c.fits)
        << c.text << " in " << c.language;
  }
}

TEST(Cld2LanguageRecogniser, KnowsWhichLanguagesItConfuses) {
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  EXPECT_TRUE(recogniser.confuses(QStringLiteral("da"), QStringLiteral("nb")));
  EXPECT_TRUE(recogniser.confuses(QStringLiteral("ms"), QStringLiteral("id")));
  // The two Chinese scripts count as separate languages that can be mistaken for each other.
  EXPECT_TRUE(recogniser.confuses(QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")));
  EXPECT_FALSE(recogniser.confuses(QStringLiteral("en"), QStringLiteral("de")));
  // A language is not confused with itself, and a code that names no language, as in the next
  // line, gives false rather than an error.
  EXPECT_FALSE(recogniser.confuses(QStringLiteral("da"), QStringLiteral("da")));
  EXPECT_FALSE(recogniser.confuses(QStringLiteral("qq"), QStringLiteral("da")));
}

TEST(Cld2LanguageRecogniser, PlainRussianSentencesAreRussian) {
  // Translated messages of coreutils and glibc that libcld2_full's tables
  // call "unknown".
  const char* sentences[] = {
      "Отображает состояние файла или файловой системы.",
      "Печатает или изменяет настройки терминала.",
      "Нет адреса, связанного с именем узла",
      "Посылает процессам сигналы или показывает список сигналов.",
  };
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const char* text : sentences) {
    const auto answer = recogniser.dominantLanguage(QString::fromUtf8(text));
    ASSERT_TRUE(answer) << text;
    EXPECT_EQ(answer->language, QLatin1String("ru")) << text;
    // Being recognised is not enough: these must be as confident as the clear sentences of the
    // first test.
    EXPECT_GE(answer->probability, 0.85) << text;
  }
}

TEST(Cld2LanguageRecogniser, HanWithoutKanaIsChineseInTheScriptItIsWrittenIn) {
  // The first two rows are the same sentence in simplified and traditional characters, such as 属
  // and 屬, so only the written forms tell them apart. The third mixes Han with kana and must not
  // be taken for Chinese.
  const OpenCase cases[] = {
      {"元素的属性名称无效，文件名称不能包含斜线", "zh-Hans"},
      {"元素的屬性名稱無效，檔案名稱不能包含斜線", "zh-Hant"},
      {"ファイル名にスラッシュを含めることはできません", "ja"},
  };
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const auto& c : cases) {
    const auto answer = recogniser.dominantLanguage(QString::fromUtf8(c.text));
    ASSERT_TRUE(answer) << c.text;
    EXPECT_EQ(answer->language, QLatin1String(c.language)) << c.text;
  }
}

TEST(Cld2LanguageRecogniser, AShortWordStillGetsAnOpenAnswer) {
  // Each word is in a script of its own. Only the language is checked, with no bound on the
  // probability, as one word need not give a confident answer.
  const OpenCase cases[] = {{"привет", "ru"}, {"사과", "ko"}, {"สวัสดี", "th"}};
  const SpellingDictionaries dictionaries;
  const Cld2LanguageRecogniser recogniser(dictionaries);
  for (const auto& c : cases) {
    const auto answer = recogniser.dominantLanguage(QString::fromUtf8(c.text));
    ASSERT_TRUE(answer) << c.text;
    EXPECT_EQ(answer->language, QLatin1String(c.language)) << c.text;
  }
}

}  // namespace
}  // namespace dravin
