// The object store engine against raw SQLite: saving one record with three
// children into a store of 100,000 records, and fetching by an indexed key.
#include <sqlite3.h>

#include <QTemporaryDir>

#include "platform/store/Container.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin::store;

// Declared ahead because the two records name each other: Owner holds a ToMany<Item>, and Item,
// defined after it, holds a ToOne<Owner>.
class Item;

class Owner : public Record {
 public:
  static constexpr const char* kEntityName = "Owner";
  QString key;
  QString text;
  qint64 count = 0;
  QDateTime at = QDateTime::currentDateTimeUtc();
  ToMany<Item> items{this};
  static void describe(Entity<Owner>& e);
};

class Item : public Record {
 public:
  static constexpr const char* kEntityName = "Item";
  QString text;
  QDateTime at = QDateTime::currentDateTimeUtc();
  ToOne<Owner> owner{this};
  static void describe(Entity<Item>& e) { e.field("text", &Item::text).field("at", &Item::at).toOne("owner", &Item::owner); }
};

// Defined below Item because it takes the address of Item::owner, which needs the complete type.
// The index on key is the one the fetch benchmark looks records up by.
void Owner::describe(Entity<Owner>& e) {
  e.field("key", &Owner::key)
      .field("text", &Owner::text)
      .field("count", &Owner::count)
      .field("at", &Owner::at)
      .toMany("items", &Owner::items, &Item::owner, DeleteRule::Cascade)
      .index(&Owner::key);
}

constexpr int kRecords = 100'000;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<Container> reopened;

  std::unique_ptr<Container> openContainer() {
    auto c = std::make_unique<Container>();
    c->registerType<Owner>();
    c->registerType<Item>();
    QString error;
    if (!c->open(dir.filePath("bench.store"), &error)) qFatal("%s", qUtf8Printable(error));
    c->checkOutcome(5 * 60 * 1000);
    return c;
  }

  Fixture() {
    auto fill = openContainer();
    auto& db = fill->database();
    // One transaction around all the inserts. Without it SQLite would commit each row on its own,
    // and filling the file would take far longer.
    db.exec("BEGIN");
    Statement* st = db.prepare("INSERT INTO \"Owner\" (\"key\", \"text\", \"count\", \"at\") VALUES (?, ?, ?, ?)");
    for (int i = 0; i < kRecords; ++i) {
      st->reset();
      st->bind(1, QStringLiteral("key-%1").arg(i));
      st->bind(2, QStringLiteral("some text of record %1").arg(i));
      st->bind(3, qint64(i));
      // The column holds milliseconds since the epoch, the unit the raw benchmark binds too, so
      // consecutive rows lie one millisecond apart.
      st->bind(4, qint64(1'700'000'000'000 + i));
      st->step();
    }
    st->reset();
    db.exec("COMMIT");
    // Closes the filling container before a second one opens the same file, so the two are not
    // open side by side.
    fill.reset();
    reopened = openContainer();  // the engine starts from the filled file, as after a launch
  }
  Container& store() { return *reopened; }
};

Fixture& fixture() {
  // Built by whichever benchmark asks first, before its timed loop, and shared by the others. The
  // rows the two saving benchmarks add therefore stay in the store for those that run later.
  static Fixture* f = new Fixture();
  return *f;
}

void BM_EngineSaveRecordWithThreeChildren(benchmark::State& state) {
  auto& ctx = fixture().store().mainContext();
  // A fresh context-wide id allocation each time; the store grows as it would in use.
  int n = 0;
  for (auto _ : state) {
    auto owner = ctx.create<Owner>();
    owner.edit()->key = QStringLiteral("new-%1").arg(n++);
    owner.edit()->text = QStringLiteral("a new record");
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_shared<Item>();
      item->text = QStringLiteral("child %1").arg(i);
      // The child is not handed to the context itself; being in the owner's items is its only link
      // to the save below.
      owner.edit()->items.append(item);
    }
    if (!ctx.save()) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_EngineSaveRecordWithThreeChildren)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteSameRows(benchmark::State& state) {
  // Works on the container's own connection, so both ways of saving run under the same connection
  // settings and against the same file and index.
  sqlite3* db = fixture().store().database().handle();
  sqlite3_stmt* owner = nullptr;
  sqlite3_stmt* item = nullptr;
  // Both statements are prepared once, outside the loop, so the timed part holds binding, stepping
  // and the transaction but no SQL parsing.
  sqlite3_prepare_v2(db, "INSERT INTO \"Owner\" (\"key\", \"text\", \"count\", \"at\") VALUES (?, ?, ?, ?)", -1, &owner,
                     nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO \"Item\" (\"text\", \"at\", \"owner\") VALUES (?, ?, ?)", -1, &item, nullptr);
  int n = 0;
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const QByteArray key = QStringLiteral("raw-%1").arg(n++).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as the key is a temporary buffer of this
    // iteration. The literal bound next lives as long as the program and needs no copy.
    sqlite3_bind_text(owner, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(owner, 2, "a new record", -1, SQLITE_STATIC);
    sqlite3_bind_int64(owner, 3, 0);
    sqlite3_bind_int64(owner, 4, QDateTime::currentMSecsSinceEpoch());
    sqlite3_step(owner);
    sqlite3_reset(owner);
    // Read before the children go in, because each insert into Item replaces the connection's last
    // row id.
    const sqlite3_int64 ownerId = sqlite3_last_insert_rowid(db);
    for (int i = 0; i < 3; ++i) {
      const QByteArray text = QStringLiteral("child %1").arg(i).toUtf8();
      sqlite3_bind_text(item, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(item, 2, QDateTime::currentMSecsSinceEpoch());
      sqlite3_bind_int64(item, 3, ownerId);
      sqlite3_step(item);
      sqlite3_reset(item);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(owner);
  sqlite3_finalize(item);
}
BENCHMARK(BM_RawSqliteSameRows)->Unit(benchmark::kMicrosecond);

void BM_EngineFetchByIndexedKey(benchmark::State& state) {
  auto& ctx = fixture().store().mainContext();
  int i = 0;
  for (auto _ : state) {
    // The stride 7919 shares no factor with 100,000, so the first 100,000 iterations ask for that
    // many different keys, in a scattered order: 0, 7919, 15838 and so on. Iteration 13 gives
    // 102,947, which wraps to key-2947.
    auto found =
        ctx.first(Fetch<Owner>().where(&Owner::key, Op::Equal, QStringLiteral("key-%1").arg((i++ * 7919) % kRecords)));
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_EngineFetchByIndexedKey)->Unit(benchmark::kMicrosecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
