/*
 * Pins how language codes are shortened, compared, looked up and read back, from plain string
 * rules up to the learner's stored choices and the lemma lookup. Most tests are tables of a code
 * and its expected form, with the code printed on failure. The lookups of capture and definition
 * languages differ in their fallbacks, and the expectations keep the two apart. Tests that use the
 * fixture run under an English default locale, because names and the default definition language
 * depend on it. The lemma tests at the end count questions to a fake tagger to prove that answers
 * are cached.
 */
#include "core/language/LearnerLanguage.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "core/language/LemmaLanguages.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/fake/FakeLemmaTagger.h"
#include "support/LanguageParts.h"

namespace dravin {
namespace {

// The learner's languages over an in-memory defaults store, with an
// English locale for one test.
class LearnerLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // The default locale is shared by the whole process and one test switches it to Taiwan halfway,
  // so it is reset here even when that test fails.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  // Must stay above learner: members are built in declaration order, and learner is constructed
  // from this store.
  Defaults defaults;
  LearnerLanguage learner{defaults};
};

// Keeps the order of the list, so comparing the result checks both the content and the sequence.
QStringList codesOf(const QList<CaptureLanguage>& languages) {
  QStringList out;
  for (const auto& l : languages) out << l.code();
  return out;
}

// The stored code drops the region (nb-NO gives nb) but keeps the script of zh and yue, while the
// base code is cut at the hyphen for these too. Neither changes case, so ZH-Hant misses the rule
// for zh and is stored as ZH.
TEST(LearnerLanguage, StoredCodeKeepsChineseAndCantoneseWhole) {
  const struct {
    const char* code;
    const char* stored;
    const char* base;
  } cases[] = {
      {"en-US", "en", "en"},           {"zh-Hant", "zh-Hant", "zh"}, {"zh-Hans", "zh-Hans", "zh"},
      {"yue-Hans", "yue-Hans", "yue"}, {"nb-NO", "nb", "nb"},        {"ars-SA", "ars", "ars"},
      {"ZH-Hant", "ZH", "ZH"},  // the test is case-sensitive
      {"de", "de", "de"},
  };
  for (const auto& c : cases) {
    const CaptureLanguage language{QLatin1String(c.code)};
    EXPECT_EQ(language.storedCode(), QLatin1String(c.stored)) << c.code;
    EXPECT_EQ(language.baseCode(), QLatin1String(c.base)) << c.code;
  }
}

// Unlike the stored code, the key is lower case and folds nb, nn and no into one value, so nb-NO
// and nn-NO compare equal. Simplified and Traditional Chinese still get different keys, and an
// empty code stays empty.
TEST(LearnerLanguage, KeyComparesCodesAsTheLearnerDoes) {
  const struct {
    const char* code;
    const char* key;
  } cases[] = {
      {"en-US", "en"},       {"EN", "en"},     {"zh-Hans", "zh-hans"}, {"zh-Hant", "zh-hant"},
      {"yue-Hant", "yue-hant"}, {"nb-NO", "no"}, {"nn-NO", "no"},       {"nb", "no"},
      {"no", "no"},          {"pt-BR", "pt"},  {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LearnerLanguage::key(QLatin1String(c.code)), QLatin1String(c.key)) << c.code;
}

TEST(LearnerLanguage, UnspacedLanguagesAndWordCounts) {
  // The region or script after the hyphen does not matter here, but case does: ja-JP is unspaced
  // and JA is not. Korean is written with spaces and so is counted by them.
  EXPECT_TRUE(LearnerLanguage::isUnspaced(QStringLiteral("ja-JP")));
  EXPECT_TRUE(LearnerLanguage::isUnspaced(QStringLiteral("yue-Hant")));
  EXPECT_TRUE(LearnerLanguage::isUnspaced(QStringLiteral("th")));
  EXPECT_FALSE(LearnerLanguage::isUnspaced(QStringLiteral("ko-KR")));
  EXPECT_FALSE(LearnerLanguage::isUnspaced(QStringLiteral("JA")));

  // For unspaced languages the count is an estimate from the letters: 7 / 1.6 = 4.375 gives 4,
  // where counting the full stop as well would give 8 / 1.6 = 5. Two letters give 1.25, so 1. For
  // the others, a run of spaces or a line break separates once, and blanks at the ends add no
  // empty words.
  const struct {
    const char* text;
    const char* language;
    int words;
  } cases[] = {
      {"今日は公園を散。", "ja", 4},  // 7 letters and a full stop: 7 / 1.6
      {"学生", "zh-Hans", 1},
      {"", "ja", 0},
      {"", "en", 0},
      {"one  two\nthree", "en", 3},
      {"  leading and trailing  ", "de", 3},
      {"오늘은 공원에서", "ko", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LearnerLanguage::wordCount(QString::fromUtf8(c.text), QLatin1String(c.language)), c.words) << c.text;
  }
}

TEST_F(LearnerLanguageTest, SupportedLanguagesAreInDisplayOrder) {
  EXPECT_EQ(codesOf(CaptureLanguage::inDisplayOrder({"zh-Hant", "ko-KR", "en-US", "ru-RU", "zh-Hans", "ar-SA"})),
            (QStringList{"en-US", "ko-KR", "zh-Hans", "zh-Hant", "ar-SA", "ru-RU"}));
  // An empty offer still yields one language, so callers that take the first entry have something
  // to take.
  EXPECT_EQ(codesOf(CaptureLanguage::inDisplayOrder({})), QStringList{"en-US"});

  const QStringList all = codesOf(CaptureLanguage::supported());
  EXPECT_EQ(all.size(), 30);
  EXPECT_EQ(all.mid(0, 5), (QStringList{"en-US", "es-ES", "fr-FR", "ja-JP", "de-DE"}));
  EXPECT_LT(all.indexOf("yue-Hans"), all.indexOf("yue-Hant"));
  EXPECT_LT(all.indexOf("zh-Hans"), all.indexOf("zh-Hant"));
}

TEST_F(LearnerLanguageTest, ShortNamesShowTheScriptOnlyWhereTheCodeHasOne) {
  EXPECT_EQ(CaptureLanguage(QStringLiteral("en-US")).shortName(), QStringLiteral("English"));
  EXPECT_EQ(CaptureLanguage(QStringLiteral("zh-Hant")).shortName(), QStringLiteral("Chinese (Traditional)"));
  EXPECT_EQ(CaptureLanguage(QStringLiteral("vi-VT")).shortName(), QStringLiteral("Vietnamese"));
  // A code with no known language name is shown as it is rather than as an empty name.
  EXPECT_EQ(CaptureLanguage(QStringLiteral("qqq-QQ")).shortName(), QStringLiteral("qqq-QQ"));
}

TEST_F(LearnerLanguageTest, NamedAndMatchingFindSupportedLanguages) {
  EXPECT_EQ(CaptureLanguage::named(QStringLiteral("de-DE")).code(), QStringLiteral("de-DE"));
  EXPECT_EQ(CaptureLanguage::named(QStringLiteral("de")).code(), QStringLiteral("en-US"));  // exact only
  // Matching tries less exact forms than named() does: en-GB finds en-US through its base code,
  // and a bare zh finds zh-Hans, which precedes zh-Hant in display order. It stays case-sensitive,
  // so EN finds nothing.
  const struct {
    const char* code;
    const char* found;  // "" for nothing
  } cases[] = {
      {"en", "en-US"},       {"en-GB", "en-US"}, {"zh-Hant", "zh-Hant"}, {"zh", "zh-Hans"},
      {"yue-Hant", "yue-Hant"}, {"nb", "nb-NO"},  {"EN", ""},             {"fi", ""},
  };
  for (const auto& c : cases) {
    const auto found = CaptureLanguage::matching(QLatin1String(c.code));
    if (*c.found == '\0') EXPECT_FALSE(found) << c.code;
    else EXPECT_EQ(found.value_or(CaptureLanguage()).code(), QLatin1String(c.found)) << c.code;
  }

  EXPECT_EQ(DefinitionLanguage::supported().size(), 17);
  // The fallback here is ko, not the en-US of the capture languages.
  EXPECT_EQ(DefinitionLanguage::named(QStringLiteral("sv")).code(), QStringLiteral("ko"));
  EXPECT_EQ(DefinitionLanguage::named(QStringLiteral("zh-Hant")).code(), QStringLiteral("zh-Hant"));
  EXPECT_EQ(DefinitionLanguage::matching(QStringLiteral("pt-BR"))->code(), QStringLiteral("pt"));
  EXPECT_EQ(DefinitionLanguage::matching(QStringLiteral("ko-KR"))->code(), QStringLiteral("ko"));
  // A Chinese definition language needs its script in the code. Neither a region nor the bare base
  // code picks one, whereas the capture side resolves zh to zh-Hans.
  EXPECT_FALSE(DefinitionLanguage::matching(QStringLiteral("zh-TW")));
  EXPECT_FALSE(DefinitionLanguage::matching(QStringLiteral("zh")));
}

// The locale is passed in, so this test needs no fixture. Chinese is decided by script, other
// languages by the language alone, and a language that is not offered, as well as the C locale,
// ends at ko.
TEST(LearnerLanguage, DeviceDefaultFollowsTheDeviceLanguage) {
  const struct {
    QLocale locale;
    const char* meaning;
  } cases[] = {
      {QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan), "zh-Hant"},
      {QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China), "zh-Hans"},
      {QLocale(QLocale::Italian, QLocale::Italy), "it"},
      {QLocale(QLocale::Japanese, QLocale::Japan), "ja"},
      {QLocale(QLocale::Swedish, QLocale::Sweden), "ko"},
      {QLocale::c(), "ko"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefinitionLanguage::deviceDefault(c.locale).code(), QLatin1String(c.meaning)) << c.meaning;
  }
}

