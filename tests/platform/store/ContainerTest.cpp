#include "platform/store/Container.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/store/fake/FailingSaves.h"
#include "support/TempDir.h"

namespace dravin::store {
namespace {

class Shelf;

// A record with one field of every kind.
class Book : public Record {
 public:
  static constexpr const char* kEntityName = "Book";
  QString title = QStringLiteral("untitled");
  std::optional<QString> subtitle;
  qint64 pages = 0;
  int edition = 1;
  double rating = 0.5;
  bool lent = false;
  QDateTime addedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
  std::optional<QDateTime> readAt;
  QByteArray cover;
  std::optional<QByteArray> scan;
  QStringList tags;
  std::optional<QStringList> authors;
  ToOne<Shelf> shelf{this};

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
        .computed("titleKey", FieldType::Text, [](const Book& b) { return b.title.trimmed().toLower(); })
        .toOne("shelf", &Book::shelf)
        .index({"titleKey"});
  }
};

class Note;

class Shelf : public Record {
 public:
  static constexpr const char* kEntityName = "Shelf";
  QString name;
  ToMany<Book> books{this};
  ToMany<Note> notes{this};
  static void describe(Entity<Shelf>& e) {
    e.field("name", &Shelf::name)
        .toMany("books", &Shelf::books, "shelf", DeleteRule::Cascade)
        .toMany("notes", &Shelf::notes, "shelf", DeleteRule::Nullify);
  }
};

class Note : public Record {
 public:
  static constexpr const char* kEntityName = "Note";
  QString text;
  ToOne<Shelf> shelf{this};
  static void describe(Entity<Note>& e) { e.field("text", &Note::text).toOne("shelf", &Note::shelf); }
};

std::unique_ptr<Container> openLibrary(const QString& path, int migrations = 0, SaveFault* fault = nullptr) {
  auto c = std::make_unique<Container>(fault);
  c->registerType<Shelf>();
  c->registerType<Book>();
  c->registerType<Note>();
  for (int i = 0; i < migrations; ++i) c->addMigration([](Database&, QString*) { return true; });
  QString error;
  EXPECT_TRUE(c->open(path, &error)) << error.toStdString();
  return c;
}

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

TEST(StoreEngine, EveryFieldKindRoundTrips) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  const QDateTime read = QDateTime::fromString(QStringLiteral("2026-03-01T09:00:00.123Z"), Qt::ISODateWithMs);
  {
    auto c = openLibrary(path);
    auto b = c->mainContext().create<Book>();
    b->title = QStringLiteral("Der Prozeß");
    b->subtitle = QStringLiteral("Roman");
    b->pages = 9'007'199'254'740'993LL;
    b->edition = -3;
    b->rating = 0.1 + 0.2;
    b->lent = true;
    b->readAt = read;
    b->cover = QByteArray("\x00\xff\x01", 3);
    b->scan = QByteArray();
    b->tags = {QStringLiteral("a,b"), QString(), QStringLiteral("\"quoted\"")};
    b->authors = QStringList{};
    auto defaults = c->mainContext().create<Book>();
    ASSERT_TRUE(c->mainContext().save());
  }
  auto c = openLibrary(path);
  auto books = c->mainContext().fetch(Fetch<Book>().orderBy("id"));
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

  const auto& d = books[1];  // defaults come back as defaults, absent as absent
  EXPECT_EQ(d->title, QStringLiteral("untitled"));
  EXPECT_FALSE(d->subtitle);
  EXPECT_FALSE(d->readAt);
  EXPECT_FALSE(d->scan);
  EXPECT_FALSE(d->authors);
  EXPECT_EQ(d->addedAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
  EXPECT_EQ(d->rating, 0.5);
}

TEST(StoreEngine, OneObjectPerRow) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto b = ctx.create<Book>();
  ASSERT_TRUE(ctx.save());
  const qint64 id = b->persistentId();
  EXPECT_EQ(ctx.object<Book>(id), b);
  EXPECT_EQ(ctx.first(Fetch<Book>()), b);
  b->title = QStringLiteral("changed, not saved");
  EXPECT_EQ(ctx.object<Book>(id)->title, QStringLiteral("changed, not saved"));
}

