// The notebook's store on notebooks of 20,000, 100,000 and 500,000 words
// with three captures each and 50,000 lookups: opening, the card's
// questions on every capture (existing, recordLookup) and saving a new word
// or a recapture, each with nothing held and with every word held (as the
// practice page and the library hold them), beside raw SQLite doing the
// same reads and writes with prepared statements in the same run.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <string>

#include "support/Lemmas.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebookstore/HandwritingCleanup.h"
#include "core/notebook/Lookup.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/Figures.h"
#include "support/Services.h"

namespace {

using namespace dravin;

constexpr int kSizes[] = {20'000, 100'000, 500'000};
constexpr int kCapturesPerWord = 3;
constexpr int kLookups = 50'000;
// Words are written this many at a time, so filling never holds the whole notebook.
constexpr int kFillBatch = 5'000;

using bench::letters;
using bench::lemmaOf;

struct Notebook {
  explicit Notebook(int words) : words(words) {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    {
      QString error;
      auto filling = Store::open(path, services.storeServices(analytics), &error);
      if (!filling) qFatal("%s", qUtf8Printable(error));
      auto& ctx = filling->context();
      const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-400);
      for (int i = 0; i < words; ++i) {
        auto word = ctx.insert(std::make_shared<Word>(lemmaOf(i), base.addSecs(i * 60)));
        word.edit()->setDefinitionState(DefinitionState::Ready);
        word.edit()->definition.meaning = QStringLiteral("meaning of %1").arg(i);
        for (int k = 0; k < kCapturesPerWord; ++k) {
          auto capture = std::make_shared<Capture>();
          capture->rawText = k == 0 ? lemmaOf(i) : lemmaOf(i) + QStringLiteral("form") + letters(k);
          capture->capturedAt = base.addSecs(i * 60 + k);
          capture->sourceSentence = QStringLiteral("A sentence around %1.").arg(capture->rawText);
          word.edit()->captures.append(capture);
        }
        if ((i + 1) % kFillBatch == 0 && !ctx.save()) qFatal("filling the notebook failed");
      }
      for (int i = 0; i < kLookups; ++i) ctx.insert(std::make_shared<Lookup>(QStringLiteral("looked %1").arg(i), std::nullopt));
      if (!ctx.save()) qFatal("filling the notebook failed");
      settle(*filling);
    }
    store = openStore();
    settle(*store);
  }
  // Lets the store's own one-time clean-ups finish, as they do soon after launch.
  static void settle(Store& s) {
    s.container().checkOutcome(5 * 60 * 1000);
    s.startOneTimePasses();
    while (s.oneTimePassesRunning()) QCoreApplication::processEvents();
  }
  ~Notebook() {
    held.clear();
    store.reset();
  }

  std::unique_ptr<Store> openStore() {
    QString error;
    auto s = Store::open(path, services.storeServices(analytics), &error);
    if (!s) qFatal("%s", qUtf8Printable(error));
    s->setDefinesNewWords(false);
    return s;
  }

  // Every word held, or none.
  void hold(bool all) {
    if (all && held.empty()) held = store->context().fetch<Word>();
    if (!all && !held.empty()) {
      // A store opened afresh holds nothing (a save lets go only of what it looked at).
      held.clear();
      store.reset();
      store = openStore();
      settle(*store);
    }
  }

  int words;
  QTemporaryDir dir;
  test::Services services;
  Defaults& defaults = services.defaults;
  // Analytics stays off while measuring, as without a key.
  Analytics analytics{defaults, services.accountToken, services.network};
  QString path = dir.filePath(QStringLiteral("Dravin/Notebook.store"));
  std::unique_ptr<Store> store;
  std::vector<store::Ref<Word>> held;
};

// One notebook at a time: the benchmarks of a size run together.
std::unique_ptr<Notebook> gNotebook;
// New lemmas across runs, so that each save makes a word.
int gFresh = 0;
int gRawFresh = 0;

Notebook& notebook(int words) {
  if (!gNotebook || gNotebook->words != words) {
    gNotebook.reset();
    bench::resetPeakMemory();
    gNotebook = std::make_unique<Notebook>(words);
  }
  return *gNotebook;
}

std::string name(const char* what, int words) { return std::string(what) + "/" + std::to_string(words); }

void open(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  for (auto _ : state) {
    auto store = n.openStore();
    benchmark::DoNotOptimize(store.get());
  }
}

void existingHit(benchmark::State& state, int words, bool held) {
  auto& n = notebook(words);
  n.hold(held);
  int i = 0;
  for (auto _ : state) {
    auto found = n.store->existing(lemmaOf((i++ * 7919) % words) + QStringLiteral("formc"));
    if (!found) state.SkipWithError("not found");
  }
  state.counters["held"] = double(n.held.size());
}

void existingMiss(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  int i = 0;
  for (auto _ : state) {
    auto found = n.store->existing(QStringLiteral("nowhere") + letters(i++));
    if (found) state.SkipWithError("found");
  }
}

void recordLookup(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  int i = 0;
  for (auto _ : state) n.store->recordLookup(QStringLiteral("Looked %1").arg((i++ * 31) % kLookups), std::nullopt);
}

void saveNewWord(benchmark::State& state, int words, bool held) {
  auto& n = notebook(words);
  n.hold(held);
  // The first save of the process loads the lemma tagger's dictionaries:
  // done before timing, so that each size measures saving alone.
  n.store->save(QStringLiteral("warmup") + letters(gFresh++), std::nullopt, std::nullopt, QStringLiteral("A sentence."),
                std::nullopt);
  for (auto _ : state) {
    auto result = n.store->save(QStringLiteral("fresh") + letters(gFresh++), std::nullopt, std::nullopt,
                                QStringLiteral("A sentence."), std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
  }
  state.counters["held"] = double(n.held.size());
  state.counters["peak_MiB"] = bench::peakMemoryMiB();
}

void saveRecapture(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  int i = 0;
  for (auto _ : state) {
    auto result = n.store->save(lemmaOf((i++ * 13) % words), std::nullopt, std::nullopt, QStringLiteral("Again."),
                                std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
  }
}

// Reads every column of the row, as the store does when it makes a record of it.
void readRow(sqlite3_stmt* st) {
  for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
    if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
      benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                 sqlite3_column_bytes(st, c)));
    } else {
      benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
    }
  }
}

