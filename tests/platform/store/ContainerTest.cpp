/*
 * Exercises the record store end to end on real files in temporary directories: mapping records to
 * columns, fetching, saving, migrating, refusing damaged files and writing pending edits on close.
 * Most tests open a Container through openLibrary, which registers three linked record types and
 * waits for the integrity check, and then work in its main context. Many close the container and
 * open the same path again, so that what they compare comes from the file and not from objects
 * still in memory. Raw SQL and file bytes serve where the records alone could not tell the
 * difference.
 */
#include "platform/store/Container.h"

#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>

#include <algorithm>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include <QTest>

#include <gtest/gtest.h>

#include "platform/store/fake/FailingSaves.h"
#include "support/LogLines.h"
#include "support/TempDir.h"

namespace dravin::store {
namespace {

// Declared ahead because Book links to Shelf, while Shelf's description in turn names Book's link.
class Shelf;

// A record with one field of every kind, and fields that are members of a
// value it holds (as a word holds its definition and its review card).
class Book : public Record {
 public:
  // Names the table, which the raw SQL in the tests spells out, and is the name the saved signal
  // reports.
  static constexpr const char* kEntityName = "Book";
  // Its members become two columns of the book's own row, lentTo and loans; it is no record and
  // has no table.
  struct Loan {
    std::optional<QString> to;
    int times = 0;
  };
  QString title = QStringLiteral("untitled");
  std::optional<QString> subtitle;
  qint64 pages = 0;
  int edition = 1;
  double rating = 0.5;
  bool lent = false;
  // A fixed instant instead of the current time, so that a book left at its defaults can be
  // compared exactly after a reload.
  QDateTime addedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  std::optional<QDateTime> readAt;
  QByteArray cover;
  std::optional<QByteArray> scan;
  QStringList tags;
  std::optional<QStringList> authors;
  Loan loan;
  // Setting this link also moves the book between the books lists of the old and the new shelf,
  // before any save.
  ToOne<Shelf> shelf{this};
  QString colour;  // not stored: no column names it

  // Trims and lower-cases, so " Book 4 " gives "book 4". Fetches on this key have to follow edits
  // of the title that are not saved yet.
  QString titleKey() const { return title.trimmed().toLower(); }

  // Maps members to columns, whose names may differ from the members': loan.to is given by two
  // pointers, the holder and the member within it, and is stored as lentTo. The tests' SQL uses
  // the column names, so renaming one here breaks those queries. Which columns are computed or
  // indexed matters too, since the tests of unsaved edits cover both kinds as well as a plain
  // column.
  static void describe(Entity<Book>& e) {
    e.field("title", &Book::title)
        .field("subtitle", &Book::subtitle)
        .field("pages", &Book::pages)
        .field("edition", &Book::edition)
        .field("rating", &Book::rating)
        .field("lent", &Book::lent)
        .field("addedAt", &Book::addedAt)
        .field("readAt", &Book::readAt)
        .field("cover", &Book::cover)
        .field("scan", &Book::scan)
        .field("tags", &Book::tags)
        .field("authors", &Book::authors)
        .field("lentTo", &Book::loan, &Loan::to)
        .field("loans", &Book::loan, &Loan::times)
        .computed("titleKey", &Book::titleKey)
        .toOne("shelf", &Book::shelf)
        .index(&Book::titleKey)
        .index(&Book::loan, &Loan::to);
  }
};

class Note;

class Shelf : public Record {
 public:
  static constexpr const char* kEntityName = "Shelf";
  QString name;
  // The lists are the other side of the children's shelf links. What is stored is the link, a
  // column of the child's row that is null when there is no shelf. Appending here sets the child's
  // link, and setting the link puts the child in the list.
  ToMany<Book> books{this};
  ToMany<Note> notes{this};
  static void describe(Entity<Shelf>& e);
};

class Note : public Record {
 public:
  static constexpr const char* kEntityName = "Note";
  QString text;
  ToOne<Shelf> shelf{this};
  static void describe(Entity<Note>& e) { e.field("text", &Note::text).toOne("shelf", &Note::shelf); }
};

// Defined after both children because it names Book::shelf and Note::shelf, which needs the
// complete classes. The two rules differ on purpose: removing a shelf removes its books with it,
// while its notes stay and lose their link.
void Shelf::describe(Entity<Shelf>& e) {
  e.field("name", &Shelf::name)
      .toMany("books", &Shelf::books, &Book::shelf, DeleteRule::Cascade)
      .toMany("notes", &Shelf::notes, &Note::shelf, DeleteRule::Nullify);
}

// The library's types in a container not yet opened.
std::unique_ptr<Container> unopenedLibrary(SaveFault* fault = nullptr) {
  // Tests that add migrations of their own, or that expect open to fail, start from here instead
  // of from openLibrary.
  auto c = std::make_unique<Container>(fault);
  c->registerType<Shelf>();
  c->registerType<Book>();
  c->registerType<Note>();
  return c;
}

// The migrations added here change nothing and only raise the version the file is brought to:
// openLibrary(path, 3) leaves a file at version 3. A failure to open is recorded as a test
// failure, and the container is returned all the same.
std::unique_ptr<Container> openLibrary(const QString& path, int migrations = 0, SaveFault* fault = nullptr) {
  auto c = unopenedLibrary(fault);
  for (int i = 0; i < migrations; ++i) c->addMigration([](Database&, QString*) { return true; });
  QString error;
  EXPECT_TRUE(c->open(path, &error)) << error.toStdString();
  // What the tests save is written once the file's check has passed.
  EXPECT_TRUE(c->checkOutcome(60000) == dravin::store::IntegrityCheck::Outcome::Passed);
  return c;
}

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Saves one book full of awkward values and one left at its defaults, closes the container and
// reads both through a second one. The comparison therefore goes through the columns and not
// through the objects created first.
TEST(StoreEngine, EveryFieldKindRoundTrips) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  const QDateTime read = QDateTime::fromString(QStringLiteral("2026-03-01T09:00:00.123Z"), Qt::ISODateWithMs);
  {
    auto c = openLibrary(path);
    c->mainContext().create<Book>().edit([&](Book& b) {
      b.title = QStringLiteral("Der Prozeß");
      b.subtitle = QStringLiteral("Roman");
      // This is 2^53 + 1, the first whole number a double cannot hold. A column that passed
      // through floating point would come back ending in 992.
      b.pages = 9'007'199'254'740'993LL;
      b.edition = -3;
      // As a double this is 0.30000000000000004. The exact comparison after the reload fails if
      // digits are lost on the way.
      b.rating = 0.1 + 0.2;
      b.lent = true;
      b.readAt = read;
      // The explicit length keeps the leading zero byte; without it the array would end there and
      // be empty.
      b.cover = QByteArray("\x00\xff\x01", 3);
      // Empty is not absent: scan must come back holding a value, while the second book's scan
      // must come back without one. The empty authors list checks the same for lists.
      b.scan = QByteArray();
      // The items hold a comma, nothing at all and quotes, which would catch a list stored as text
      // and split at commas. The null string is compared with an empty one after the reload; Qt
      // counts the two as equal.
      b.tags = {QStringLiteral("a,b"), QString(), QStringLiteral("\"quoted\"")};
      b.authors = QStringList{};
      b.loan = {QStringLiteral("Ana"), 4};
    });
    auto defaults = c->mainContext().create<Book>();
    ASSERT_TRUE(c->mainContext().save());
  }
  auto c = openLibrary(path);
  // The filled book was created first and has the lower row id, so this order puts it at 0 and the
  // default one at 1.
  auto books = c->mainContext().fetch(Fetch<Book>().orderBy(&Book::persistentId));
  ASSERT_EQ(books.size(), 2u);
  const auto& b = books[0];
  EXPECT_EQ(b->title, QStringLiteral("Der Prozeß"));
  EXPECT_EQ(b->subtitle, QStringLiteral("Roman"));
  EXPECT_EQ(b->pages, 9'007'199'254'740'993LL);
  EXPECT_EQ(b->edition, -3);
  EXPECT_EQ(b->rating, 0.1 + 0.2);
  EXPECT_TRUE(b->lent);
  EXPECT_EQ(b->readAt, read);
  EXPECT_EQ(b->cover, QByteArray("\x00\xff\x01", 3));
  EXPECT_TRUE(b->scan.has_value());
  EXPECT_EQ(b->tags, (QStringList{"a,b", "", "\"quoted\""}));
  ASSERT_TRUE(b->authors.has_value());
  EXPECT_TRUE(b->authors->isEmpty());
  EXPECT_EQ(b->loan.to, QStringLiteral("Ana"));
  EXPECT_EQ(b->loan.times, 4);

  const auto& d = books[1];  // defaults come back as defaults, absent as absent
  EXPECT_EQ(d->title, QStringLiteral("untitled"));
  EXPECT_FALSE(d->subtitle);
  EXPECT_FALSE(d->readAt);
  EXPECT_FALSE(d->scan);
  EXPECT_FALSE(d->authors);
  EXPECT_FALSE(d->loan.to);
  EXPECT_EQ(d->addedAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
  EXPECT_EQ(d->rating, 0.5);
}

// A row has one object within a context: a lookup by id and a fetch both give the record already
// held, not a second one read from the file. The unsaved title proves it, since only the object in
// memory has it.
TEST(StoreEngine, OneObjectPerRow) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto b = ctx.create<Book>();
  ASSERT_TRUE(ctx.save());
  const qint64 id = b->persistentId();
  EXPECT_EQ(ctx.object<Book>(id), b);
  EXPECT_EQ(ctx.first(Fetch<Book>()), b);
  b.edit()->title = QStringLiteral("changed, not saved");
  EXPECT_EQ(ctx.object<Book>(id)->title, QStringLiteral("changed, not saved"));
}

// Runs a table of fetches over saved rows, then repeats some with a new, an edited and a removed
// record that the file does not know of yet.
TEST(StoreEngine, FetchesMatchSortAndPageSavedAndUnsavedRecords) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 10; ++i) {
    ctx.create<Book>().edit([&](Book& b) {
      // The books have 0, 10, up to 90 pages, and every second one is lent. The spaces and the
      // capital let the computed key show that it matches the trimmed, lower-cased title.
      b.title = QStringLiteral(" Book %1 ").arg(i);
      b.pages = i * 10;
      b.lent = i % 2 == 0;
    });
  }
  ASSERT_TRUE(ctx.save());