TEST(StoreEngine, FetchesMatchSortAndPageSavedAndUnsavedRecords) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  for (int i = 0; i < 10; ++i) {
    auto b = ctx.create<Book>();
    b->title = QStringLiteral(" Book %1 ").arg(i);
    b->pages = i * 10;
    b->lent = i % 2 == 0;
  }
  ASSERT_TRUE(ctx.save());

  struct Case {
    const char* name;
    Fetch<Book> fetch;
    std::vector<qint64> pages;
  };
  std::vector<Case> cases = {
      {"greater, descending", Fetch<Book>().where("pages", Op::Greater, qint64(60)).orderBy("pages", Order::Descending),
       {90, 80, 70}},
      {"boolean and limit", Fetch<Book>().where("lent", Op::Equal, true).orderBy("pages").limit(2), {0, 20}},
      {"offset", Fetch<Book>().orderBy("pages").offset(8), {80, 90}},
      {"in list", Fetch<Book>().whereIn("pages", {qint64(30), qint64(50), qint64(999)}).orderBy("pages"), {30, 50}},
      {"computed key", Fetch<Book>().where("titleKey", Op::Equal, QStringLiteral("book 4")), {40}},
      {"empty in list", Fetch<Book>().whereIn("pages", {}), {}},
      {"in-memory filter then limit",
       Fetch<Book>().matching([](const Book& b) { return b.pages % 30 == 0; }).orderBy("pages").limit(3), {0, 30, 60}},
      {"unknown field gives nothing", Fetch<Book>().where("colour", Op::Equal, QStringLiteral("red")), {}},
  };
  auto pagesOf = [&](const Fetch<Book>& f) {
    std::vector<qint64> out;
    for (const auto& b : ctx.fetch(f)) out.push_back(b->pages);
    return out;
  };
  for (const auto& tc : cases) EXPECT_EQ(pagesOf(tc.fetch), tc.pages) << tc.name;

  // Unsaved changes take part: a new record, an edited one, a deleted one.
  auto fresh = ctx.create<Book>();
  fresh->pages = 65;
  ctx.object<Book>(ctx.first(Fetch<Book>().where("pages", Op::Equal, qint64(90)))->persistentId())->pages = 5;
  ctx.remove(ctx.first(Fetch<Book>().where("pages", Op::Equal, qint64(80))));
  EXPECT_EQ(pagesOf(Fetch<Book>().where("pages", Op::Greater, qint64(60)).orderBy("pages", Order::Descending)),
            (std::vector<qint64>{70, 65}));
  EXPECT_EQ(pagesOf(Fetch<Book>().orderBy("pages").limit(3)), (std::vector<qint64>{0, 5, 10}));
  EXPECT_EQ(ctx.count(Fetch<Book>()), 10);
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(ctx.count(Fetch<Book>().where("pages", Op::Less, qint64(10))), 2);
}

TEST(StoreEngine, CascadeDeletesOwnedRecordsAndNullifiesOthers) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    auto c = openLibrary(path);
    auto& ctx = c->mainContext();
    auto shelf = ctx.create<Shelf>();
    shelf->name = QStringLiteral("kitchen");
    for (int i = 0; i < 3; ++i) {
      auto b = std::make_shared<Book>();
      b->pages = i;
      shelf->books.append(b);  // joins the context through the shelf
    }
    auto note = std::make_shared<Note>();
    note->shelf.set(shelf);
    EXPECT_EQ(shelf->notes.size(), 1u);
    auto other = ctx.create<Shelf>();
    auto kept = std::make_shared<Book>();
    other->books.append(kept);
    ASSERT_TRUE(ctx.save());
  }
  auto c = openLibrary(path);
  auto& ctx = c->mainContext();
  auto shelf = ctx.first(Fetch<Shelf>().where("name", Op::Equal, QStringLiteral("kitchen")));
  ASSERT_TRUE(shelf);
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
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Book\""), 1);
  EXPECT_EQ(c->database().scalar("SELECT COUNT(*) FROM \"Note\" WHERE \"shelf\" IS NULL"), 1);
}

TEST(StoreEngine, MovingAChildUpdatesBothLists) {
  test::TempDir dir;
  auto c = openLibrary(dir.path("t.store"));
  auto& ctx = c->mainContext();
  auto a = ctx.create<Shelf>();
  auto b = ctx.create<Shelf>();
  auto book = std::make_shared<Book>();
  a->books.append(book);
  ASSERT_TRUE(ctx.save());
  book->shelf.set(b);
  EXPECT_TRUE(a->books.empty());
  EXPECT_EQ(b->books.size(), 1u);
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(ctx.count(Fetch<Book>().whereRelated("shelf", b)), 1);
}

TEST(StoreEngine, ChildrenMovedAwayInTheSameSaveSurviveTheirOldOwnersDeletion) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    auto c = openLibrary(path);
    auto& ctx = c->mainContext();
    auto a = ctx.create<Shelf>();
    auto b = ctx.create<Shelf>();
    a->books.append(std::make_shared<Book>());
    a->books.append(std::make_shared<Book>());
    ASSERT_TRUE(ctx.save());
    for (const auto& book : a->books.all()) book->shelf.set(b);
    ctx.remove(a);
    ASSERT_TRUE(ctx.save());
  }
  auto c = openLibrary(path);
  EXPECT_EQ(c->mainContext().count(Fetch<Book>()), 2);
  EXPECT_EQ(c->mainContext().first(Fetch<Shelf>())->books.size(), 2u);
}

