// The day's word queue over a notebook of 20,000 words read from the store:
// most words graded (review state, due over the past and next two months),
// many never graded (new, saved over the past year), a few in learning or
// relearning from another device, and some still waiting for a meaning.

#include <QTemporaryDir>

#include <random>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Word.h"
#include "core/review/ReviewScheduler.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

constexpr int kWords = 20'000;

struct Notebook {
  QTemporaryDir dir;
  std::unique_ptr<store::Container> container;
  std::vector<store::Ref<Word>> words;
  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::systemTimeZone());

  // `reviewsDue`: the share of graded words already due.
  explicit Notebook(double reviewsDue) {
    std::mt19937 random(3);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto days = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    open();
    auto& context = container->mainContext();
    for (int i = 0; i < kWords; ++i) {
      const QDateTime captured = now.addSecs(-qint64(days(1, 365)) * 86400 - days(0, 86399));
      auto word = context.insert(std::make_shared<Word>(QStringLiteral("word %1").arg(i), captured));
      if (!chance(0.05)) {
        word->definition.meaning = QStringLiteral("meaning %1").arg(i);
        word->setDefinitionState(DefinitionState::Ready);
      }
      for (int c = days(1, 3); c > 0; --c) {
        auto capture = std::make_shared<Capture>(word->lemma, captured, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, QStringLiteral("desktop"), std::nullopt);
        capture->word.set(word);
      }
      const double kind = std::uniform_real_distribution<double>(0, 1)(random);
      if (kind < 0.38) continue;  // new: never graded
      word->review.stateRaw = kind < 0.40 ? (chance(0.5) ? 1 : 3) : 2;
      word->review.stability = std::uniform_real_distribution<double>(0.5, 300)(random);
      word->review.fsrsDifficulty = std::uniform_real_distribution<double>(1, 10)(random);
      word->review.reps = days(1, 20);
      word->review.lastReview = now.addDays(-days(1, 400));
      word->review.due = chance(reviewsDue) ? now.addSecs(-qint64(days(0, 60 * 24)) * 3600)
                                           : now.addSecs(qint64(days(24, 60 * 24)) * 3600);
      word->review.lastGradedAt = word->review.lastReview;
    }
    if (!context.save()) qFatal("cannot save the notebook");
    // Read back as the practice page does: every word, from the file.
    open();
    words = container->mainContext().fetch<Word>();
  }

  void open() {
    container.reset();
    container = std::make_unique<store::Container>();
    registerNotebookTypes(*container);
    QString error;
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
  }
};

void queue(benchmark::State& state, double reviewsDue) {
  Notebook notebook(reviewsDue);
  const Calendar calendar = Calendar::current();
  size_t queued = 0;
  for (auto _ : state) {
    const auto words = ReviewScheduler::queue(notebook.words, notebook.now, 10, calendar);
    queued = words.size();
    benchmark::DoNotOptimize(words.data());
  }
  state.counters["words"] = double(notebook.words.size());
  state.counters["queued"] = double(queued);
}

// A usual day: hundreds of reviews due, the ten places go to them.
void BM_ReviewQueue(benchmark::State& state) { queue(state, 0.3); }
// Reviews all done: the places go to new words by interest, which counts captures.
void BM_ReviewQueueOfNewWords(benchmark::State& state) { queue(state, 0.0); }

BENCHMARK(BM_ReviewQueue)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(BM_ReviewQueueOfNewWords)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