  struct Case {
    const char* name;
    Fetch<Book> fetch;
    std::vector<qint64> pages;
  };
  // The limit counts what passes the filter, also when the filter runs in memory: the multiples of
  // 30 are 0, 30, 60 and 90, and a limit of 3 leaves 0, 30, 60. Applied before the filter, it
  // would leave only 0. An empty list of values matches nothing rather than everything.
  std::vector<Case> cases = {
      {"greater, descending",
       Fetch<Book>().where(&Book::pages, Op::Greater, qint64(60)).orderBy(&Book::pages, Order::Descending),
       {90, 80, 70}},
      {"boolean and limit", Fetch<Book>().where(&Book::lent, Op::Equal, true).orderBy(&Book::pages).limit(2), {0, 20}},
      {"offset", Fetch<Book>().orderBy(&Book::pages).offset(8), {80, 90}},
      {"in list", Fetch<Book>().whereIn(&Book::pages, {qint64(30), qint64(50), qint64(999)}).orderBy(&Book::pages),
       {30, 50}},
      {"computed key", Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("book 4")), {40}},
      {"empty in list", Fetch<Book>().whereIn(&Book::pages, {}), {}},
      {"in-memory filter then limit",
       Fetch<Book>().matching([](const Book& b) { return b.pages % 30 == 0; }).orderBy(&Book::pages).limit(3),
       {0, 30, 60}},
      {"a member that is no column gives nothing", Fetch<Book>().where(&Book::colour, Op::Equal, QStringLiteral("red")),
       {}},
  };
  auto pagesOf = [&](const Fetch<Book>& f) {
    std::vector<qint64> out;
    for (const auto& b : ctx.fetch(f)) out.push_back(b->pages);
    return out;
  };
  for (const auto& tc : cases) EXPECT_EQ(pagesOf(tc.fetch), tc.pages) << tc.name;

  // Unsaved changes take part: a new record, an edited one, a deleted one.
  auto fresh = ctx.create<Book>();
  // Until the save the file still has 80 and 90 and no 65. In memory 90 becomes 5 and 80 is
  // removed, so above 60 remain 70 and 65, and the lowest three are 0, 5 and 10.
  fresh.edit()->pages = 65;
  ctx.first(Fetch<Book>().where(&Book::pages, Op::Equal, qint64(90))).edit()->pages = 5;
  ctx.remove(ctx.first(Fetch<Book>().where(&Book::pages, Op::Equal, qint64(80))));
  EXPECT_EQ(
      pagesOf(Fetch<Book>().where(&Book::pages, Op::Greater, qint64(60)).orderBy(&Book::pages, Order::Descending)),
      (std::vector<qint64>{70, 65}));
  EXPECT_EQ(pagesOf(Fetch<Book>().orderBy(&Book::pages).limit(3)), (std::vector<qint64>{0, 5, 10}));
  // Ten saved, one added and one removed make ten.
  EXPECT_EQ(ctx.count(Fetch<Book>()), 10);
  ASSERT_TRUE(ctx.save());
  // The book with 0 pages and the one changed from 90 to 5.
  EXPECT_EQ(ctx.count(Fetch<Book>().where(&Book::pages, Op::Less, qint64(10))), 2);
}

// Removes a shelf that holds three books and a note, after a reopen so that its lists come from
// the file. The books go with it, the note stays without a link, and the book on the other shelf
// is not touched.
TEST(StoreEngine, CascadeDeletesOwnedRecordsAndNullifiesOthers) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    auto c = openLibrary(path);
    auto& ctx = c->mainContext();
    auto shelf = ctx.create<Shelf>();
    shelf.edit()->name = QStringLiteral("kitchen");
    for (int i = 0; i < 3; ++i) {
      auto b = std::make_shared<Book>();
      b->pages = i;
      shelf.edit()->books.append(b);  // joins the context through the shelf
    }
    auto note = std::make_shared<Note>();
    // Setting the link from the child's side is enough: the shelf's list counts the note at once,
    // and the save writes the note although nothing inserted it.
    note->shelf.set(shelf);
    EXPECT_EQ(shelf->notes.size(), 1u);
    auto other = ctx.create<Shelf>();
    auto kept = std::make_shared<Book>();
    other.edit()->books.append(kept);
    ASSERT_TRUE(ctx.save());
  }
  auto c = openLibrary(path);
  auto& ctx = c->mainContext();
  auto shelf = ctx.first(Fetch<Shelf>().where(&Shelf::name, Op::Equal, QStringLiteral("kitchen")));
  ASSERT_TRUE(shelf);
  // Taken before the removal, since these Refs keep the three objects alive to be asked isDeleted
  // afterwards.
  auto books = shelf->books.all();  // loaded from the file
  ASSERT_EQ(books.size(), 3u);
  EXPECT_EQ(books[2]->shelf.get(), shelf);
  auto note = ctx.first(Fetch<Note>());
  ctx.remove(shelf);
  for (const auto& b : books) EXPECT_TRUE(b->isDeleted());  // still valid objects
  EXPECT_FALSE(note->shelf);
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(ctx.count(Fetch<Book>()), 1);
  EXPECT_EQ(ctx.count(Fetch<Note>()), 1);
  // Asks the file itself, because a fetch would also see changes that are only in memory.
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Book\""), 1);
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Note\" WHERE \"shelf\" IS NULL"), 1);
}

// Records that never reached the file and are removed before a save leave
// no row behind: alone, and with the unsaved children their removal takes.
TEST(StoreEngine, ARecordInsertedAndRemovedBeforeASaveIsNeverWritten) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto alone = ctx.create<Book>();
  alone.edit()->title = QStringLiteral("alone");
  auto shelf = ctx.create<Shelf>();
  auto child = std::make_shared<Book>();
  shelf.edit()->books.append(child);
  auto kept = ctx.create<Book>();
  kept.edit()->title = QStringLiteral("kept");
  ctx.remove(alone);
  // Removing the unsaved shelf takes its unsaved child along, so of the three books only the kept
  // one is left to write.
  ctx.remove(shelf);
  EXPECT_TRUE(alone->isDeleted());
  EXPECT_EQ(ctx.count(Fetch<Book>()), 1) << "unsaved fetches leave them out";
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Book\""), 1);
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Shelf\""), 0);
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Book\" WHERE \"title\" = 'kept'"), 1);
  EXPECT_EQ(ctx.count(Fetch<Book>()), 1);
}

