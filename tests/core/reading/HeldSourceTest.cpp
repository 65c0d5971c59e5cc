/*
 * Checks a folder that holds one text file per series id: which ids are accepted, how a text is
 * written, read and removed, and how the whole folder goes. An id has to pass the name check
 * before it is used as a file name, and a refused one fails without touching the disk. The tests
 * also look at the disk directly, so they do not rely on the class's own answers.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/reading/HeldSource.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// Accepted are 1 to 64 ASCII letters, digits, hyphens and underscores. With no separator or dot in
// the id, the id plus ".txt" cannot name a file outside the folder.
TEST(HeldSource, OnlyPlainSeriesIdsNameAFile) {
  struct Case {
    const char* name;
    QString id;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"a UUID", QStringLiteral("3f2a0c1e-5b7d-4c19-9e1a-2b3c4d5e6f70"), true},
      {"letters, digits, - and _", QStringLiteral("Series_01-b"), true},
      {"one character", QStringLiteral("a"), true},
      {"64 characters", QString(64, u'a'), true},
      {"65 characters", QString(65, u'a'), false},
      {"empty", QString(), false},
      {"climbing out", QStringLiteral("../x"), false},
      {"an absolute path", QStringLiteral("/etc/passwd"), false},
      {"a dot", QStringLiteral("a.b"), false},
      {"a space", QStringLiteral("a b"), false},
      {"a backslash", QStringLiteral("a\\b"), false},
      {"a letter outside ASCII", QStringLiteral("s\u00E9rie"), false},
      {"a NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(HeldSource::isSeriesID(c.id), c.accepted) << c.name;
}

class HeldSourceFiles : public ::testing::Test {
 protected:
  test::TempDir dir;
  HeldSource held{dir.path(QStringLiteral("Dravin/ReadingSources"))};
};

TEST_F(HeldSourceFiles, WritesReadsAndRemovesASeriesText) {
  // The blank line, the umlaut and a character that takes two UTF-16 units must all survive the
  // encoding.
  const QString text = QStringLiteral("Part one.\n\nPart two, \u00FCber alles \U0001F600.");
  EXPECT_FALSE(held.contains(QStringLiteral("s1")));
  // Neither folder of the path was made beforehand, so write() has to create both.
  ASSERT_TRUE(held.write(QStringLiteral("s1"), text));
  EXPECT_TRUE(QFile::exists(dir.path(QStringLiteral("Dravin/ReadingSources/s1.txt"))));
  EXPECT_TRUE(held.contains(QStringLiteral("s1")));
  EXPECT_EQ(held.read(QStringLiteral("s1")), text);
  // The new text is shorter, so a rest of the old one left in the file would show.
  ASSERT_TRUE(held.write(QStringLiteral("s1"), QStringLiteral("again")));
  EXPECT_EQ(held.read(QStringLiteral("s1")), QStringLiteral("again"));
  held.remove(QStringLiteral("s1"));
  // A missing file reads as no value, which is not the same as an empty text.
  EXPECT_FALSE(held.read(QStringLiteral("s1")));
  held.remove(QStringLiteral("s1"));  // a missing file is no fault
}

TEST_F(HeldSourceFiles, ARefusedIdTouchesNoFile) {
  // A file beside the folder that "../x" would name.
  const QString outside = dir.path(QStringLiteral("Dravin/x.txt"));
  QDir().mkpath(dir.path(QStringLiteral("Dravin")));
  QFile file(outside);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep me");
  file.close();
  EXPECT_FALSE(held.write(QStringLiteral("../x"), QStringLiteral("over")));
  EXPECT_FALSE(held.read(QStringLiteral("../x")));
  held.remove(QStringLiteral("../x"));
  // The file that this id would lead to does exist, so the answer comes from the id check and not
  // from the disk.
  EXPECT_FALSE(held.contains(QStringLiteral("../x")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArrayLiteral("keep me"));
}

TEST_F(HeldSourceFiles, RemoveAllTakesTheFolderAndOnlyIt) {
  ASSERT_TRUE(held.write(QStringLiteral("a"), QStringLiteral("one")));
  ASSERT_TRUE(held.write(QStringLiteral("b"), QStringLiteral("two")));
  QFile beside(dir.path(QStringLiteral("Dravin/Notebook.store")));
  ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
  beside.close();
  held.removeAll();
  EXPECT_FALSE(QDir(held.folder()).exists());
  EXPECT_TRUE(beside.exists());
  held.removeAll();  // no folder is no fault
  // A link in the folder's place is removed, not followed.
  const QString target = dir.path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(target));
  QFile kept(target + QStringLiteral("/kept.txt"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();
  // A link can be made here because the removeAll() before it left the path free.
  ASSERT_TRUE(QFile::link(target, held.folder()));
  held.removeAll();
  EXPECT_TRUE(kept.exists());
  // isSymLink looks at the link itself, while exists() would follow it to a target that is still
  // there.
  EXPECT_FALSE(QFileInfo(held.folder()).isSymLink());
}

}  // namespace
}  // namespace dravin