// What existing asks of the file: the first word by lemma key, the captures
// by selected-text key, then their word's row.
void rawExisting(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  sqlite3* db = n.store->container().database().handle();
  sqlite3_stmt* byLemma = nullptr;
  sqlite3_stmt* byRaw = nullptr;
  sqlite3_stmt* byId = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM \"Word\" WHERE \"lemmaKey\" = ? ORDER BY \"id\" LIMIT 1", -1, &byLemma,
                     nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM \"Capture\" WHERE \"rawKey\" = ? ORDER BY \"id\"", -1, &byRaw, nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM \"Word\" WHERE \"id\" = ?", -1, &byId, nullptr);
  const int wordColumn = [&] {
    for (int c = 0, count = sqlite3_column_count(byRaw); c < count; ++c) {
      if (std::string(sqlite3_column_name(byRaw, c)) == "word") return c;
    }
    return -1;
  }();
  int i = 0;
  for (auto _ : state) {
    const QByteArray key = (lemmaOf((i++ * 7919) % words) + QStringLiteral("formc")).toUtf8();
    sqlite3_int64 best = 0;
    sqlite3_bind_text(byLemma, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(byLemma) == SQLITE_ROW) {
      readRow(byLemma);
      best = sqlite3_column_int64(byLemma, 0);
    }
    sqlite3_reset(byLemma);
    sqlite3_bind_text(byRaw, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(byRaw) == SQLITE_ROW) {
      readRow(byRaw);
      const sqlite3_int64 owner = sqlite3_column_int64(byRaw, wordColumn);
      if (owner != 0 && (best == 0 || owner < best)) best = owner;
    }
    sqlite3_reset(byRaw);
    sqlite3_bind_int64(byId, 1, best);
    while (sqlite3_step(byId) == SQLITE_ROW) readRow(byId);
    sqlite3_reset(byId);
    if (best == 0) state.SkipWithError("not found");
  }
  sqlite3_finalize(byLemma);
  sqlite3_finalize(byRaw);
  sqlite3_finalize(byId);
}