TEST(StoreEngine, MovingAChildUpdatesBothLists) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto a = ctx.create<Shelf>();
  auto b = ctx.create<Shelf>();
  auto book = std::make_shared<Book>();
  a.edit()->books.append(book);
  ASSERT_TRUE(ctx.save());
  // A plain shared pointer gives a record that can be changed without an edit. The move must still
  // reach both lists at once, and the save must write it, or the fetch by the new owner finds
  // nothing.
  book->shelf.set(b);
  EXPECT_TRUE(a->books.empty());
  EXPECT_EQ(b->books.size(), 1u);
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(ctx.count(Fetch<Book>().whereRelated(&Book::shelf, b)), 1);
}

TEST(StoreEngine, ChildrenMovedAwayInTheSameSaveSurviveTheirOldOwnersDeletion) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    auto c = openLibrary(path);
    auto& ctx = c->mainContext();
    auto a = ctx.create<Shelf>();
    auto b = ctx.create<Shelf>();
    a.edit()->books.append(std::make_shared<Book>());
    a.edit()->books.append(std::make_shared<Book>());
    ASSERT_TRUE(ctx.save());
    // The order matters: the books are relinked first, so the removal finds nothing left to
    // cascade to. The file links both rows to the old shelf until the save, so a cascade that went
    // by the file would delete them.
    for (auto& book : a->books.all()) book.edit()->shelf.set(b);
    ctx.remove(a);
    ASSERT_TRUE(ctx.save());
  }
  auto c = openLibrary(path);
  EXPECT_EQ(c->mainContext().count(Fetch<Book>()), 2);
  // One shelf is left, so the first one found is the new owner.
  EXPECT_EQ(c->mainContext().first(Fetch<Shelf>())->books.size(), 2u);
}

TEST(StoreEngine, AFailedSaveLeavesTheFileAsItWasAndKeepsChangesForTheRetry) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  FailingSaves faults;
  auto c = openLibrary(path, 0, &faults);
  auto& ctx = c->mainContext();
  auto shelf = ctx.create<Shelf>();
  shelf.edit()->name = QStringLiteral("before");
  ASSERT_TRUE(ctx.save());
  // Copies the log into the file and empties it, which gives both a settled state to compare with
  // after the failure.
  ASSERT_TRUE(c->database().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
  const QByteArray before = fileBytes(path);
  const QByteArray walBefore = fileBytes(path + "-wal");

  QSignalSpy spy(&ctx, &Context::saved);
  shelf.edit()->name = QStringLiteral("after");
  auto book = std::make_shared<Book>();
  shelf.edit()->books.append(book);
  // The failure is used up by one save, so the retry further down runs on the same context without
  // it.
  faults.failNext(1);
  EXPECT_FALSE(ctx.save());
  // A write that got partway would show in the file or in its log, so both are compared. The
  // signal must stay silent and the changes must stay pending for the retry.
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(fileBytes(path + "-wal"), walBefore);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(ctx.hasChanges());

  EXPECT_TRUE(ctx.save());
  ASSERT_EQ(spy.count(), 1);
  // The retry reports the entity of the renamed shelf and that of the new book, so neither change
  // was dropped by the failure.
  EXPECT_EQ(spy.at(0).at(0).toStringList(), (QStringList{"Shelf", "Book"}));
  // Closed before the reopen, so that the second container reads what the retry left in the file.
  c.reset();
  auto again = openLibrary(path);
  auto s = again->mainContext().first(Fetch<Shelf>());
  EXPECT_EQ(s->name, QStringLiteral("after"));
  EXPECT_EQ(s->books.size(), 1u);
}

TEST(StoreEngine, RecordsNobodyHoldsAreReleasedAndReloaded) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  qint64 id = 0;
  {
    auto b = ctx.create<Book>();
    b.edit()->title = QStringLiteral("kept in the file");
    // A new record has its id before it is saved, and the save keeps it: the lookups below use
    // this number.
    id = b->persistentId();
    ASSERT_TRUE(ctx.save());
  }
  WeakRef<Book> weak = ctx.object<Book>(id);
  ASSERT_TRUE(ctx.save());  // nothing to write; the object stays until a save releases it
  auto b = ctx.object<Book>(id);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, QStringLiteral("kept in the file"));
}

TEST(StoreEngine, MigrationsRunInOrderAndAddedColumnsGetTheirDefault) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    // An older file: a table without most of the columns.
    Database db;
    // Made with plain SQL, so the file's user_version is still 0 and the table has no columns but
    // id and title.
    ASSERT_TRUE(db.open(path, nullptr));
    ASSERT_TRUE(db.exec("CREATE TABLE \"Book\" (\"id\" INTEGER PRIMARY KEY, \"title\" TEXT)"));
    ASSERT_TRUE(db.exec("INSERT INTO \"Book\" (\"id\", \"title\") VALUES (7, 'old')"));
  }
  std::vector<int> ran;
  auto c = unopenedLibrary();
  c->addMigration([&](Database& db, QString*) {
    ran.push_back(1);
    // The old table has no pages column, so this succeeds only because missing columns are added
    // before the migrations run.
    return db.exec("UPDATE \"Book\" SET \"pages\" = 100");
  });
  c->addMigration([&](Database&, QString*) {
    ran.push_back(2);
    return true;
  });
  QString error;
  ASSERT_TRUE(c->open(path, &error)) << error.toStdString();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The file records how many migrations it has been through, here 2.
  EXPECT_EQ(c->database().scalar("PRAGMA user_version"), 2);
  auto b = c->mainContext().object<Book>(7);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, QStringLiteral("old"));
  EXPECT_EQ(b->pages, 100);
  // For a row that was there before its column, the member's initial value is filled in, here 0.5.
  EXPECT_EQ(b->rating, 0.5);
  // The highest row id in the file is 7, so the next one is 8. Numbering by the count of rows
  // would give 2.
  EXPECT_EQ(c->mainContext().create<Book>()->persistentId(), 8);
}

// The file is left at version 3, while the second container knows of a single migration. It must
// refuse to open and say why, instead of working on a layout that is ahead of it.
TEST(StoreEngine, AFileFromANewerVersionIsRefused) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  { openLibrary(path, 3); }
  auto c = unopenedLibrary();
  c->addMigration([](Database&, QString*) { return true; });
  QString error;
  EXPECT_FALSE(c->open(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("newer version"))) << error.toStdString();
}

TEST(StoreEngine, AFileThatIsNotAStoreIsRefusedWithItsReason) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A full page of one letter, without the header that SQLite expects at the start of a
    // database.
    f.write(QByteArray(4096, 'x'));
  }
  auto c = unopenedLibrary();
  QString error;
  EXPECT_FALSE(c->open(path, &error));
  EXPECT_FALSE(error.isEmpty());
}

// Overwrites one page of the file with bytes that are no b-tree page.
void damagePage(const QString& path, qint64 page, qint64 pageSize) {
  // SQLite numbers pages from 1, so page 10 of 4,096 bytes starts at 9 * 4,096 = 36,864. The
  // callers close the container first, since a page held in the log would hide the damage.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek((page - 1) * pageSize));
  f.write(QByteArray(int(pageSize), '\x5a'));
}

