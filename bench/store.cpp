// The notebook's store on a learner's notebook of 20,000 words with 60,000
// captures and 50,000 lookups: opening, the card's questions on every capture
// (existing, recordLookup) and saving a new word or a recapture.
#include <sqlite3.h>

#include <QTemporaryDir>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Store.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "support/BenchMain.h"
#include "support/Services.h"

namespace {

using namespace dravin;

constexpr int kWords = 20'000;
constexpr int kCapturesPerWord = 3;
constexpr int kLookups = 50'000;

// Letters only, so that the refusal rules take every word: 0 -> "a", 27 -> "bb".
QString letters(int i) {
  QString out;
  do {
    out.prepend(QChar(u'a' + i % 26));
    i /= 26;
  } while (i > 0);
  return out;
}
QString lemmaOf(int i) { return QStringLiteral("lemma") + letters(i); }

struct Notebook {
  QTemporaryDir dir;
  test::Services services;
  Defaults& defaults = services.defaults;
  // Analytics stays off while measuring, as without a key.
  Analytics analytics{defaults, services.accountToken, services.network};
  QString path = dir.filePath(QStringLiteral("Dravin/Notebook.store"));
  std::unique_ptr<Store> store;

  Notebook() {
    defaults.setText(LearnerLanguage::kCaptureKey, QStringLiteral("en-US"));
    defaults.setText(LearnerLanguage::kDefinitionKey, QStringLiteral("ko"));
    {
      QString error;
      auto filling = Store::open(path, services.storeServices(analytics), &error);
      if (!filling) qFatal("%s", qUtf8Printable(error));
      auto& ctx = filling->context();
      const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-400);
      for (int i = 0; i < kWords; ++i) {
        auto word = ctx.insert(std::make_shared<Word>(lemmaOf(i), base.addSecs(i * 60)));
        word->setDefinitionState(DefinitionState::Ready);
        word->definition.meaning = QStringLiteral("meaning of %1").arg(i);
        for (int k = 0; k < kCapturesPerWord; ++k) {
          auto capture = std::make_shared<Capture>();
          capture->rawText = k == 0 ? lemmaOf(i) : lemmaOf(i) + QStringLiteral("form") + letters(k);
          capture->capturedAt = base.addSecs(i * 60 + k);
          capture->sourceSentence = QStringLiteral("A sentence around %1.").arg(capture->rawText);
          word->captures.append(capture);
        }
      }
      for (int i = 0; i < kLookups; ++i) ctx.insert(std::make_shared<Lookup>(QStringLiteral("looked %1").arg(i), std::nullopt));
      if (!ctx.save()) qFatal("filling the notebook failed");
    }
    store = openStore();
  }
  std::unique_ptr<Store> openStore() {
    QString error;
    auto s = Store::open(path, services.storeServices(analytics), &error);
    if (!s) qFatal("%s", qUtf8Printable(error));
    s->setDefinesNewWords(false);
    return s;
  }
};

Notebook& notebook() {
  static Notebook* n = new Notebook();
  return *n;
}

void BM_StoreOpen(benchmark::State& state) {
  auto& n = notebook();
  for (auto _ : state) {
    auto store = n.openStore();
    benchmark::DoNotOptimize(store.get());
  }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

void BM_StoreExistingHit(benchmark::State& state) {
  auto& store = *notebook().store;
  int i = 0;
  for (auto _ : state) {
    auto found = store.existing(lemmaOf((i++ * 7919) % kWords) + QStringLiteral("formc"));
    if (!found) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_StoreExistingHit)->Unit(benchmark::kMicrosecond);

void BM_StoreExistingMiss(benchmark::State& state) {
  auto& store = *notebook().store;
  int i = 0;
  for (auto _ : state) {
    auto found = store.existing(QStringLiteral("nowhere") + letters(i++));
    if (found) state.SkipWithError("found");
  }
}
BENCHMARK(BM_StoreExistingMiss)->Unit(benchmark::kMicrosecond);

void BM_StoreRecordLookup(benchmark::State& state) {
  auto& store = *notebook().store;
  int i = 0;
  for (auto _ : state) store.recordLookup(QStringLiteral("Looked %1").arg((i++ * 31) % kLookups), std::nullopt);
}
BENCHMARK(BM_StoreRecordLookup)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveNewWord(benchmark::State& state) {
  auto& store = *notebook().store;
  int i = 0;
  for (auto _ : state) {
    auto result = store.save(QStringLiteral("fresh") + letters(i++), std::nullopt, std::nullopt,
                             QStringLiteral("A sentence."), std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_StoreSaveNewWord)->Unit(benchmark::kMicrosecond);

void BM_StoreSaveRecapture(benchmark::State& state) {
  auto& store = *notebook().store;
  int i = 0;
  for (auto _ : state) {
    auto result = store.save(lemmaOf((i++ * 13) % kWords), std::nullopt, std::nullopt, QStringLiteral("Again."),
                             std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_StoreSaveRecapture)->Unit(benchmark::kMicrosecond);

// The same two rows a new word writes (a word and its capture), in one
// transaction with prepared statements: what saving costs at the least.
void BM_RawSqliteNewWordRows(benchmark::State& state) {
  auto& n = notebook();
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
  int i = 0;
  for (auto _ : state) {
    const QByteArray lemma = QStringLiteral("raw%1word").arg(i++).toUtf8();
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
BENCHMARK(BM_RawSqliteNewWordRows)->Unit(benchmark::kMicrosecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
