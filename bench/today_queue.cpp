// The day's practice queue end to end over notebooks of 1,000, 10,000 and
// 50,000 words (two captures each), 200 readings of 20 sections, 2,000
// review tracks and 1,000 asked questions, read from the store as the
// practice page and the practice-due signal read them. Reports the time and
// the SQL statements each refresh runs.

#include <QTemporaryDir>

#include <sqlite3.h>

#include <random>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/ReviewRules.h"
#include "core/review/TodayQueue.h"
#include "platform/defaults/Defaults.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "platform/store/Sqlite.h"
#include "support/BenchMain.h"
#include "support/Services.h"

namespace {

using namespace dravin;

// A global, because the trace callback below is a plain function and is registered without a
// context pointer.
int statements = 0;
// SQLite calls this when a statement starts to run, so a query counts once however many rows it
// returns.
int countStatement(unsigned, void*, void*, void*) {
  ++statements;
  return 0;
}

struct Notebook {
  QTemporaryDir dir;
  std::unique_ptr<store::Container> container;
  // A fixed moment, handed to the queue as its clock, so that what is due does not depend on the
  // day the benchmark runs.
  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::systemTimeZone());

  explicit Notebook(int wordCount) {
    // The fixed seed gives the same notebook on every run. All draws come from this one generator,
    // so adding or moving a call to days() changes every value drawn after it.
    std::mt19937 random(5);
    // Both ends are included: days(1, 365) can give 1 as well as 365.
    const auto days = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    open();
    auto& context = container->mainContext();
    for (int i = 0; i < wordCount; ++i) {
      const QDateTime captured = now.addSecs(-qint64(days(1, 365)) * 86400);
      // One word in twenty is a whole sentence, so a notebook of 1,000 words has 50 of them.
      const bool sentence = i % 20 == 0;
      const QString lemma = sentence ? QStringLiteral("This is saved sentence number %1 of the notebook.").arg(i)
                                     : QStringLiteral("word%1").arg(i);
      auto word = context.insert(std::make_shared<Word>(lemma, captured));
      word.edit()->language = QStringLiteral("en");
      word.edit()->definition.meaning = QStringLiteral("meaning %1").arg(i);
      word.edit()->setDefinitionState(DefinitionState::Ready);
      for (int c = 0; c < 2; ++c) {
        auto capture = std::make_shared<Capture>(
            lemma, captured.addDays(c), std::nullopt, std::nullopt, std::nullopt,
            QStringLiteral("We met %1 on the way to the station yesterday.").arg(lemma), QStringLiteral("desktop"),
            std::nullopt);
        word.edit()->captures.append(capture);
      }
      // Every third word has been reviewed before; the others keep the review state a new word
      // starts with. The due date falls between 30 days ago and 60 days ahead. Of those 91
      // possible offsets, the 31 from -30 to 0 are not later than now, so about a third of the
      // reviewed words are due.
      if (i % 3 == 0) {
        word.edit()->review.stateRaw = 2;
        word.edit()->review.stability = days(1, 200);
        word.edit()->review.fsrsDifficulty = 5;
        word.edit()->review.reps = days(1, 10);
        word.edit()->review.lastReview = now.addDays(-days(1, 100));
        word.edit()->review.due = now.addDays(days(-30, 60));
      }
    }
    for (int r = 0; r < 200; ++r) {
      QList<StoredSection> sections;
      for (int s = 0; s < 20; ++s) {
        sections.append(StoredSection{std::nullopt, 2,
                                      {QStringLiteral("The river runs under the old stone bridge. We walked along "
                                                      "it for an hour and talked about the town. Section %1.")
                                           .arg(s)}});
      }
      // The closing 40 is the sum over the sections: 20 sections given as 2 each. It has to be
      // changed together with either number.
      auto reading = context.insert(std::make_shared<StoredReading>(QUuid::createUuid(), QStringLiteral("Reading %1").arg(r),
                                                                    QStringLiteral("article"), QStringLiteral("web"),
                                                                    std::nullopt, std::nullopt, sections, 40));
      reading.edit()->languageRaw = QStringLiteral("en");
      // Spreads the readings over the positions 0 to 3, 50 readings at each.
      reading.edit()->sectionIndex = r % 4;
      reading.edit()->addedAt = now.addDays(-days(2, 200));
      reading.edit()->lastOpenedAt = reading->addedAt;
    }
    for (int t = 0; t < 2000; ++t) {
      auto track = context.insert(std::make_shared<ReviewTrack>(QStringLiteral("idea:track %1").arg(t), now.addDays(days(-5, 30))));
      track.edit()->lastAt = now.addDays(-days(1, 60));
    }
    for (int a = 0; a < 1000; ++a) {
      context.insert(std::make_shared<StoredAsk>(QUuid::createUuid(), std::nullopt, std::nullopt, QStringLiteral("passage"),
                                                 QStringLiteral("about"), QStringLiteral("The tide came in very fast today."),
                                                 QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("grammar"),
                                                 QStringList{}, QStringLiteral("en"), QStringLiteral("ko"), std::nullopt,
                                                 now.addDays(-days(1, 100))));
    }
    if (!context.save()) qFatal("cannot save the notebook");
    open();
  }