TEST(StoreEngine, ADamagedFileIsRefusedAndLeftExactlyAsItWas) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  qint64 pageSize = 0;
  qint64 pages = 0;
  {
    auto c = openLibrary(path);
    auto shelf = std::make_shared<Shelf>();
    c->mainContext().insert(shelf);
    for (int i = 0; i < 300; ++i) {
      auto book = std::make_shared<Book>();
      // More than 900 characters a title take the file past 100 pages, as asserted once it is
      // closed. Its middle then lies far from the schema at the start, which has to stay readable
      // for the second case to open.
      book->title = QStringLiteral("Book %1 ").arg(i) + QString(900, QLatin1Char('t'));
      c->mainContext().insert(book);
      book->shelf.set(shelf);
    }
    ASSERT_TRUE(c->mainContext().save());
    pageSize = c->database().scalar("PRAGMA page_size");
    pages = c->database().scalar("PRAGMA page_count");
  }
  ASSERT_GT(pages, 100);
  // A page in the middle: a leaf of the books that opening alone never reads.
  damagePage(path, pages / 2, pageSize);
  // Taken after the damage and compared at the end of every attempt: neither the refusal, the
  // check nor the blocked save may change the file.
  const QByteArray damaged = fileBytes(path);

  // A file whose schema needs work is checked before opening writes it; one
  // that needs none opens, and is checked beside, every save waiting.
  struct Case {
    const char* name;
    int migrations;
    bool opens;
  };
  // With one migration the file at version 0 needs work, so open itself finds the damage and
  // fails. With none it opens, and the failure comes through checkOutcome. The second attempt
  // shows that the first left nothing behind that changes the answer.
  for (const Case& c : {Case{"schema to upgrade", 1, false}, Case{"schema as it is", 0, true}}) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(std::string(c.name) + ", attempt " + std::to_string(attempt));
      auto container = unopenedLibrary();
      for (int i = 0; i < c.migrations; ++i) container->addMigration([](Database&, QString*) { return true; });
      QString error;
      ASSERT_EQ(container->open(path, &error), c.opens) << error.toStdString();
      if (c.opens) {
        QStringList told;
        container->setOnDamaged([&](const QString& why) { told << why; });
        EXPECT_EQ(container->checkOutcome(20000, &error), IntegrityCheck::Outcome::Failed);
        auto book = std::make_shared<Book>();
        book->title = QStringLiteral("Written over");
        container->mainContext().insert(book);
        // The failed check holds the save back and lastError gives the reason, so no new row goes
        // into a file known to be damaged.
        EXPECT_FALSE(container->mainContext().save());
        EXPECT_TRUE(container->mainContext().lastError().contains(QStringLiteral("damaged")));
        // The callback may come only when events are processed, which qWaitFor does while it
        // waits. It must come once, with the same text that checkOutcome gave.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
        EXPECT_EQ(told, QStringList{error});
        // The inserted book is still pending here. Closing would normally write it, and the byte
        // comparison below shows that it does not for a damaged file.
        container->close();
      } else {
        EXPECT_FALSE(container->isOpen());
      }
      EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
      EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
      EXPECT_EQ(fileBytes(path), damaged) << "not one byte of the file was written";
    }
  }
}


TEST(StoreEngine, AFileInRollbackJournalModeThatIsDamagedKeepsItsJournalMode) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  qint64 pageSize = 0;
  {
    auto c = openLibrary(path);
    for (int i = 0; i < 100; ++i) {
      auto book = std::make_shared<Book>();
      book->title = QString(900, QLatin1Char('t'));
      c->mainContext().insert(book);
    }
    ASSERT_TRUE(c->mainContext().save());
    pageSize = c->database().scalar("PRAGMA page_size");
  }
  {
    // Left WAL mode by the file's only connection.
    Database db;
    ASSERT_TRUE(db.open(path, nullptr));
    // The header of the database records this mode. A container that switched the file back to
    // write-ahead logging before it found the damage would alter those header bytes.
    ASSERT_TRUE(db.exec("PRAGMA journal_mode = DELETE"));
  }
  damagePage(path, 10, pageSize);
  const QByteArray damaged = fileBytes(path);
  QString error;
  // No migration is due, and yet open refuses at once, where the damaged file that was otherwise
  // up to date opened and was checked beside.
  EXPECT_FALSE(unopenedLibrary()->open(path, &error));
  EXPECT_EQ(fileBytes(path), damaged) << "the header still names the journal mode it had";
}

TEST(StoreEngine, ANewFileAndAHealthyFilePassTheCheck) {
  test::TempDir dir;
  const QString path = dir.path("fresh/t.store");
  { openLibrary(path); }
  // The first opening made the file and closed it right away, so this one meets it as an existing
  // store.
  auto again = openLibrary(path);
  EXPECT_TRUE(again->isOpen());
  EXPECT_EQ(again->checkOutcome(20000), IntegrityCheck::Outcome::Passed);
  auto book = std::make_shared<Book>();
  again->mainContext().insert(book);
  EXPECT_TRUE(again->mainContext().save());
}

// Everything a save writes of a book, as the file would hold it.
QString stored(const Book& b) {
  // Puts the stored columns into one text, so that books from two containers compare by value;
  // colour is left out because it has no column. Optional members carry a prefix when set and are
  // a dash when absent: an empty subtitle gives "s:" and a missing one "-". Seventeen significant
  // digits are enough to tell any two doubles apart. A column added to describe needs a place here
  // to be compared.
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|%14|%15")
      .arg(b.title, b.subtitle ? QStringLiteral("s:") + *b.subtitle : QStringLiteral("-"))
      .arg(b.pages)
      .arg(b.edition)
      .arg(b.rating, 0, 'g', 17)
      .arg(b.lent)
      .arg(b.addedAt.toMSecsSinceEpoch())
      .arg(b.readAt ? QString::number(b.readAt->toMSecsSinceEpoch()) : QStringLiteral("-"))
      .arg(QString::fromLatin1(b.cover.toHex()))
      .arg(b.scan ? QStringLiteral("s:") + QString::fromLatin1(b.scan->toHex()) : QStringLiteral("-"))
      .arg(b.tags.join(u'\x1f'))
      .arg(b.authors ? QStringLiteral("a:") + b.authors->join(u'\x1f') : QStringLiteral("-"))
      .arg(b.loan.to ? QStringLiteral("l:") + *b.loan.to : QStringLiteral("-"))
      .arg(b.loan.times)
      .arg(b.shelf.targetId());
}

