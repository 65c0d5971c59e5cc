/*
 * Checks which Hunspell dictionary answers for a language code. Each test writes .aff and .dic
 * pairs into a temporary folder, builds SpellingDictionaries over it and asks by bare code such as
 * "ms", although the files carry a region, as in "ms_MY". The one word in each dictionary tells
 * which of them was chosen.
 */
#include "platform/language/SpellingDictionaries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace dravin {
namespace {

// A folder of tiny Hunspell dictionaries, one word each.
class SpellingDictionariesTest : public ::testing::Test {
 protected:
  // An ASSERT_ failure returns from this function alone: the test is marked as failed, but its
  // body runs on.
  void add(const QString& name, const QByteArray& word) {
    ASSERT_TRUE(folder.isValid());
    QFile aff(QDir(folder.path()).filePath(name + QStringLiteral(".aff")));
    ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
    aff.write("SET UTF-8\n");
    QFile dic(QDir(folder.path()).filePath(name + QStringLiteral(".dic")));
    ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
    // A .dic file starts with its word count. Both files are flushed and closed as the QFile
    // objects leave scope, so they are complete before a test loads them.
    dic.write("1\n" + word + "\n");
  }

  QTemporaryDir folder;
};

TEST_F(SpellingDictionariesTest, ALanguageWithoutADictionaryIsServedByARelativeWrittenAlike) {
  add(QStringLiteral("id_ID"), "warna");
  const SpellingDictionaries dictionaries({folder.path()});
  const auto malay = dictionaries.forLanguage(QStringLiteral("ms"));
  ASSERT_TRUE(malay);
  EXPECT_TRUE(malay->accepts(QStringLiteral("warna")));
  // one dictionary, loaded once, for both languages
  EXPECT_EQ(malay, dictionaries.forLanguage(QStringLiteral("id")));
  // a language with no relative has none
  EXPECT_FALSE(dictionaries.forLanguage(QStringLiteral("sw")));
}

TEST_F(SpellingDictionariesTest, NorwegianIsServedByBokmal) {
  add(QStringLiteral("nn_NO"), "ikkje");
  // Both written forms are present, so "ikke" shows that "no" took this one and not nn_NO.
  add(QStringLiteral("nb_NO"), "ikke");
  const SpellingDictionaries dictionaries({folder.path()});
  const auto norwegian = dictionaries.forLanguage(QStringLiteral("no"));
  ASSERT_TRUE(norwegian);
  EXPECT_TRUE(norwegian->accepts(QStringLiteral("ikke")));
  EXPECT_EQ(norwegian, dictionaries.forLanguage(QStringLiteral("nb")));
}

TEST_F(SpellingDictionariesTest, ALanguagesOwnDictionaryComesBeforeARelatives) {
  add(QStringLiteral("id_ID"), "warna");
  add(QStringLiteral("ms_MY"), "saiz");
  const SpellingDictionaries dictionaries({folder.path()});
  const auto malay = dictionaries.forLanguage(QStringLiteral("ms"));
  ASSERT_TRUE(malay);
  EXPECT_TRUE(malay->accepts(QStringLiteral("saiz")));
  // The Indonesian word must be refused: the relative's dictionary is not merged into the
  // language's own.
  EXPECT_FALSE(malay->accepts(QStringLiteral("warna")));
}

}  // namespace
}  // namespace dravin
