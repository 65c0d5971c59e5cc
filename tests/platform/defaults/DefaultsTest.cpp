#include "platform/defaults/Defaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace dravin {
namespace {

TEST(Defaults, EveryTypeRoundTripsThroughTheFile) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  const QDateTime when = QDateTime::fromString(QStringLiteral("2026-03-01T09:00:00.123Z"), Qt::ISODateWithMs);
  {
    Defaults d(path);
    d.setText("dravin.captureLanguage", QStringLiteral("de-DE"));
    d.setInteger("dravin.streak.days", 9007199254740993LL);  // past 2^53
    d.setReal("v2.ratio", 0.25);
    d.setBoolean("dravin.mac.launchedBefore", true);
    d.setBytes("dravin.shortcut", QByteArray("\x00\x01{}", 4));
    d.setDate("dravin.streak.last", when);
    d.setTextList("dravin.streak.studyDays", {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02")});
    d.setDateList("dravin.streak.frozenDays", {when, when.addDays(-3)});
  }
  Defaults d(path);
  EXPECT_EQ(d.text("dravin.captureLanguage"), QStringLiteral("de-DE"));
  EXPECT_EQ(d.integer("dravin.streak.days"), 9007199254740993LL);
  EXPECT_EQ(d.real("v2.ratio"), 0.25);
  EXPECT_EQ(d.boolean("dravin.mac.launchedBefore"), true);
  EXPECT_EQ(d.bytes("dravin.shortcut"), QByteArray("\x00\x01{}", 4));
  EXPECT_EQ(d.date("dravin.streak.last"), when);
  EXPECT_EQ(d.textList("dravin.streak.studyDays"), (QStringList{"2026-03-01", "2026-03-02"}));
  EXPECT_EQ(d.dateList("dravin.streak.frozenDays"), (QList<QDateTime>{when, when.addDays(-3)}));
  EXPECT_EQ(d.allKeys().size(), 8);
}

TEST(Defaults, AValueOfAnotherTypeReadsAsAbsent) {
  Defaults d;
  d.setInteger("k", 3);
  EXPECT_FALSE(d.text("k"));
  EXPECT_FALSE(d.real("k"));
  EXPECT_FALSE(d.boolean("k"));
  EXPECT_EQ(d.integer("k"), 3);
  d.setText("k", QStringLiteral("3"));
  EXPECT_FALSE(d.integer("k"));
}

TEST(Defaults, ChangeSignalNamesTheKeyAndSkipsNoOps) {
  Defaults d;
  QSignalSpy spy(&d, &Defaults::changed);
  d.setBoolean("a", true);
  d.setBoolean("a", true);  // same value: no signal
  d.setBoolean("a", false);
  d.remove("a");
  d.remove("a");  // already gone: no signal
  ASSERT_EQ(spy.count(), 3);
  for (const auto& args : spy) EXPECT_EQ(args.at(0).toString(), QStringLiteral("a"));
  EXPECT_FALSE(d.contains("a"));
}

TEST(Defaults, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"dravin.x\": {\"type\": \"text\", \"value\": ");  // cut short
  }
  Defaults d(path);
  EXPECT_TRUE(d.allKeys().isEmpty());
  const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(dir.path(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll().startsWith("{\"dravin.x\""));  // nothing lost

  d.setText("dravin.x", QStringLiteral("again"));
  EXPECT_EQ(Defaults(path).text("dravin.x"), QStringLiteral("again"));
}

TEST(Defaults, AMalformedEntryIsSkippedAndTheRestKept) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"good":{"type":"boolean","value":true},"bad":{"type":"date","value":"yesterday"},)"
            R"("odd":{"type":"colour","value":1},)"
            R"("days":{"type":"dateList","value":["2026-03-01T00:00:00.000Z","soon"]}})");
  }
  Defaults d(path);
  EXPECT_EQ(d.allKeys(), QStringList{"good"});
}

}  // namespace
}  // namespace dravin