TEST_F(LearnerLanguageTest, CurrentLanguagesAreReadFromTheDefaultsEveryTime) {
  EXPECT_EQ(learner.capture().code(), QStringLiteral("en-US"));
  EXPECT_EQ(learner.definition().code(), QStringLiteral("en"));  // the English device's default

  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("ko-KR"));
  defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ja"));
  EXPECT_EQ(learner.capture().code(), QStringLiteral("ko-KR"));
  EXPECT_EQ(learner.definition().code(), QStringLiteral("ja"));

  // Codes this computer does not offer fall back without being written back.
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("fi-FI"));
  defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("sv"));
  EXPECT_EQ(learner.capture().code(), CaptureLanguage::supported().first().code());
  // The device is still English here, so a stored code that is not offered leads to the fixed ko.
  // The device's language counts only when nothing is stored.
  EXPECT_EQ(learner.definition().code(), QStringLiteral("ko"));
  EXPECT_EQ(defaults.stored(DefaultsKeys::captureLanguage), QStringLiteral("fi-FI"));

  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
  // The key has to go as well as the locale change, since a stored value would keep the device's
  // language from being asked.
  defaults.remove(DefaultsKeys::definitionLanguage);
  EXPECT_EQ(learner.definition().code(), QStringLiteral("zh-Hant"));
}

