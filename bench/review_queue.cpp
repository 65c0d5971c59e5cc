// The day's word queue over notebooks read from the store: most words graded
// (review state, due over the past and next two months), many never graded
// (new, saved over the past year), a few in learning or relearning from
// another device, and some still waiting for a meaning.
//
// A usual day (hundreds of reviews due) on 20,000 words; and on 20,000,
// 100,000 and 500,000 words with three captures each, a day whose reviews
// are all done, so that the places go to new words by interest, which counts
// their captures: the first call on words just read from the file (nothing
// else held), later calls on the same words, and beside them raw SQLite
// counting the same captures in one grouped query; and reading every word
// from the file. Peak memory is that of reading every word and running the
// queue once (split into what the process held before, the heap the words
// and the queue added, and the file's pages mapped in), beside a raw SQLite
// program reading the same columns and counts.
#include <sqlite3.h>

#include <QTemporaryDir>

#include <random>
#include <string>
#include <unordered_map>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Word.h"
#include "core/review/ReviewScheduler.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "support/Figures.h"

namespace {

using namespace dravin;

constexpr int kUsualDayWords = 20'000;
constexpr int kSizes[] = {20'000, 100'000, 500'000};
constexpr int kFillBatch = 5'000;

struct Notebook {
  QTemporaryDir dir;
  int words;
  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::systemTimeZone());

  // `reviewsDue`: the share of graded words already due; `captures`: how
  // many each word has, or 0 for one to three.
  Notebook(int words, double reviewsDue, int captures) : words(words) {
    std::mt19937 random(3);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto days = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto container = open();
    auto& context = container->mainContext();
    for (int i = 0; i < words; ++i) {
      const QDateTime captured = now.addSecs(-qint64(days(1, 365)) * 86400 - days(0, 86399));
      auto word = context.insert(std::make_shared<Word>(QStringLiteral("word %1").arg(i), captured));
      if (!chance(0.05)) {
        word.edit()->definition.meaning = QStringLiteral("meaning %1").arg(i);
        word.edit()->setDefinitionState(DefinitionState::Ready);
      }
      for (int c = captures > 0 ? captures : days(1, 3); c > 0; --c) {
        auto capture = std::make_shared<Capture>(word->lemma, captured, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, QStringLiteral("desktop"), std::nullopt);
        capture->word.set(word);
      }
      const double kind = std::uniform_real_distribution<double>(0, 1)(random);
      if (kind >= 0.38) {  // below: new, never graded
        word.edit([&](Word& w) {
          w.review.stateRaw = kind < 0.40 ? (chance(0.5) ? 1 : 3) : 2;
          w.review.stability = std::uniform_real_distribution<double>(0.5, 300)(random);
          w.review.fsrsDifficulty = std::uniform_real_distribution<double>(1, 10)(random);
          w.review.reps = days(1, 20);
          w.review.lastReview = now.addDays(-days(1, 400));
          w.review.due = chance(reviewsDue) ? now.addSecs(-qint64(days(0, 60 * 24)) * 3600)
                                            : now.addSecs(qint64(days(24, 60 * 24)) * 3600);
          w.review.lastGradedAt = w.review.lastReview;
        });
      }
      if ((i + 1) % kFillBatch == 0 && !context.save()) qFatal("cannot save the notebook");
    }
    if (!context.save()) qFatal("cannot save the notebook");
  }

  std::unique_ptr<store::Container> open() {
    auto container = std::make_unique<store::Container>();
    registerNotebookTypes(*container);
    QString error;
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container->checkOutcome(300000);
    return container;
  }
};

std::unique_ptr<Notebook> gNotebook;

// The notebook of `words` words with three captures each whose reviews are
// all done; one at a time, the benchmarks of a size run together.
Notebook& notebook(int words) {
  if (!gNotebook || gNotebook->words != words) {
    gNotebook.reset();
    gNotebook = std::make_unique<Notebook>(words, 0.0, 3);
  }
  return *gNotebook;
}

// Calls on words read once, as the practice page holds them.
void queueAgain(benchmark::State& state, Notebook& n) {
  auto container = n.open();
  const auto words = container->mainContext().fetch<Word>();
  const Calendar calendar = Calendar::current();
  size_t queued = 0;
  for (auto _ : state) {
    const auto out = ReviewScheduler::queue(words, n.now, 10, calendar);
    queued = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["words"] = double(words.size());
  state.counters["queued"] = double(queued);
}

// The first call after the words were read from the file; reading them is not timed.
void queueFirstCall(benchmark::State& state, int words) {
  auto& n = notebook(words);
  const Calendar calendar = Calendar::current();
  double peak = 0;
  bench::MemorySplit before, after;
  for (auto _ : state) {
    state.PauseTiming();
    bench::resetPeakMemory();
    before = bench::memorySplit();
    auto container = n.open();
    auto held = container->mainContext().fetch<Word>();
    state.ResumeTiming();
    const auto out = ReviewScheduler::queue(held, n.now, 10, calendar);
    benchmark::DoNotOptimize(out.data());
    state.PauseTiming();
    peak = std::max(peak, bench::peakMemoryMiB());
    after = bench::memorySplit();
    if (out.size() != 10) state.SkipWithError("the queue is short");
    held.clear();
    container.reset();
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = peak;
  // Where the memory goes: what the process held before opening the file,
  // and what the words and the queue added, as heap and as the file's pages.
  state.counters["base_MiB"] = before.residentMiB;
  state.counters["heap_MiB"] = after.heapInUseMiB - before.heapInUseMiB;
  state.counters["file_MiB"] = after.fileMiB - before.fileMiB;
}

// Reading every word from the file, as the practice page does before its
// first queue: the cost of SQLite's page reads beside that of making the
// records.
void fetchEveryWord(benchmark::State& state, int words) {
  auto& n = notebook(words);
  for (auto _ : state) {
    auto container = n.open();
    auto held = container->mainContext().fetch<Word>();
    benchmark::DoNotOptimize(held.data());
    state.PauseTiming();
    held.clear();
    container.reset();
    state.ResumeTiming();
  }
}

void rawGroupedCount(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto container = n.open();
  sqlite3* db = container->database().handle();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT \"word\", COUNT(*) FROM \"Capture\" WHERE \"word\" IS NOT NULL GROUP BY \"word\"", -1,
                     &st, nullptr);
  for (auto _ : state) {
    std::unordered_map<sqlite3_int64, sqlite3_int64> counts;
    counts.reserve(size_t(words));
    while (sqlite3_step(st) == SQLITE_ROW) counts.emplace(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
    sqlite3_reset(st);
    benchmark::DoNotOptimize(counts.size());
  }
  sqlite3_finalize(st);
}

// What the queue reads of every word, and the counts, by raw SQLite into
// plain values: the memory the same work takes at the least.
void rawQueueReads(benchmark::State& state, int words) {
  auto& n = notebook(words);
  struct Row {
    qint64 id, due, first, last, lastReview;
    int state, lapses;
    double stability;
    QString meaning, definitionState, addedMeanings;
  };
  double peak = 0;
  for (auto _ : state) {
    bench::resetPeakMemory();
    auto container = n.open();
    sqlite3* db = container->database().handle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"id\", \"reviewDue\", \"firstCapturedAt\", \"lastCapturedAt\", \"reviewLastReview\", "
                       "\"reviewStateRaw\", \"priorLapses\", \"reviewStability\", \"meaning\", \"definitionStateRaw\", "
                       "\"addedMeanings\" FROM \"Word\"",
                       -1, &st, nullptr);
    const auto text = [&](int c) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
      rows.push_back(Row{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                         sqlite3_column_int64(st, 3), sqlite3_column_int64(st, 4), sqlite3_column_int(st, 5),
                         sqlite3_column_int(st, 6), sqlite3_column_double(st, 7), text(8), text(9), text(10)});
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "SELECT \"word\", COUNT(*) FROM \"Capture\" WHERE \"word\" IS NOT NULL GROUP BY \"word\"",
                       -1, &st, nullptr);
    std::unordered_map<sqlite3_int64, sqlite3_int64> counts;
    while (sqlite3_step(st) == SQLITE_ROW) counts.emplace(sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1));
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(rows.data());
    peak = std::max(peak, bench::peakMemoryMiB());
  }
  state.counters["peak_MiB"] = peak;
}