TEST(StoreEngine, AFailedSaveLeavesTheFileAsItWasAndKeepsChangesForTheRetry) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  FailingSaves faults;
  auto c = openLibrary(path, 0, &faults);
  auto& ctx = c->mainContext();
  auto shelf = ctx.create<Shelf>();
  shelf->name = QStringLiteral("before");
  ASSERT_TRUE(ctx.save());
  ASSERT_TRUE(c->database().exec("PRAGMA wal_checkpoint(TRUNCATE)"));
  const QByteArray before = fileBytes(path);
  const QByteArray walBefore = fileBytes(path + "-wal");

  QSignalSpy spy(&ctx, &Context::saved);
  shelf->name = QStringLiteral("after");
  auto book = std::make_shared<Book>();
  shelf->books.append(book);
  faults.failNext(1);
  EXPECT_FALSE(ctx.save());
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(fileBytes(path + "-wal"), walBefore);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(ctx.hasChanges());

  EXPECT_TRUE(ctx.save());
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toStringList(), (QStringList{"Shelf", "Book"}));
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
    b->title = QStringLiteral("kept in the file");
    id = b->persistentId();
    ASSERT_TRUE(ctx.save());
  }
  std::weak_ptr<Book> weak = ctx.object<Book>(id);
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
    ASSERT_TRUE(db.open(path, nullptr));
    ASSERT_TRUE(db.exec("CREATE TABLE \"Book\" (\"id\" INTEGER PRIMARY KEY, \"title\" TEXT)"));
    ASSERT_TRUE(db.exec("INSERT INTO \"Book\" (\"id\", \"title\") VALUES (7, 'old')"));
  }
  std::vector<int> ran;
  auto c = std::make_unique<Container>();
  c->registerType<Shelf>();
  c->registerType<Book>();
  c->registerType<Note>();
  c->addMigration([&](Database& db, QString*) {
    ran.push_back(1);
    return db.exec("UPDATE \"Book\" SET \"pages\" = 100");
  });
  c->addMigration([&](Database&, QString*) {
    ran.push_back(2);
    return true;
  });
  QString error;
  ASSERT_TRUE(c->open(path, &error)) << error.toStdString();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(c->database().scalar("PRAGMA user_version"), 2);
  auto b = c->mainContext().object<Book>(7);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->title, QStringLiteral("old"));
  EXPECT_EQ(b->pages, 100);
  EXPECT_EQ(b->rating, 0.5);
  EXPECT_EQ(c->mainContext().create<Book>()->persistentId(), 8);
}

TEST(StoreEngine, AFileFromANewerVersionIsRefused) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  { openLibrary(path, 3); }
  Container c;
  c.registerType<Shelf>();
  c.registerType<Book>();
  c.registerType<Note>();
  c.addMigration([](Database&, QString*) { return true; });
  QString error;
  EXPECT_FALSE(c.open(path, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("newer version"))) << error.toStdString();
}

TEST(StoreEngine, AFileThatIsNotAStoreIsRefusedWithItsReason) {
  test::TempDir dir;
  const QString path = dir.path("t.store");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  Container c;
  c.registerType<Shelf>();
  c.registerType<Book>();
  c.registerType<Note>();
  QString error;
  EXPECT_FALSE(c.open(path, &error));
  EXPECT_FALSE(error.isEmpty());
}

// The library's types in a container not yet opened.
std::unique_ptr<Container> unopenedLibrary() {
  auto c = std::make_unique<Container>();
  c->registerType<Shelf>();
  c->registerType<Book>();
  c->registerType<Note>();
  return c;
}

// Overwrites one page of the file with bytes that are no b-tree page.
void damagePage(const QString& path, qint64 page, qint64 pageSize) {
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
  const QByteArray damaged = fileBytes(path);

  for (int attempt = 0; attempt < 2; ++attempt) {
    auto c = unopenedLibrary();
    QString error;
    EXPECT_FALSE(c->open(path, &error)) << "attempt " << attempt;
    EXPECT_FALSE(c->isOpen());
    EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("damaged"))) << error.toStdString();
  }
  EXPECT_EQ(fileBytes(path), damaged) << "not one byte of the file was written";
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
    ASSERT_TRUE(c->database().exec("PRAGMA journal_mode = DELETE"));
    pageSize = c->database().scalar("PRAGMA page_size");
  }
  damagePage(path, 10, pageSize);
  const QByteArray damaged = fileBytes(path);
  QString error;
  EXPECT_FALSE(unopenedLibrary()->open(path, &error));
  EXPECT_EQ(fileBytes(path), damaged) << "the header still names the journal mode it had";
}

TEST(StoreEngine, ANewFileAndAHealthyFilePassTheCheck) {
  test::TempDir dir;
  const QString path = dir.path("fresh/t.store");
  { openLibrary(path); }
  auto again = openLibrary(path);
  EXPECT_TRUE(again->isOpen());
}

}  // namespace
}  // namespace dravin::store
