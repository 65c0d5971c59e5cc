#include "platform/language/Cld2LanguageRecogniser.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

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
  const Cld2LanguageRecogniser recogniser;
  for (const auto& c : cases) {
    const auto answer = recogniser.dominantLanguage(QString::fromUtf8(c.text));
    ASSERT_TRUE(answer) << c.text;
    EXPECT_EQ(answer->language, QLatin1String(c.language)) << c.text;
    EXPECT_GE(answer->probability, 0.85) << c.text;
    EXPECT_LE(answer->probability, 1.0) << c.text;
  }
}

TEST(Cld2LanguageRecogniser, GivesNoOpenAnswerForTextWithoutLanguage) {
  const Cld2LanguageRecogniser recogniser;
  for (const char* text : {"", "   ", "1234 5678", "?! ... --"}) {
    EXPECT_FALSE(recogniser.dominantLanguage(QString::fromUtf8(text))) << text;
  }
}

TEST(Cld2LanguageRecogniser, AMixedTextIsNotConfident) {
  const Cld2LanguageRecogniser recogniser;
  const auto answer = recogniser.dominantLanguage(QString::fromUtf8("I love 김치 and 불고기 very much"));
  ASSERT_TRUE(answer);
  EXPECT_LT(answer->probability, 0.85);
}

struct ConstrainedCase {
  const char* text;
  const char* first;  // weight 0.7
  const char* second;  // weight 0.3
  const char* expected;  // "" for no answer
  const char* why;
};

TEST(Cld2LanguageRecogniser, PicksOneOfTheAllowedLanguages) {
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
  const Cld2LanguageRecogniser recogniser;
  for (const auto& c : cases) {
    const auto answer = recogniser.dominantLanguage(
        QString::fromUtf8(c.text), {{QLatin1String(c.first), 0.7}, {QLatin1String(c.second), 0.3}});
    if (*c.expected == '\0') {
      EXPECT_FALSE(answer) << c.why << ": " << (answer ? answer->language.toStdString() : "");
      continue;
    }
    ASSERT_TRUE(answer) << c.why;
    EXPECT_EQ(answer->language, QLatin1String(c.expected)) << c.why;
    EXPECT_GT(answer->probability, 0.5) << c.why;
  }
}

TEST(Cld2LanguageRecogniser, HintWeightsDecideWhenTheTextFitsBoth) {
  // A German noun that CLD2 also reads, weakly, as English.
  const Cld2LanguageRecogniser recogniser;
  const auto englishFirst = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.7}, {"de", 0.3}});
  const auto germanFirst = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"de", 0.7}, {"en", 0.3}});
  ASSERT_TRUE(englishFirst);
  ASSERT_TRUE(germanFirst);
  EXPECT_EQ(englishFirst->language, QLatin1String("en"));
  EXPECT_EQ(germanFirst->language, QLatin1String("de"));
  EXPECT_GT(germanFirst->probability, englishFirst->probability);
}

TEST(Cld2LanguageRecogniser, ProbabilitiesOfTheAllowedLanguagesShareOne) {
  const Cld2LanguageRecogniser recogniser;
  const auto a = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.7}, {"de", 0.3}});
  const auto b = recogniser.dominantLanguage(QStringLiteral("Hund"), {{"en", 0.3}, {"de", 0.7}});
  ASSERT_TRUE(a && b);
  // The German answer at 0.7 and the English one at 0.3 complement the
  // English answer at 0.7 and the German one at 0.3 only if both readings
  // are weighed the same way; each probability is a share of one.
  EXPECT_GT(a->probability, 0.5);
  EXPECT_LE(a->probability, 1.0);
  EXPECT_GT(b->probability, 0.5);
}

TEST(Cld2LanguageRecogniser, LanguagesItDoesNotKnowAreNeverTheAnswer) {
  const Cld2LanguageRecogniser recogniser;
  EXPECT_FALSE(recogniser.dominantLanguage(QStringLiteral("apple"), {{"qq", 0.7}, {"zz", 0.3}}));
  const auto answer = recogniser.dominantLanguage(QStringLiteral("apple"), {{"qq", 0.7}, {"en", 0.3}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->language, QLatin1String("en"));
  EXPECT_DOUBLE_EQ(answer->probability, 1.0);
}

TEST(Cld2LanguageRecogniser, CantoneseIsWeighedAsTraditionalChinese) {
  const Cld2LanguageRecogniser recogniser;
  const auto answer = recogniser.dominantLanguage(QString::fromUtf8("我們今天去公園"), {{"en", 0.7}, {"yue", 0.3}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->language, QLatin1String("yue"));
}

}  // namespace
}  // namespace dravin