void usualDay(benchmark::State& state) {
  Notebook n(kUsualDayWords, 0.3, 0);
  queueAgain(state, n);
}

void registerAll() {
  benchmark::RegisterBenchmark("BM_ReviewQueue", usualDay)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true)
      ->DisplayAggregatesOnly(true);
  for (int words : kSizes) {
    const std::string n = "/" + std::to_string(words);
    benchmark::RegisterBenchmark(("BM_RawSqliteQueueReads" + n).c_str(),
                                 [words](benchmark::State& s) { rawQueueReads(s, words); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark(("BM_ReviewQueueOfNewWords/first" + n).c_str(),
                                 [words](benchmark::State& s) { queueFirstCall(s, words); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(words >= 500'000 ? 2 : 5);
    benchmark::RegisterBenchmark(("BM_FetchEveryWord" + n).c_str(),
                                 [words](benchmark::State& s) { fetchEveryWord(s, words); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(words >= 500'000 ? 2 : 5);
    benchmark::RegisterBenchmark(("BM_ReviewQueueOfNewWords/again" + n).c_str(),
                                 [words](benchmark::State& s) { queueAgain(s, notebook(words)); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RawSqliteGroupedCount" + n).c_str(),
                                 [words](benchmark::State& s) { rawGroupedCount(s, words); })
        ->Unit(benchmark::kMillisecond);
  }
}

std::vector<bench::Ratio> ratios() {
  std::vector<bench::Ratio> out;
  for (int words : kSizes) {
    const std::string n = "/" + std::to_string(words);
    out.push_back({"first queue call / grouped count" + n, "BM_ReviewQueueOfNewWords/first" + n,
                   "BM_RawSqliteGroupedCount" + n});
    out.push_back({"later queue call / grouped count" + n, "BM_ReviewQueueOfNewWords/again" + n,
                   "BM_RawSqliteGroupedCount" + n});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return dravin::bench::runWithRatios(argc, argv, ratios());
}