// Each case changes one saved book within one edit, and writes says whether that must count as a
// change. An edit that ends at equal values leaves the context without changes and sends no saved
// signal, though save still returns true. Either way the book read back from the file must equal
// the one in memory.
TEST(StoreEngine, EveryEditOfAHeldRecordIsSavedAndAnEditToTheSameValueWritesNothing) {
  struct Case {
    const char* name;
    std::function<void(Book&, const Ref<Shelf>& other)> edit;
    bool writes;
  };
  const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
  // The cases that write nothing would fail if values were compared by identity or by form: a deep
  // copy of the title, or the same instant in another time zone, equals what is stored. Absent and
  // empty do differ, so an empty list or empty bytes in place of nothing is written.
  const std::vector<Case> cases = {
      {"a text", [](Book& b, auto&) { b.title = QStringLiteral("other"); }, true},
      {"a text changed in place", [](Book& b, auto&) { b.title[0] = u'U'; }, true},
      {"an absent text set", [](Book& b, auto&) { b.subtitle = QStringLiteral("x"); }, true},
      {"a whole number", [](Book& b, auto&) { b.pages = 7; }, true},
      {"a small number", [](Book& b, auto&) { b.edition = 2; }, true},
      {"a real", [](Book& b, auto&) { b.rating = 0.25; }, true},
      {"a flag", [](Book& b, auto&) { b.lent = true; }, true},
      {"a date by a millisecond", [](Book& b, auto&) { b.addedAt = b.addedAt.addMSecs(1); }, true},
      {"an absent date set", [&](Book& b, auto&) { b.readAt = when; }, true},
      {"bytes", [](Book& b, auto&) { b.cover = QByteArray("\x01", 1); }, true},
      {"absent bytes set to empty ones", [](Book& b, auto&) { b.scan = QByteArray(); }, true},
      {"a list item changed in place", [](Book& b, auto&) { b.tags[1] = QStringLiteral("z"); }, true},
      {"a list item added", [](Book& b, auto&) { b.tags << QString(); }, true},
      {"two list items swapped", [](Book& b, auto&) { b.tags.swapItemsAt(0, 1); }, true},
      {"an absent list set to an empty one", [](Book& b, auto&) { b.authors = QStringList{}; }, true},
      {"the owner", [](Book& b, const Ref<Shelf>& other) { b.shelf.set(other); }, true},
      {"a member of a held value", [](Book& b, auto&) { b.loan.times = 2; }, true},
      {"an absent member of a held value set", [](Book& b, auto&) { b.loan.to = QStringLiteral("Ana"); }, true},
      {"a text set to an equal copy", [](Book& b, auto&) { b.title = QString(b.title.data(), b.title.size()); }, false},
      {"a list set to an equal copy", [](Book& b, auto&) { b.tags = QStringList(b.tags); }, false},
      {"a held value set to an equal one", [](Book& b, auto&) { b.loan = Book::Loan{}; }, false},
      {"a date set to the same instant elsewhere",
       [](Book& b, auto&) { b.addedAt = b.addedAt.toTimeZone(QTimeZone("Asia/Seoul")); }, false},
      {"moved away and back", [](Book& b, const Ref<Shelf>& other) {
         // The link passes through the other shelf within the same edit, but ends at the target
         // the file already has, so the comparison must be with the saved state and not count the
         // steps.
         const auto home = b.shelf.get();
         b.shelf.set(other);
         b.shelf.set(home);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const QString path = dir.path("t.store");
    QString expected;
    {
      auto container = openLibrary(path);
      auto& ctx = container->mainContext();
      auto home = ctx.create<Shelf>();
      auto other = ctx.create<Shelf>();
      Ref<Book> book = std::make_shared<Book>();
      // Edited before it belongs to a context, which it joins through the shelf below. Two tags
      // are needed by the cases that change the second item or swap both.
      book.edit()->tags = {QStringLiteral("a"), QStringLiteral("b")};
      home.edit()->books.append(book);
      ASSERT_TRUE(ctx.save());
      QSignalSpy spy(&ctx, &Context::saved);
      book.edit([&](Book& b) { c.edit(b, other); });
      // The edit has touched the record in every case, so the answer has to come from its values
      // and not from the touch alone.
      EXPECT_EQ(ctx.hasChanges(), c.writes);
      ASSERT_TRUE(ctx.save());
      EXPECT_EQ(spy.count(), c.writes ? 1 : 0);
      EXPECT_FALSE(ctx.hasChanges()) << "a save leaves nothing to write";
      expected = stored(*book);
    }
    auto again = openLibrary(path);
    auto book = again->mainContext().first(Fetch<Book>());
    ASSERT_TRUE(book);
    EXPECT_EQ(stored(*book), expected);
  }
}

// How many UPDATEs of Book rows the file has seen since the trigger was made.
qint64 bookUpdates(Container& c) { return c.database().scalar("SELECT COUNT(*) FROM \"BookUpdates\"", -1); }

// Lets SQLite do the counting through a trigger, because the records themselves cannot show how
// many rows a save wrote. An UPDATE that sets equal values fires it too, which is what exposes a
// needless write; inserts are not counted. Call it once for a file, since the table and the
// trigger must not exist yet.
void countBookUpdates(Container& c) {
  ASSERT_TRUE(c.database().exec("CREATE TABLE \"BookUpdates\" (\"book\" INTEGER)"));
  ASSERT_TRUE(c.database().exec("CREATE TRIGGER \"countBookUpdates\" AFTER UPDATE ON \"Book\" BEGIN "
                                "INSERT INTO \"BookUpdates\" VALUES (new.\"id\"); END"));
}

// Each case reaches the same saved book by a different way and sets its pages to 9, which the file
// must hold after the container is closed.
TEST(StoreEngine, AnEditThroughEveryKindOfAccessIsSaved) {
  struct Case {
    const char* name;
    std::function<void(Context&, const Ref<Book>&, const Ref<Shelf>&)> edit;
  };
  const std::vector<Case> cases = {
      {"edit of a copy", [](Context&, Ref<Book> b, auto&) { b.edit()->pages = 9; }},
      {"edit of a const hold", [](Context&, const Ref<Book>& b, auto&) { b.edit()->pages = 9; }},
      {"an edit of several fields",
       [](Context&, const Ref<Book>& b, auto&) {
         b.edit([](Book& kept) {
           kept.title = QStringLiteral("first");
           kept.pages = 9;
         });
       }},
      {"fetched again", [](Context& ctx, auto&, auto&) { ctx.first(Fetch<Book>()).edit()->pages = 9; }},
      {"by id", [](Context& ctx, const Ref<Book>& b, auto&) { ctx.object<Book>(b->persistentId()).edit()->pages = 9; }},
      {"through the owner's list",
       [](Context&, auto&, const Ref<Shelf>& s) { s->books.all().front().edit()->pages = 9; }},
      {"through another record's link",
       [](Context& ctx, auto&, const Ref<Shelf>& s) {
         // The book under test was the first one created and has row id 1, so the condition picks
         // it and not the new one. Its link leads to the shelf, which is edited on the way, and
         // the shelf's list leads back to the book.
         auto other = ctx.create<Book>();
         other.edit()->shelf.set(s);
         ctx.first(Fetch<Book>().where(&Book::persistentId, Op::Equal, Value{qint64(1)}))->shelf.get().edit()->name =
             QStringLiteral("x");
         s->books.all().front().edit()->pages = 9;
       }},
      {"a copy captured by a callback",
       [](Context&, const Ref<Book>& b, auto&) {
         // The call operator of this lambda is const, so the captured copy is a const hold as
         // well, and the edit goes through it.
         auto later = [kept = Ref<Book>(b)] { kept.edit()->pages = 9; };
         later();
       }},
      {"a weak hold", [](Context&, const Ref<Book>& b, auto&) { WeakRef<Book>(b).lock().edit()->pages = 9; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const QString path = dir.path("t.store");
    {
      auto container = openLibrary(path);
      auto& ctx = container->mainContext();
      auto shelf = ctx.create<Shelf>();
      Ref<Book> book = ctx.create<Book>();
      book.edit()->shelf.set(shelf);
      ASSERT_TRUE(ctx.save());
      // Passed on as const to show that a const hold does not stop an edit; what a Ref gives
      // without one is read-only in any case.
      const Ref<Book>& readOnly = book;
      c.edit(ctx, readOnly, shelf);
      EXPECT_TRUE(ctx.hasChanges());
      ASSERT_TRUE(ctx.save());
      EXPECT_FALSE(ctx.hasChanges());
    }
    auto again = openLibrary(path);
    // One case adds a second book, so the order by id picks the one that was edited.
    auto book = again->mainContext().first(Fetch<Book>().orderBy(&Book::persistentId));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->pages, 9);
  }
}

TEST(StoreEngine, ASaveWritesOnlyTheHeldRecordsThatChanged) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 100; ++i) ctx.create<Book>().edit()->pages = i;
  ASSERT_TRUE(ctx.save());
  countBookUpdates(*c);
  const auto held = ctx.fetch(Fetch<Book>().orderBy(&Book::persistentId));
  ASSERT_EQ(held.size(), 100u);
  qint64 total = 0;
  for (const auto& book : held) total += book->pages;  // read through const holds: nothing noted
  // 0 + 1 + ... + 99 = 4,950.
  EXPECT_EQ(total, 4950);
  // This is a second hold on the same record. Writing its own number back touches the record
  // without changing it, so of the two edits only the title costs an UPDATE.
  auto copy = held[10];
  copy.edit()->pages = held[10]->pages;  // touched, changed to what it was
  auto edited = held[20];
  edited.edit()->title = QStringLiteral("edited");
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(bookUpdates(*c), 1);
  EXPECT_EQ(c->database().scalar("SELECT \"book\" FROM \"BookUpdates\"", -1), edited->persistentId());

  // A save that finds nothing changed writes nothing, and the next edit is noted afresh.
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(bookUpdates(*c), 1);
  edited.edit()->title = QStringLiteral("again");
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(bookUpdates(*c), 2);
}

TEST(StoreEngine, RecordsReadAndLetGoOfAreReleasedByLaterSaves) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 200; ++i) ctx.create<Book>();
  auto shelf = ctx.create<Shelf>();
  ASSERT_TRUE(ctx.save());
  std::vector<WeakRef<Book>> letGo;
  // The fetched Refs last for the loop only. After it the weak holds are what remains, and they
  // keep nothing alive.
  for (const auto& book : ctx.fetch(Fetch<Book>())) letGo.emplace_back(book);
  auto kept = ctx.first(Fetch<Book>().where(&Book::persistentId, Op::Equal, Value{qint64(7)}));
  // Renaming the shelf gives every save something to write. The test does not say which save lets
  // go of the books, only that none but the held one is left after the twentieth.
  for (int i = 0; i < 20; ++i) {
    shelf.edit()->name = QString::number(i);
    ASSERT_TRUE(ctx.save());
  }
  const auto stillThere = std::count_if(letGo.begin(), letGo.end(), [](const auto& w) { return !w.expired(); });
  EXPECT_EQ(stillThere, 1) << "only the book still held stays";
  // The same object as before, not one read again, because it was held throughout.
  EXPECT_EQ(ctx.object<Book>(7), kept);
}

