#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/reading/ReadingParts.h"
#include "core/text/Graphemes.h"

namespace dravin {
namespace {

using namespace ReadingParts;

QString words(qsizetype count, const QString& word = QStringLiteral("word")) {
  QStringList out;
  for (qsizetype i = 0; i < count; ++i) out << word;
  return out.join(u' ');
}

// A sentence of exactly `length` characters ending in ". ".
QString sentence(qsizetype length) { return QString(length - 2, u'a') + QStringLiteral(". "); }

TEST(ReadingParts, WhereEachTextIsCut) {
  struct Case {
    const char* name;
    QString text;
    QList<qsizetype> lengths;  // of each part, in characters
  };
  // A paragraph break 500 characters before the part size.
  const QString paragraphs = QString(kPartSize - 500, u'a') + QStringLiteral("\n\n") + QString(kPartSize, u'b');
  // Sentences of 1000 characters: the last one that ends inside the window.
  QString sentences;
  while (sentences.size() < 3 * kPartSize) sentences += sentence(1000);
  // Words of four letters and a space: the cut falls after the last whole word.
  const QString spaced = words(4000);
  const std::vector<Case> cases = {
      {"empty", QString(), {}},
      {"white space only", QStringLiteral(" \n\t "), {}},
      {"a short text", QStringLiteral("  One part.  "), {9}},
      {"within the slack stays one part", QString(kPartSize + kSlack, u'a'), {kPartSize + kSlack}},
      {"a paragraph break near the limit", paragraphs, {kPartSize - 500, kPartSize}},
      {"a boundary exactly at the limit", QString(kPartSize, u'a') + QStringLiteral("\n") + QString(kPartSize, u'b'),
       {kPartSize, kPartSize}},
      {"sentences: the last one ending before the limit", sentences.left(kPartSize * 2 + 2500),
       {kPartSize - 1, kPartSize - 1, 2500}},
      {"words: the last whole word", spaced, {9999, 9999}},
      {"no boundary near: cut at the limit", QString(kPartSize * 2 + kSlack + 1, u'a'),
       {kPartSize, kPartSize, kSlack + 1}},
      {"a one-word text", QString(kPartSize + kSlack + 1, u'x'), {kPartSize, kSlack + 1}},
  };
  for (const Case& c : cases) {
    QList<qsizetype> lengths;
    for (const QString& part : parts(c.text)) lengths << Graphemes::count(part);
    EXPECT_EQ(lengths, c.lengths) << c.name;
  }
}

TEST(ReadingParts, APartNeverEndsInsideACharacter) {
  // Emoji of several code points and letters with combining marks, no spaces.
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString text = (family + QStringLiteral("e\u0301")).repeated(kPartSize);
  const QStringList cut = parts(text);
  ASSERT_GE(cut.size(), 2);
  EXPECT_EQ(cut.join(QString()), text);
  EXPECT_LE(Graphemes::count(cut.first()), kPartSize);
  EXPECT_GE(Graphemes::count(cut.first()), kPartSize - kNear);
  EXPECT_TRUE(cut.first().endsWith(family) || cut.first().endsWith(QStringLiteral("e\u0301")));
}

TEST(ReadingParts, CjkWithoutSpacesIsCutAtASentence) {
  // Sentences of 50 characters ending in an ideographic full stop.
  const QString sentence = QString(49, QChar(0x6587)) + QChar(0x3002);
  const QString text = sentence.repeated(500);
  const QStringList cut = parts(text);
  ASSERT_GE(cut.size(), 2);
  for (qsizetype i = 0; i + 1 < cut.size(); ++i) {
    EXPECT_TRUE(cut[i].endsWith(QChar(0x3002))) << i;
    EXPECT_LE(Graphemes::count(cut[i]), kPartSize);
    EXPECT_GE(Graphemes::count(cut[i]), kPartSize - kNear);
  }
  EXPECT_EQ(cut.join(QString()), text);
}

TEST(ReadingParts, PartsOfARealTextKeepEveryWordInOrder) {
  QFile file(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  if (!file.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no GPL-3 text on this system";
  const QString text = QString::fromUtf8(file.readAll());
  const QStringList cut = parts(text);
  ASSERT_GE(cut.size(), 3);
  const QRegularExpression space(QStringLiteral("\\s+"));
  EXPECT_EQ(cut.join(u' ').split(space, Qt::SkipEmptyParts), text.split(space, Qt::SkipEmptyParts));
  // Every cut falls at a line's end, none inside a line.
  const QList<Range> ranges = split(text);
  for (qsizetype i = 0; i + 1 < ranges.size(); ++i) {
    EXPECT_TRUE(text.mid(ranges[i].to, ranges[i + 1].from - ranges[i].to).contains(u'\n')) << i;
  }
}

}  // namespace
}  // namespace dravin