TEST(LemmaLanguages, AreAskedOncePerCodeAndKept) {
  FakeLemmaTagger tagger({QStringLiteral("xx"), QStringLiteral("xy-ZZ")});
  const LemmaLanguages lemmas(tagger);

  EXPECT_EQ(lemmas.of(CaptureLanguage(QStringLiteral("xy-ZZ"))), QStringLiteral("xy-ZZ"));  // the whole code
  EXPECT_EQ(lemmas.of(CaptureLanguage(QStringLiteral("xx-ZZ"))), QStringLiteral("xx"));     // its base code
  // Taken after two lookups, so that only the questions for the next code are counted.
  const int asked = tagger.offerQuestions();
  EXPECT_FALSE(lemmas.of(CaptureLanguage(QStringLiteral("qq-ZZ"))));
  // One question for qq-ZZ and one for its base qq; the tagger offers neither.
  EXPECT_EQ(tagger.offerQuestions(), asked + 2);
  // A code without lemmas is remembered too, otherwise it would cost two questions on each lookup.
  EXPECT_FALSE(lemmas.of(CaptureLanguage(QStringLiteral("qq-ZZ"))));
  EXPECT_EQ(lemmas.of(CaptureLanguage(QStringLiteral("xx-ZZ"))), QStringLiteral("xx"));
  EXPECT_EQ(tagger.offerQuestions(), asked + 2);  // both answered from the cache
}

TEST(LemmaLanguages, OfTheSystemDictionaries) {
  const test::LanguageParts parts;
  const LemmaLanguages lemmas(parts.lemmaTagger);
  EXPECT_EQ(lemmas.of(CaptureLanguage(QStringLiteral("en-US"))), QStringLiteral("en-US"));
  // The Austrian code is not offered itself and falls back to its base.
  EXPECT_EQ(lemmas.of(CaptureLanguage(QStringLiteral("de-AT"))), QStringLiteral("de"));
  EXPECT_FALSE(lemmas.of(CaptureLanguage(QStringLiteral("ko-KR"))));
}

}  // namespace
}  // namespace dravin