TEST(StoreEngine, EditsBeforeAndAfterAFailedSaveAreWrittenByTheNext) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  FailingSaves faults;
  {
    auto c = openLibrary(path, 0, &faults);
    auto& ctx = c->mainContext();
    auto book = ctx.create<Book>();
    ASSERT_TRUE(ctx.save());
    book.edit()->title = QStringLiteral("before the failure");
    faults.failNext(1);
    EXPECT_FALSE(ctx.save());
    book.edit()->pages = 12;  // the failed save kept the record pending
    // A second hold on the same book. Three edits through two holds, one before the failure and
    // two after it, must arrive in the file together.
    auto other = ctx.first(Fetch<Book>());
    other.edit()->edition = 3;
    EXPECT_TRUE(ctx.save());
    EXPECT_FALSE(ctx.hasChanges());
  }
  auto again = openLibrary(path);
  auto book = again->mainContext().first(Fetch<Book>());
  ASSERT_TRUE(book);
  EXPECT_EQ(book->title, QStringLiteral("before the failure"));
  EXPECT_EQ(book->pages, 12);
  EXPECT_EQ(book->edition, 3);
}

TEST(StoreEngine, AFetchSeesEditsOfTouchedRecordsMadeAfterTheyWereNoted) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 300; ++i) ctx.create<Book>().edit()->title = QStringLiteral("Book %1").arg(i);
  ASSERT_TRUE(ctx.save());
  auto held = ctx.fetch(Fetch<Book>().orderBy(&Book::persistentId));
  held[42].edit()->pages = 1;  // noted now, its columns as they are in the file
  EXPECT_EQ(ctx.count(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("book 42"))), 1);
  // The record is already noted with its old columns, and the file still says "book 42". The
  // fetches below must go by the present title and pages, not by what was noted first.
  held[42].edit([](Book& kept) {
    kept.title = QStringLiteral("Moved");
    kept.pages = 7;
  });
  EXPECT_EQ(ctx.first(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("moved"))), held[42]);
  EXPECT_EQ(ctx.count(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("book 42"))), 0);
  // The other 299 books have 0 pages, so its unsaved 7 puts it first.
  EXPECT_EQ(ctx.first(Fetch<Book>().orderBy(&Book::pages, Order::Descending)), held[42]);
  ASSERT_TRUE(ctx.save());
  // Noted afresh after the save: the next edit is seen as well.
  held[42].edit()->title = QStringLiteral("Back");
  EXPECT_EQ(ctx.first(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("back"))), held[42]);
  EXPECT_TRUE(ctx.fetch(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("moved"))).empty());
}

// Writes that cannot be lost. Reading a record (`->`, `*`) never writes it;
// a write goes through an edit, which notes the record and lives for its
// statement alone; there is no bare pointer to keep past a save.
template <class R>
concept ArrowWrites = requires(R r) { r->text = QString(); };
template <class R>
concept StarWrites = requires(R r) { (*r).text = QString(); };
template <class R>
concept HandsOutAPointer = requires(R r) { r.get(); };
// The counterpart of ArrowWrites, with the same member on the same type. It shows that the negated
// checks do not hold merely because the expression could never compile.
template <class R>
concept EditWrites = requires(R r) { r.edit()->text = QString(); };
// A result that converted to Note* could be kept as a pointer past the statement, and writes
// through it would no longer be noted.
template <class R>
concept EditIsAPointer = requires(R r) { { r.edit() } -> std::convertible_to<Note*>; };
// Takes the edit as an lvalue, which is what a named variable is. EditWrites uses the arrow on the
// temporary that edit() returns; this one must be rejected where that one is accepted.
template <class E>
concept KeptEditWrites = requires(E& e) { e->text = QString(); };
template <class R>
concept LinksWithoutAnEdit = requires(R r, Ref<Shelf> s) { r->shelf.set(s); };
template <class R>
concept LinksInAnEdit = requires(R r, Ref<Shelf> s) { r.edit()->shelf.set(s); };
// Follows a link out of a held record: the shelf at the other end must be as read-only as the
// record itself.
template <class R>
concept WritesThroughItsLink = requires(R r) { r->shelf->name = QString(); };
template <class R>
concept WritesThroughAList = requires(R r) { r->notes.all().front()->text = QString(); };
template <class F>
concept NamesAColumnByText = requires(F f) { f.where("text", Op::Equal, Value{}); };
// M is the type of a member pointer, so the same expression can be tried with a member of the
// fetched type and with one of another type.
template <class F, class M>
concept NamesAColumnBy = requires(F f, M m) { f.where(m, Op::Equal, Value{}); };

// A: a pointer taken from a Ref and written after a save.
static_assert(!HandsOutAPointer<Ref<Note>> && !HandsOutAPointer<const Ref<Note>>);
// Taking the address of what * returns is another way to a pointer. It is tried on a Ref that is
// not const, where a plain wrapper would give write access.
static_assert(!std::convertible_to<decltype(&*std::declval<Ref<Note>&>()), Note*>);
// B: a pointer taken from an edit and written after a save.
static_assert(!EditIsAPointer<Ref<Note>>);
// Without copy and move an edit cannot be passed on or stored elsewhere. It can still initialise a
// variable directly from the returned value, which is why the next check is needed.
static_assert(!std::is_copy_constructible_v<Edit<Note>> && !std::is_move_constructible_v<Edit<Note>>);
static_assert(!KeptEditWrites<Edit<Note>>, "an edit kept in a variable gives nothing");
// D: a read through a Ref that is not const counts as nothing.
static_assert(std::is_same_v<decltype(std::declval<Ref<Note>&>().operator->()), const Note*>);
static_assert(!ArrowWrites<Ref<Note>> && !ArrowWrites<const Ref<Note>> && !StarWrites<Ref<Note>>);
// E: no bare pointer outlives the Refs (above); relationships follow the same rule.
static_assert(EditWrites<Ref<Note>> && EditWrites<const Ref<Note>>);
static_assert(!LinksWithoutAnEdit<Ref<Note>> && LinksInAnEdit<Ref<Note>>);
static_assert(!WritesThroughItsLink<Ref<Note>> && !WritesThroughAList<Ref<Shelf>>);
// Fetches name columns by member: a text or another type's member does not compile.
static_assert(!NamesAColumnByText<Fetch<Note>>);
static_assert(NamesAColumnBy<Fetch<Note>, decltype(&Note::text)>);
// Book::title is a QString just as Note::text is, so it is the class in the member pointer that
// makes this fail, not the type of the column.
static_assert(!NamesAColumnBy<Fetch<Note>, decltype(&Book::title)>);

// Every test starts with one note saved as "first", so any other text in the file comes from what
// the test did.
class WritesThatCannotBeLost : public ::testing::Test {
 protected:
  void SetUp() override {
    container = openLibrary(path);
    note = ctx().create<Note>();
    note.edit()->text = QStringLiteral("first");
    ASSERT_TRUE(ctx().save());
  }
  Context& ctx() { return container->mainContext(); }
  // What the file holds once the store is closed (and opened again).
  QString textInTheFile() {
    // Releases the note and closes the container, so neither can be used by the test afterwards.
    // Closing also writes what is still pending, so a test that wants to know whether a save did
    // the writing must ask the database before it calls this.
    note.reset();
    container.reset();
    auto again = openLibrary(path);
    auto found = again->mainContext().first(Fetch<Note>());
    return found ? found->text : QStringLiteral("(none)");
  }

  // The order of these members counts. The path is built from the directory, and destruction runs
  // backwards: the note goes first, then the container, and only then the faults it may point to
  // and the directory that holds its file.
  test::TempDir dir;
  const QString path = dir.path("t.store");
  FailingSaves faults;
  std::unique_ptr<Container> container;
  Ref<Note> note;
};