// The same two rows a new word writes (a word and its capture), in one
// transaction with prepared statements: what saving costs at the least.
void rawNewWordRows(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  sqlite3* db = n.store->container().database().handle();
  sqlite3_stmt* word = nullptr;
  sqlite3_stmt* capture = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"Word\" (\"lemma\", \"language\", \"firstCapturedAt\", \"lastCapturedAt\", "
                     "\"definitionStateRaw\", \"lemmaKey\") VALUES (?, 'en', ?, ?, 'pending', ?)",
                     -1, &word, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"Capture\" (\"capturedAt\", \"rawText\", \"sourceSentence\", \"input\", \"word\", "
                     "\"rawKey\") VALUES (?, ?, 'A sentence.', 'desktop', ?, ?)",
                     -1, &capture, nullptr);
  for (auto _ : state) {
    const QByteArray lemma = QStringLiteral("raw%1word").arg(gRawFresh++).toUtf8();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_text(word, 1, lemma.constData(), int(lemma.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(word, 2, now);
    sqlite3_bind_int64(word, 3, now);
    sqlite3_bind_text(word, 4, lemma.constData(), int(lemma.size()), SQLITE_TRANSIENT);
    sqlite3_step(word);
    sqlite3_reset(word);
    const sqlite3_int64 wordId = sqlite3_last_insert_rowid(db);
    sqlite3_bind_int64(capture, 1, now);
    sqlite3_bind_text(capture, 2, lemma.constData(), int(lemma.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(capture, 3, wordId);
    sqlite3_bind_text(capture, 4, lemma.constData(), int(lemma.size()), SQLITE_TRANSIENT);
    sqlite3_step(capture);
    sqlite3_reset(capture);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(word);
  sqlite3_finalize(capture);
}

// The time this thread has run, in milliseconds: the GUI thread's own work,
// without the waits of a loaded machine.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The one-time removal of handwriting images over every capture of the
// notebook, one in a thousand carrying an image: the whole pass, and the
// longest turn of the event loop it takes (one page).
void handwritingCleanup(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.hold(false);
  auto& db = n.store->container().database();
  std::FILE* out = std::fopen("/dev/null", "w");
  double longest = 0;     // wall time of the longest turn
  double longestCpu = 0;  // the thread's own time in its longest turn
  qint64 pages = 0;
  qint64 over10ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    n.defaults.remove(DefaultsKeys::handwritingImagesRetired);
    n.defaults.remove(DefaultsKeys::handwritingImagesPosition);
    if (!db.exec("UPDATE \"Capture\" SET \"strokeThumbnail\" = x'0102' WHERE \"id\" % 1000 = 0")) {
      state.SkipWithError("cannot put the images");
    }
    state.ResumeTiming();
    auto pass = HandwritingCleanup::started(n.store->context(), n.defaults, out);
    while (pass->isRunning()) {
      QElapsedTimer turn;
      const double cpuBefore = threadMs();
      turn.start();
      QCoreApplication::processEvents();
      const double wall = double(turn.nsecsElapsed()) / 1e6;
      const double cpu = threadMs() - cpuBefore;
      longest = std::max(longest, wall);
      longestCpu = std::max(longestCpu, cpu);
      if (cpu > 10) ++over10ms;
      ++pages;
    }
  }
  std::fclose(out);
  state.counters["captures"] = double(n.store->container().database().scalar("SELECT COUNT(*) FROM \"Capture\""));
  state.counters["longest_page_ms"] = longest;
  state.counters["longest_page_cpu_ms"] = longestCpu;
  state.counters["pages_over_10ms_cpu"] = double(over10ms);
  state.counters["turns"] = double(pages);
}

// The rows raw SQLite wrote are not the store's: they go before the next size.
void releaseNotebook(benchmark::State& state) {
  for (auto _ : state) gNotebook.reset();
}

void registerAll() {
  for (int words : kSizes) {
    const auto add = [&](const char* what, auto fn) {
      return benchmark::RegisterBenchmark(name(what, words).c_str(), fn)->Unit(benchmark::kMicrosecond);
    };
    add("BM_StoreOpen", [words](benchmark::State& s) { open(s, words); })->Unit(benchmark::kMillisecond);
    add("BM_StoreExistingHit/none", [words](benchmark::State& s) { existingHit(s, words, false); });
    add("BM_StoreExistingMiss/none", [words](benchmark::State& s) { existingMiss(s, words); });
    add("BM_StoreRecordLookup/none", [words](benchmark::State& s) { recordLookup(s, words); });
    add("BM_StoreSaveNewWord/none", [words](benchmark::State& s) { saveNewWord(s, words, false); });
    add("BM_StoreSaveRecapture/none", [words](benchmark::State& s) { saveRecapture(s, words); });
    add("BM_StoreExistingHit/held", [words](benchmark::State& s) { existingHit(s, words, true); });
    add("BM_StoreSaveNewWord/held", [words](benchmark::State& s) { saveNewWord(s, words, true); });
    add("BM_RawSqliteExistingHit", [words](benchmark::State& s) { rawExisting(s, words); });
    add("BM_RawSqliteNewWordRows", [words](benchmark::State& s) { rawNewWordRows(s, words); });
    add("BM_HandwritingCleanup", [words](benchmark::State& s) { handwritingCleanup(s, words); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(name("BM_ReleaseNotebook", words).c_str(), releaseNotebook)->Iterations(1);
  }
}

std::vector<bench::Ratio> ratios() {
  std::vector<bench::Ratio> out;
  for (int words : kSizes) {
    const std::string n = "/" + std::to_string(words);
    out.push_back({"existing, none held / raw" + n, "BM_StoreExistingHit/none" + n, "BM_RawSqliteExistingHit" + n});
    out.push_back({"existing, all held / raw" + n, "BM_StoreExistingHit/held" + n, "BM_RawSqliteExistingHit" + n});
    out.push_back(
        {"existing, all held / none held" + n, "BM_StoreExistingHit/held" + n, "BM_StoreExistingHit/none" + n});
    out.push_back({"save, none held / raw" + n, "BM_StoreSaveNewWord/none" + n, "BM_RawSqliteNewWordRows" + n});
    out.push_back({"save, all held / raw" + n, "BM_StoreSaveNewWord/held" + n, "BM_RawSqliteNewWordRows" + n});
    out.push_back({"save, all held / none held" + n, "BM_StoreSaveNewWord/held" + n, "BM_StoreSaveNewWord/none" + n});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return dravin::bench::runWithRatios(argc, argv, ratios());
}
