#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/DravinApp.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "platform/store/Container.h"
#include "platform/store/Sqlite.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

QByteArray digestOf(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A notebook of many words at `path`, then one page in its middle
// overwritten: a file that opens, but whose words cannot all be read.
void writeDamagedNotebook(const QString& path) {
  qint64 pageSize = 0;
  qint64 pages = 0;
  {
    store::Container container;
    registerNotebookTypes(container);
    QString error;
    ASSERT_TRUE(container.open(path, &error)) << error.toStdString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 300; ++i) {
      container.mainContext().insert(std::make_shared<Word>(QStringLiteral("word%1 ").arg(i) + QString(800, QLatin1Char('w')), now));
    }
    ASSERT_TRUE(container.mainContext().save());
    pageSize = container.database().scalar("PRAGMA page_size");
    pages = container.database().scalar("PRAGMA page_count");
  }
  ASSERT_GT(pages, 50);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek((pages / 2 - 1) * pageSize));
  f.write(QByteArray(int(pageSize), '\x5a'));
}

// Opening `path` finds it damaged once its check has run beside: the check
// names the file, no save and no clean-up reaches it, and nothing is written.
void expectRefusedUntouched(const QString& path, const QByteArray& before) {
  test::Services services;
  QString error;
  std::unique_ptr<Store> store = services.openStore(path, &error);
  ASSERT_TRUE(store) << error.toStdString();
  EXPECT_EQ(store->container().checkOutcome(20000, &error), store::IntegrityCheck::Outcome::Failed);
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
  store->context().insert(std::make_shared<Word>(QStringLiteral("neu"), QDateTime::currentDateTimeUtc()));
  EXPECT_FALSE(store->context().save());
  store.reset();
  EXPECT_EQ(digestOf(path), before);
  EXPECT_TRUE(services.defaults.allKeys().isEmpty()) << "no clean-up ran on it";
}

// Its schema needs no work, so it opens at once and is checked beside.
TEST(DamagedNotebook, TheCheckBesideOpeningRefusesItNamingTheFileAndLeavesItUntouched) {
  test::TempDir dir;
  const QString path = dir.path("Dravin/Notebook.store");
  ASSERT_TRUE(QDir().mkpath(dir.path("Dravin")));
  writeDamagedNotebook(path);
  const QByteArray before = digestOf(path);
  expectRefusedUntouched(path, before);
}

// A notebook whose word row no longer matches its index entry: every page
// reads, so only a check that compares indexes with their tables sees it.
void writeNotebookWithAnIndexBehindItsRow(const QString& path) {
  qint64 pageSize = 0;
  {
    store::Container container;
    registerNotebookTypes(container);
    QString error;
    ASSERT_TRUE(container.open(path, &error)) << error.toStdString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 200; ++i)
      container.mainContext().insert(std::make_shared<Word>(QStringLiteral("Zebraword%1").arg(i, 4, 10, QLatin1Char('0')), now));
    ASSERT_TRUE(container.mainContext().save());
    pageSize = container.database().scalar("PRAGMA page_size");
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  // The lemma in the table's leaf page (type 13) only, not in the index's (type 10).
  const QByteArray lemma("Zebraword0150");
  int changed = 0;
  for (qsizetype at = bytes.indexOf(lemma); at >= 0; at = bytes.indexOf(lemma, at + 1)) {
    const qsizetype page = at / pageSize;
    const char type = bytes.at(page * pageSize + (page == 0 ? 100 : 0));
    if (type != 13) continue;
    bytes[at] = 'Y';
    ++changed;
  }
  ASSERT_EQ(changed, 1);
  ASSERT_TRUE(f.seek(0));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

TEST(DamagedNotebook, AnIndexThatDisagreesWithItsRowIsFoundAndNothingIsWritten) {
  test::TempDir dir;
  const QString path = dir.path("Dravin/Notebook.store");
  ASSERT_TRUE(QDir().mkpath(dir.path("Dravin")));
  writeNotebookWithAnIndexBehindItsRow(path);
  {
    // Every page reads: the quick check passes it.
    store::Database db;
    ASSERT_TRUE(db.open(path, nullptr));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM pragma_quick_check WHERE quick_check <> 'ok'", -1), 0);
    db.leaveFileAsIs();
  }
  expectRefusedUntouched(path, digestOf(path));
}

TEST(DamagedNotebook, TheApplicationEndsWithTheStoreMessage) {
  for (const auto write : {&writeDamagedNotebook, &writeNotebookWithAnIndexBehindItsRow}) {
    GTEST_FLAG_SET(death_test_style, "fast");
    test::TempDir dir;
    qputenv("XDG_DATA_HOME", dir.path("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path("config").toUtf8());
    const QString path = dir.path("data/Dravin/Notebook.store");
    ASSERT_TRUE(QDir().mkpath(dir.path("data/Dravin")));
    write(path);
    const QByteArray before = digestOf(path);
    // In the child only: the application's own folders, here under the test's.
    auto start = [&] {
      QStandardPaths::setTestModeEnabled(false);
      if (Store::defaultPath() != path) std::_Exit(2);
      int status = 0;
      {
        DravinApp application;
        status = application.run();
      }
      std::exit(status);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(EXIT_FAILURE), "store: .*Notebook\\.store is damaged");
    EXPECT_EQ(digestOf(path), before);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace dravin