// A: an edit after a save is written by the next save.
TEST_F(WritesThatCannotBeLost, AnEditAfterASaveIsWrittenByTheNextSave) {
  note.edit()->text = QStringLiteral("second");
  EXPECT_TRUE(ctx().hasChanges());
  EXPECT_TRUE(ctx().save());
  EXPECT_FALSE(ctx().hasChanges());
  EXPECT_EQ(container->database().scalar("SELECT COUNT(*) FROM \"Note\" WHERE \"text\" = 'second'"), 1)
      << "written by that save, not only when the store closes";
  EXPECT_EQ(textInTheFile(), QStringLiteral("second"));
}

// B: a fetch sees every noted edit, before the save and after it.
TEST_F(WritesThatCannotBeLost, AFetchSeesAnEditMadeAfterASave) {
  note.edit()->text = QStringLiteral("second");
  const auto matching = [&](const char* text) {
    return ctx().fetch(Fetch<Note>().where(&Note::text, Op::Equal, QString::fromLatin1(text)));
  };
  // The file still says "first" here, so both results rest on the edit in memory: the note is
  // found under its new text and no longer under its old one.
  EXPECT_EQ(matching("second"), std::vector<Ref<Note>>{note});
  EXPECT_TRUE(matching("first").empty());
  EXPECT_EQ(ctx().count(Fetch<Note>().where(&Note::text, Op::Equal, QStringLiteral("second"))), 1);
  ASSERT_TRUE(ctx().save());
  EXPECT_EQ(matching("second"), std::vector<Ref<Note>>{note});
  note.edit([](Note& n) { n.text = QStringLiteral("third"); });
  EXPECT_EQ(matching("third"), std::vector<Ref<Note>>{note});
}

// C: closing the store writes an edit that no save wrote, as any pending change.
TEST_F(WritesThatCannotBeLost, ClosingWritesAnEditNoSaveWrote) {
  test::LogLines log;
  note.edit()->text = QStringLiteral("second");
  ctx().create<Note>().edit()->text = QStringLiteral("new");
  EXPECT_TRUE(container->close());
  // Pending edits are ordinary changes and raise no warning. The test after this one shows the
  // message that a write without an edit leaves.
  EXPECT_FALSE(log.contain(QStringLiteral("without an edit"))) << log.lines.join(u'\n').toStdString();
  auto again = openLibrary(path);
  EXPECT_EQ(again->mainContext().count(Fetch<Note>().where(&Note::text, Op::Equal, QStringLiteral("second"))), 1);
  EXPECT_EQ(again->mainContext().count(Fetch<Note>().where(&Note::text, Op::Equal, QStringLiteral("new"))), 1);
}

// D: a write that went around the edit (here a cast away of const), then a
// read through the Ref, is still found and written when the store closes.
TEST_F(WritesThatCannotBeLost, ClosingWritesAWriteThatWentAroundTheEditAndSaysSo) {
  test::LogLines log;
  // Nothing tells the context of this write. No fetch, count or save may come between it and the
  // close, because debug builds stop there.
  const_cast<Note&>(*note).text = QStringLiteral("second");
  EXPECT_EQ(note->text, QStringLiteral("second"));
  Ref<Note> reader = note;
  EXPECT_EQ((*reader).text, QStringLiteral("second"));
  EXPECT_TRUE(container->close());
  EXPECT_TRUE(log.contain(QStringLiteral("1 records were written without an edit")))
      << log.lines.join(u'\n').toStdString();
  EXPECT_EQ(textInTheFile(), QStringLiteral("second"));
}

TEST_F(WritesThatCannotBeLost, ClosingTellsWhenThePendingChangesCouldNotBeWritten) {
  // The container from SetUp was opened without a fault to inject, so it is closed and replaced by
  // one that can fail.
  note.reset();
  container.reset();
  container = openLibrary(path, 0, &faults);
  note = ctx().first(Fetch<Note>());
  note.edit()->text = QStringLiteral("second");
  test::LogLines log;
  // Armed for the write that closing performs; its text comes back as the error of close.
  faults.failNext(1);
  QString error;
  EXPECT_FALSE(container->close(&error));
  EXPECT_EQ(error, QStringLiteral("injected failure"));
  EXPECT_TRUE(log.contain(QStringLiteral("could not be written"))) << log.lines.join(u'\n').toStdString();
  // The injected failure was used up by close. The old text therefore also shows that destroying
  // the container afterwards does not quietly write the pending change.
  EXPECT_EQ(textInTheFile(), QStringLiteral("first")) << "the file as it was, not half-written";
}

// E: what outlives the last Ref is a weak hold, which tells the record went;
// a reference read from a held Ref stays good across saves.
TEST_F(WritesThatCannotBeLost, AHoldPastTheLastRefTellsTheRecordWent) {
  const qint64 id = note->persistentId();
  const Note& read = *note;
  auto other = ctx().create<Note>();
  for (int i = 0; i < 2; ++i) {
    other.edit()->text = QString::number(i);
    ASSERT_TRUE(ctx().save());
  }
  EXPECT_EQ(read.text, QStringLiteral("first")) << "held by its Ref all along";

  WeakRef<Note> weak = note;
  note.reset();
  // The same two saves as above, each with something to write. The difference is that nobody holds
  // the note now, so its release follows from that and not from the number of saves.
  for (int i = 0; i < 2; ++i) {
    other.edit()->text = QStringLiteral("again %1").arg(i);
    ASSERT_TRUE(ctx().save());
  }
  EXPECT_TRUE(weak.expired()) << "let go of by the store once nobody held it";
  EXPECT_FALSE(weak.lock());
  // Letting go of the object does not touch its row, so a lookup by id reads it from the file
  // again.
  auto reread = ctx().object<Note>(id);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->text, QStringLiteral("first"));
}

#ifndef NDEBUG
// Debug builds stop at the first fetch, count or save that finds a held
// record written without an edit, where the fault is still near.
TEST_F(WritesThatCannotBeLost, DebugBuildsStopAtAFetchAfterAWriteAroundTheEdit) {
  // In this style each child starts the test program afresh instead of going on from a bare fork,
  // which is unreliable while other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto writeAround = [this] { const_cast<Note&>(*note).text = QStringLiteral("around"); };
  // The write around the edit happens inside the statement and so in the child process alone. Done
  // outside it, the note in this process would stay changed for the checks that follow.
  EXPECT_DEATH(
      {
        writeAround();
        ctx().fetch(Fetch<Note>().where(&Note::text, Op::Equal, QStringLiteral("around")));
      },
      "a Note was written without an edit");
  EXPECT_DEATH(
      {
        writeAround();
        ctx().count(Fetch<Note>());
      },
      "a Note was written without an edit");
  EXPECT_DEATH(
      {
        writeAround();
        ctx().save();
      },
      "a Note was written without an edit");
  EXPECT_EQ(note->text, QStringLiteral("first")) << "only the child processes wrote";
}
#endif

TEST(StoreEngine, AnUnsavedEditIsMatchedByAFetchWhileManyRecordsAreHeld) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 1000; ++i) ctx.create<Book>().edit()->title = QStringLiteral("Book %1").arg(i);
  ASSERT_TRUE(ctx.save());
  auto held = ctx.fetch(Fetch<Book>().orderBy(&Book::persistentId));
  // The computed key trims and lower-cases this to "renamed", while the file still holds "book
  // 500" for the row. The fetch must find the one and no longer the other, with a thousand records
  // held and a single one changed.
  held[500].edit()->title = QStringLiteral("  Renamed ");
  auto found = ctx.fetch(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("renamed")));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], held[500]);
  EXPECT_TRUE(ctx.fetch(Fetch<Book>().where(&Book::titleKey, Op::Equal, QStringLiteral("book 500"))).empty());
  // A column that is neither computed, indexed nor a link is told by the record's own fingerprint.
  held[700].edit()->pages = 12345;
  auto byPages = ctx.fetch(Fetch<Book>().where(&Book::pages, Op::Equal, Value{qint64(12345)}));
  ASSERT_EQ(byPages.size(), 1u);
  EXPECT_EQ(byPages[0], held[700]);
  EXPECT_EQ(ctx.first(Fetch<Book>().orderBy(&Book::pages, Order::Descending)), held[700]);
  // An indexed column that is a member of a value the record holds has a fingerprint of its own.
  held[300].edit()->loan.to = QStringLiteral("Ana");
  auto lent = ctx.fetch(Fetch<Book>().where(&Book::loan, &Book::Loan::to, Op::Equal, QStringLiteral("Ana")));
  ASSERT_EQ(lent.size(), 1u);
  EXPECT_EQ(lent[0], held[300]);
  // SQLite sorts null below any text, so descending order puts the one lent book first. In the
  // file all thousand are still null in this column.
  EXPECT_EQ(ctx.first(Fetch<Book>().orderBy(&Book::loan, &Book::Loan::to, Order::Descending)), held[300]);
  EXPECT_EQ(ctx.first(Fetch<Book>()
                          .where(&Book::persistentId, Op::Greater, Value{qint64(0)})
                          .orderBy(&Book::persistentId)),
            held[0])
      << "the row id is matched as a number, 0 included";
}

