#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/store/Container.h"
#include "support/TempDir.h"

namespace dravin::store {
namespace {

// A record that fills a good part of a page, so that a few hundred of them
// grow the write-ahead log past the size at which it is copied into the file.
class Leaf : public Record {
 public:
  static constexpr const char* kEntityName = "Leaf";
  qint64 number = 0;
  QByteArray ink;
  static void describe(Entity<Leaf>& e) { e.field("number", &Leaf::number).field("ink", &Leaf::ink); }
};

// More pages of log than one checkpoint waits for (a thousand pages of 4 KiB).
constexpr int kLeavesPastThreshold = 1'400;

std::unique_ptr<Container> openBook(const QString& path) {
  auto c = std::make_unique<Container>();
  c->registerType<Leaf>();
  QString error;
  EXPECT_TRUE(c->open(path, &error)) << error.toStdString();
  EXPECT_TRUE(c->checkOutcome(60000) == dravin::store::IntegrityCheck::Outcome::Passed);
  return c;
}

QByteArray inkFor(qint64 number) { return QByteArray(3'000, char('a' + number % 26)); }

// Writes `count` leaves numbered from `first`, `perSave` to a save.
void writeLeaves(Container& c, qint64 first, int count, int perSave) {
  auto& ctx = c.mainContext();
  for (int i = 0; i < count; ++i) {
    auto leaf = ctx.create<Leaf>();
    leaf.edit()->number = first + i;
    leaf.edit()->ink = inkFor(leaf->number);
    if ((i + 1) % perSave == 0 || i + 1 == count) {
      ASSERT_TRUE(ctx.save());
    }
  }
}

struct Contents {
  qint64 count = -1;
  qint64 numbers = -1;  // the sum of the numbers
  qint64 wrongInk = -1;
  QString check;
};

// What a separate connection reads from `path`.
Contents readBack(const QString& path) {
  Database db;
  QString error;
  if (!db.open(path, &error)) return {};
  Contents out;
  out.count = db.scalar("SELECT COUNT(*) FROM \"Leaf\"", -1);
  out.numbers = db.scalar("SELECT COALESCE(SUM(\"number\"), 0) FROM \"Leaf\"", -1);
  out.wrongInk = db.scalar("SELECT COUNT(*) FROM \"Leaf\" WHERE length(\"ink\") != 3000 OR "
                           "substr(hex(\"ink\"), 1, 2) != printf('%02X', 97 + \"number\" % 26)",
                           -1);
  Statement* check = db.prepare("PRAGMA integrity_check");
  if (check != nullptr && check->step()) out.check = std::get<QString>(check->column(0));
  return out;
}

// The database file alone, as a connection that never sees the log reads it.
Contents readFileWithoutLog(const QString& path, const QString& copy) {
  QFile::remove(copy);
  EXPECT_TRUE(QFile::copy(path, copy));
  EXPECT_FALSE(QFileInfo::exists(copy + "-wal"));
  return readBack(copy);
}

qint64 sumOfNumbers(qint64 count) { return count * (count - 1) / 2; }

TEST(StoreCheckpoints, TheLogIsCopiedIntoTheFileOffTheSavesAndStartsOver) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  auto c = openBook(path);

  // Below the threshold the rows stay in the log: saves copy nothing themselves.
  writeLeaves(*c, 0, 50, 50);
  c->checkpointer().waitUntilIdle();
  EXPECT_EQ(c->checkpointer().completed(), 0);
  EXPECT_LE(readFileWithoutLog(path, dir.path("copy0.store")).count, 0) << "no rows, not even their table";

  // One save past it: the store's checkpointer copies all of it into the file.
  writeLeaves(*c, 50, kLeavesPastThreshold, kLeavesPastThreshold);
  c->checkpointer().waitUntilIdle();
  EXPECT_GE(c->checkpointer().completed(), 1);
  const Contents copied = readFileWithoutLog(path, dir.path("copy1.store"));
  EXPECT_EQ(copied.check, QStringLiteral("ok"));
  EXPECT_EQ(copied.count, 50 + kLeavesPastThreshold);
  EXPECT_EQ(copied.numbers, sumOfNumbers(50 + kLeavesPastThreshold));
  EXPECT_EQ(copied.wrongInk, 0);

  // The log is written again from its start, not appended to, and the
  // file is cut back to the size a log that starts over keeps (4 MiB).
  const qint64 logSize = QFileInfo(path + "-wal").size();
  ASSERT_GT(logSize, 4 * 1024 * 1024);
  writeLeaves(*c, 50 + kLeavesPastThreshold, 200, 20);
  EXPECT_EQ(QFileInfo(path + "-wal").size(), 4 * 1024 * 1024);
}

TEST(StoreCheckpoints, EveryRowIsThereAfterCloseEvenWhenACheckpointIsUnderWay) {
  struct Case {
    const char* name;
    int perSave;
    bool waitForCheckpoints;
  };
  // Closing right after the saves meets a checkpoint that is still copying.
  constexpr Case kCases[] = {
      {"close during a checkpoint", 400, false},
      {"close after the checkpoints", 400, true},
      {"many small saves", 7, false},
  };
  constexpr int kLeaves = 3 * kLeavesPastThreshold;
  for (const auto& testCase : kCases) {
    SCOPED_TRACE(testCase.name);
    test::TempDir dir;
    const QString path = dir.path("t.store");
    {
      auto c = openBook(path);
      writeLeaves(*c, 0, kLeaves, testCase.perSave);
      if (testCase.waitForCheckpoints) c->checkpointer().waitUntilIdle();
    }
    // The last close copied the rest and removed the log.
    EXPECT_FALSE(QFileInfo::exists(path + "-wal"));
    const Contents file = readFileWithoutLog(path, dir.path("copy.store"));
    EXPECT_EQ(file.check, QStringLiteral("ok"));
    EXPECT_EQ(file.count, kLeaves);
    EXPECT_EQ(file.numbers, sumOfNumbers(kLeaves));
    EXPECT_EQ(file.wrongInk, 0);

    auto again = openBook(path);
    EXPECT_EQ(again->mainContext().count(Fetch<Leaf>()), kLeaves);
  }
}

TEST(StoreCheckpoints, AReaderHeldOpenNeitherBlocksSavesNorLosesRows) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  auto c = openBook(path);
  writeLeaves(*c, 0, 10, 10);

  Database reader;
  QString error;
  ASSERT_TRUE(reader.open(path, &error)) << error.toStdString();
  ASSERT_TRUE(reader.exec("BEGIN"));
  ASSERT_EQ(reader.scalar("SELECT COUNT(*) FROM \"Leaf\""), 10);

  // The checkpoints copy only what the reader does not need; saves go on.
  writeLeaves(*c, 10, 2 * kLeavesPastThreshold, 300);
  c->checkpointer().waitUntilIdle();
  EXPECT_EQ(reader.scalar("SELECT COUNT(*) FROM \"Leaf\""), 10) << "the reader keeps its snapshot";
  ASSERT_TRUE(reader.exec("COMMIT"));
  reader.close();

  // Once the reader is gone, the next save past the threshold copies everything.
  writeLeaves(*c, 10 + 2 * kLeavesPastThreshold, 1, 1);
  c->checkpointer().waitUntilIdle();
  const qint64 total = 11 + 2 * kLeavesPastThreshold;
  const Contents copied = readFileWithoutLog(path, dir.path("copy.store"));
  EXPECT_EQ(copied.count, total);
  EXPECT_EQ(copied.numbers, sumOfNumbers(total));
  EXPECT_EQ(copied.check, QStringLiteral("ok"));
}

// A burst of saves, each rewriting a few pages, comes faster than a passive
// checkpoint can copy everything before the next commit: the log must still
// start over, and be cut back once the burst is over.
TEST(StoreCheckpoints, TheLogStaysWithinItsBoundInABurstOfSaves) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  auto c = openBook(path);
  writeLeaves(*c, 0, 40, 40);
  auto& ctx = c->mainContext();
  std::vector<Ref<Leaf>> leaves = ctx.fetch(Fetch<Leaf>());
  ASSERT_EQ(leaves.size(), 40u);
  const auto logSize = [&] { return QFileInfo(path + "-wal").size(); };
  qint64 largest = 0;
  for (int save = 0; save < 3'000; ++save) {
    for (int k = 0; k < 4; ++k) leaves[size_t((save * 4 + k) % 40)].edit()->ink = inkFor(save + k + 1);
    ASSERT_TRUE(ctx.save());
    largest = std::max(largest, logSize());
  }
  // 4,000 pages of 4 KiB, and at worst twice as many while the checkpoint
  // past that bound waits for a save.
  EXPECT_LE(largest, 2 * 4'000 * (4'096 + 24) + 64 * 1024) << "the log grew to " << largest << " bytes";
  c->checkpointer().waitUntilIdle();
  leaves[0].edit()->ink = inkFor(7);
  ASSERT_TRUE(ctx.save());
  c->checkpointer().waitUntilIdle();
  EXPECT_LE(logSize(), 4 * 1024 * 1024 + 64 * 1024) << "cut back once it started over";
  EXPECT_EQ(readBack(path).check, QStringLiteral("ok"));
}

}  // namespace
}  // namespace dravin::store