  // Closes the old container before making the new one. The constructor's context reference is
  // dead after this call, which is why reopening is its last step. From then on records come from
  // the file and not from the memory of the context that created them.
  void open() {
    container.reset();
    container = std::make_unique<store::Container>();
    registerNotebookTypes(*container);
    QString error;
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container->checkOutcome(300000);
  }
};

// The builder alone, over records already read.
void BM_TodayQueueBuild(benchmark::State& state) {
  // Built anew at each call of this function, which the library may make several times to settle
  // the iteration count. The filling lies before the loop and is not timed, but it does lengthen
  // the whole run, above all at 50,000 words.
  Notebook notebook(int(state.range(0)));
  auto& context = notebook.container->mainContext();
  TodayQueue::Input input;
  // All four fetches are done once, ahead of the loop, so the loop times the building of the queue
  // and not these queries.
  input.words = context.fetch(store::Fetch<Word>{});
  input.readings = context.fetch(store::Fetch<StoredReading>{});
  input.tracks = context.fetch(store::Fetch<ReviewTrack>{});
  input.asks = context.fetch(store::Fetch<StoredAsk>{});
  input.language = QStringLiteral("en");
  input.nativeLanguage = QStringLiteral("ko");
  input.now = notebook.now;
  size_t items = 0;
  for (auto _ : state) {
    const auto queue = TodayQueue::build(input);
    items = queue.items.size();
    benchmark::DoNotOptimize(queue.items.data());
  }
  // Taken from the last iteration. The input, with its fixed moment, is the same each time, so one
  // count stands for all.
  state.counters["items"] = double(items);
}

// The practice-due signal: every record read from the store, then the queue.
// The records stay held between refreshes, as the views hold them.
void BM_ReviewSignalRefresh(benchmark::State& state) {
  Notebook notebook(int(state.range(0)));
  auto& context = notebook.container->mainContext();
  test::Services services;
  Defaults& defaults = services.defaults;
  FakeSpeechRecognition speech;
  ReviewRules rules(context, defaults, services.streak, services.analytics);
  // The clock refers to the notebook in this function. The notebook, the services and the speech
  // object are declared before the queue, the rules and the signal that use them, so they are
  // destroyed after them; keep that order.
  PracticeQueue queue(context, defaults, services.learnerLanguage, speech, [&] { return notebook.now; });
  ReviewSignal signal(context, queue, rules);
  // Fetched before tracing is switched on, so this query is not part of the statement count.
  const auto held = context.fetch(store::Fetch<Word>{});
  sqlite3_trace_v2(notebook.container->database().handle(), SQLITE_TRACE_STMT, countStatement, nullptr);
  // The counter is global and still holds the total of an earlier call or of a smaller notebook.
  statements = 0;
  int runs = 0;
  for (auto _ : state) {
    signal.refresh();
    ++runs;
    benchmark::DoNotOptimize(signal.due());
  }
  // An empty event mask switches tracing off, so nothing that runs on the connection after the
  // loop is counted.
  sqlite3_trace_v2(notebook.container->database().handle(), 0, nullptr, nullptr);
  // The mean per refresh: 12 statements over 3 refreshes are reported as 4. The lower bound of 1
  // avoids dividing by zero when the loop did not run.
  state.counters["statements"] = double(statements) / std::max(runs, 1);
  state.counters["due"] = signal.due() ? 1 : 0;
  benchmark::DoNotOptimize(held.data());
}

// The argument is the number of words; readings, tracks and questions stay the same, so the three
// figures show how the time grows with the words alone.
BENCHMARK(BM_TodayQueueBuild)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReviewSignalRefresh)->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