// Three shelves in the file holding 2, 0 and 3 books; then unsaved changes.
TEST(StoreEngine, AToManyOfManyOwnersIsReadAndCountedTogetherWithUnsavedChanges) {
  struct Case {
    const char* name;
    std::function<void(Context&, std::vector<Ref<Shelf>>&)> change;
    std::vector<qint64> counts;
  };
  // The counts follow the order of the shelves. Moving c1 takes one book from the third shelf and
  // gives it to the first, so 2, 0, 3 becomes 3, 0, 2. One case reads a list beforehand, so that
  // reading them together meets one already loaded; another adds an unsaved shelf to the ones
  // asked about.
  const std::vector<Case> cases = {
      {"as in the file", [](Context&, auto&) {}, {2, 0, 3}},
      {"a new book on an empty shelf",
       [](Context&, auto& shelves) { shelves[1].edit()->books.append(std::make_shared<Book>()); }, {2, 1, 3}},
      {"a saved book moved",
       [](Context& ctx, auto& shelves) {
         ctx.first(Fetch<Book>().where(&Book::title, Op::Equal, QStringLiteral("c1"))).edit()->shelf.set(shelves[0]);
       },
       {3, 0, 2}},
      {"a saved book deleted",
       [](Context& ctx, auto&) {
         ctx.remove(ctx.first(Fetch<Book>().where(&Book::title, Op::Equal, QStringLiteral("a0"))));
       },
       {1, 0, 3}},
      {"a list read before",
       [](Context&, auto& shelves) { EXPECT_EQ(shelves[2]->books.size(), 3u); }, {2, 0, 3}},
      {"a new shelf with a book",
       [](Context& ctx, auto& shelves) {
         auto shelf = ctx.create<Shelf>();
         shelf.edit()->books.append(std::make_shared<Book>());
         shelves.push_back(shelf);
       },
       {2, 0, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs twice, each time on a file of its own: countRelated and the lists filled by
    // loadRelated must give the same numbers.
    for (const bool count : {true, false}) {
      SCOPED_TRACE(count ? "counted" : "read");
      test::TempDir dir;
      const QString path = dir.path("t.store");
      {
        auto container = openLibrary(path);
        auto& ctx = container->mainContext();
        const std::vector<int> sizes = {2, 0, 3};
        for (size_t s = 0; s < sizes.size(); ++s) {
          auto shelf = ctx.create<Shelf>();
          shelf.edit()->name = QString::number(s);
          for (int k = 0; k < sizes[s]; ++k) {
            auto book = std::make_shared<Book>();
            // The letter is the shelf and the digit the place on it: the third shelf holds c0, c1
            // and c2. The cases find their books by these titles.
            book->title = QStringLiteral("%1%2").arg(QChar(u'a' + int(s))).arg(k);
            shelf.edit()->books.append(book);
          }
        }
        ASSERT_TRUE(ctx.save());
      }
      // A new container, so that no list is loaded before the case makes its change.
      auto container = openLibrary(path);
      auto& ctx = container->mainContext();
      auto shelves = ctx.fetch(Fetch<Shelf>().orderBy(&Shelf::persistentId));
      c.change(ctx, shelves);
      std::vector<qint64> got;
      if (count) {
        got = ctx.countRelated(shelves, &Shelf::books);
      } else {
        ctx.loadRelated(shelves, &Shelf::books);
        // Read once for all: the lists ask the file nothing more.
        ASSERT_TRUE(container->database().exec("ALTER TABLE \"Book\" RENAME TO \"BookAside\""));
        // With the table renamed, a list that went back to the file would find no Book table. Its
        // size would be wrong, or lastQueryFailed below would tell.
        for (const auto& s : shelves) got.push_back(qint64(s->books.size()));
        // Renamed back before the container closes, since closing writes the unsaved books of the
        // case into this table.
        ASSERT_TRUE(container->database().exec("ALTER TABLE \"BookAside\" RENAME TO \"Book\""));
      }
      EXPECT_EQ(got, c.counts);
      EXPECT_FALSE(ctx.lastQueryFailed());
    }
  }
}

TEST(StoreEngine, ListsReadTogetherKeepTheirOrderAndFollowLaterChanges) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto shelf = ctx.create<Shelf>();
  for (int k = 0; k < 4; ++k) shelf.edit()->books.append(std::make_shared<Book>());
  ASSERT_TRUE(ctx.save());
  const qint64 id = shelf->persistentId();
  // The hold and the container both go, so the list below is read from the file and not carried
  // over in memory.
  shelf.reset();
  c.reset();
  c = openLibrary(dir.path("t.store"));
  auto& again = c->mainContext();
  auto s = again.object<Shelf>(id);
  again.loadRelated(std::vector<Ref<Shelf>>{s}, &Shelf::books);
  auto books = s->books.all();
  ASSERT_EQ(books.size(), 4u);
  // Ascending row ids are the order in which the books were appended.
  EXPECT_TRUE(std::is_sorted(books.begin(), books.end(), [](const auto& a, const auto& b) {
    return a->persistentId() < b->persistentId();
  }));
  // Four books, one removed and one added, make four. The loaded list has to follow both changes
  // itself, and countRelated has to set them against the four rows still in the file.
  again.remove(books[1]);
  s.edit()->books.append(std::make_shared<Book>());
  EXPECT_EQ(s->books.size(), 4u);
  EXPECT_EQ(again.countRelated(std::vector<Ref<Shelf>>{s}, &Shelf::books), (std::vector<qint64>{4}));
}

TEST(StoreEngine, APageByRowIdStaysAPageWithUnsavedInsertsAndDeletions) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 50; ++i) ctx.create<Book>().edit()->pages = i;
  ASSERT_TRUE(ctx.save());
  auto all = ctx.fetch(Fetch<Book>().orderBy(&Book::persistentId));
  // The file still holds all fifty rows. Of its first four one is now removed, so a limit of 4
  // applied in the file alone would give three books; the page has to reach on to the fifth.
  ctx.remove(all[3]);
  ctx.remove(all[5]);
  // Not in the file yet, but its id is already above every saved one: it comes last in ascending
  // order and first in descending order.
  auto added = ctx.create<Book>();
  struct Case {
    const char* name;
    Fetch<Book> fetch;
    std::vector<Ref<Book>> expected;
  };
  // After the 47th book come three saved ones and the new one, so a limit of 5 gives four; that
  // case names no order and still expects the row ids ascending. With the offset, the first two
  // are skipped and the removed fourth does not count, which leaves the third and the fifth.
  const std::vector<Case> cases = {
      {"the first page",
       Fetch<Book>().where(&Book::persistentId, Op::Greater, Value{qint64(0)}).orderBy(&Book::persistentId).limit(4),
       {all[0], all[1], all[2], all[4]}},
      {"a page after a position",
       Fetch<Book>().where(&Book::persistentId, Op::Greater, Value{all[46]->persistentId()}).limit(5),
       {all[47], all[48], all[49], added}},
      {"newest first", Fetch<Book>().orderBy(&Book::persistentId, Order::Descending).limit(2), {added, all[49]}},
      {"with an offset", Fetch<Book>().orderBy(&Book::persistentId).offset(2).limit(2), {all[2], all[4]}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(ctx.fetch(k.fetch), k.expected);
  }
}

}  // namespace
}  // namespace dravin::store
