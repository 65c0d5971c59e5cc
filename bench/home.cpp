// Home and the word page over a notebook of 5,000 words of 3 captures each,
// 500 readings (a tenth of them parts of series of three), 1,000
// reflections and 2,000 questions, and over twice that notebook to show how
// the figures grow:
//
// - Home brought up to date after a word is saved (the save itself is not
//   timed): the readings by last opening with each series once, today's
//   practice queue, the streak and the next due date;
// - the word page built for a word captured 50 times.
//
// Target: each under 16 ms (a frame), growing no faster than the notebook.

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <map>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "app/library/Library.h"
#include "app/library/WordPage.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "support/Figures.h"
#include "support/LibraryScene.h"

namespace {

using namespace dravin;

// The ratios printed at the end of main compare the runs named /2 and /1, so both scales must stay
// in this list.
constexpr int kScales[] = {1, 2};

// The data for one scale, shared by both benchmarks. It is not reset between them: every word that
// homeAfterASave saves stays in, and `added` goes on counting so that no name is used twice.
struct Notebook {
  test::LibraryScene scene;
  int added = 0;
  store::Ref<Word> captured;

  explicit Notebook(int scale) {
    test::PanelNotebook& notebook = scene.notebook;
    // A fixed seed, so repeated runs of the same build measure the same notebook. pick includes
    // both of its ends.
    std::mt19937 random(34);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const QDateTime now = scene.now;
    for (int i = 0; i < 5000 * scale; ++i) {
      auto word = notebook.word(QStringLiteral("word%1").arg(i), now.addSecs(-qint64(pick(0, 90)) * 86400),
                                {QStringLiteral("Word%1").arg(i), QStringLiteral("word%1s").arg(i),
                                 QStringLiteral("word%1ed").arg(i)});
      word.edit()->definition.meaning = QStringLiteral("meaning %1").arg(i);
      word.edit()->setDefinitionState(DefinitionState::Ready);
      // About one word in four gets a due date here, from three days ago to twenty days ahead.
      // Four of those 24 offsets (-3 to 0) are not in the future, so of 5,000 words roughly 208
      // are given a date that has come.
      if (pick(0, 3) == 0) word.edit()->review.due = now.addDays(pick(-3, 20));
    }
    std::vector<QUuid> readings;
    for (int i = 0; i < 500 * scale; ++i) {
      auto r = notebook.reading(QStringLiteral("Reading %1").arg(i), now.addSecs(-qint64(pick(0, 60 * 86400))),
                                pick(0, 2) == 0, pick(0, 2));
      // Three of every ten readings form a series: readings 10, 11 and 12 become parts 1, 2 and 3
      // of series-1. 500 readings thus hold 50 series with 150 parts.
      if (i % 10 < 3 && i < 500 * scale - 3) {
        r.edit()->seriesID = QStringLiteral("series-%1").arg(i / 10);
        r.edit()->partIndex = i % 10 + 1;
        r.edit()->partCount = 3;
      }
      // The ids are kept so that the reflections and questions below can each be tied to a random
      // reading. The list is never empty, as the scale is at least 1, so size() - 1 is a valid
      // upper end.
      readings.push_back(r->id);
    }
    for (int i = 0; i < 1000 * scale; ++i) {
      notebook.context().insert(std::make_shared<StoredReflection>(
          QStringLiteral("Question %1?").arg(i), QStringLiteral("Answer %1.").arg(i), QStringLiteral("Takeaway"),
          QStringLiteral("Subject"), readings[size_t(pick(0, int(readings.size()) - 1))]));
    }
    for (int i = 0; i < 2000 * scale; ++i) {
      auto ask = notebook.context().create<StoredAsk>();
      ask.edit()->readingID = readings[size_t(pick(0, int(readings.size()) - 1))];
      ask.edit()->question = QStringLiteral("What does line %1 mean?").arg(i);
      ask.edit()->answer = QStringLiteral("It means this.");
      ask.edit()->askedAt = now.addSecs(-qint64(pick(0, 30 * 86400)));
    }
    QStringList forms;
    // Fifty forms, one for each capture, alternating between two spellings that differ in case and
    // number.
    for (int i = 0; i < 50; ++i) forms << (i % 2 == 0 ? QStringLiteral("Lecture") : QStringLiteral("lectures"));
    captured = notebook.word(QStringLiteral("la lecture"), now.addDays(-40), forms);
    int i = 0;
    for (const auto& capture : captured->captures.all()) {
      capture.edit()->sourceSentence = QStringLiteral("Sentence %1 where la lecture was met.").arg(i);
      // The days run from 40 ago to yesterday and then start again: capture 0 and capture 40 share
      // a day. The increment happens here, so the sentence above uses the old number and the link
      // below the new one. Capture 0 gets site1 and capture 4 gets site0, which makes ten captures
      // for each of five sites.
      capture.edit()->capturedAt = now.addDays(-40 + i++ % 40);
      capture.edit()->sourceLink = QStringLiteral("https://site%1.example/a").arg(i % 5);
    }
    captured.edit()->definition.meaning = QStringLiteral("reading");
    captured.edit()->definition.example = QStringLiteral("La lecture du soir.");
    captured.edit()->setDefinitionState(DefinitionState::Ready);
    // One save for everything built above, so that the benchmarks start from a stored notebook.
    notebook.save();
  }
};

// Builds a scale's notebook on first use and keeps it until the program ends. Both benchmarks call
// this before their timed loop, so the building is not measured. The reference stays valid when
// another scale is added, because each notebook has its own allocation.
Notebook& notebookOf(int scale) {
  static std::map<int, std::unique_ptr<Notebook>> made;
  auto& book = made[scale];
  if (!book) book = std::make_unique<Notebook>(scale);
  return *book;
}

void homeAfterASave(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  test::LibraryScene& scene = book.scene;
  // Made once outside the loop, so only refresh() is timed. The clock hands back the scene's fixed
  // time, so "today" cannot change during a run.
  HomeModel model(*scene.notebook.store, scene.parts().home, [&] { return scene.now; }, scene.notebook.calendar());
  for (auto _ : state) {
    state.PauseTiming();
    // Each round adds one more word, so the 50 iterations leave the notebook 50 words larger,
    // which is little beside 5,000.
    scene.notebook.word(QStringLiteral("new word %1").arg(book.added++), scene.now, {QStringLiteral("new")});
    scene.notebook.save();
    state.ResumeTiming();
    model.refresh();
  }
  state.counters["readings"] = double(model.readings().size());
  state.counters["queue"] = double(model.queue().items.size());
}

void wordPageOf50Captures(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  test::LibraryScene& scene = book.scene;
  LibraryModel library(*scene.notebook.store, scene.notebook.services.defaults, [&] { return scene.now; },
                       scene.notebook.calendar());
  // The last part, which is given a link, does nothing here.
  const WordPageParts parts{*scene.notebook.store, library,   scene.router,  scene.sites, scene.speaker,
                            scene.notebook.services.defaults, scene.connectivity, [](const QUrl&) {}};
  for (auto _ : state) {
    // The page is built and destroyed in each iteration, and both are in the time. No lookup is
    // passed, and the page is not shown here.
    WordPage page(parts, book.captured, store::Ref<Lookup>());
    page.resize(900, 700);
    benchmark::DoNotOptimize(page.texts().size());
  }
}

// One table drives both the registration and the ratios, so a benchmark added to it appears in
// both.
struct Named {
  const char* name;
  void (*run)(benchmark::State&, int);
};
constexpr Named kBenchmarks[] = {
    {"BM_HomeAfterASave", homeAfterASave},
    {"BM_WordPageOf50Captures", wordPageOf50Captures},
};

void registerAll() {
  for (const Named& b : kBenchmarks) {
    for (int scale : kScales) {
      // The name joins function and scale, as in BM_HomeAfterASave/2. The lambda copies the
      // function pointer and the scale because it runs long after these loops have ended. The
      // fixed iteration count also bounds how far the saves can grow a notebook.
      benchmark::RegisterBenchmark((std::string(b.name) + "/" + std::to_string(scale)).c_str(),
                                   [run = b.run, scale](benchmark::State& s) { run(s, scale); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(50);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The word page is a widget: a widgets application, offscreen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Sends standard paths to test locations, so it has to come before anything asks for one.
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QLoggingCategory::setFilterRules(QStringLiteral("kr.kavrosil.dravin.*.info=false"));
  registerAll();
  ::benchmark::Initialize(&argc, argv);
  // Initialize has taken out the options it knows, so whatever is left is a mistake and ends the
  // program before anything is measured.
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  dravin::bench::RatioReporter reporter;
  ::benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<dravin::bench::Ratio> ratios;
  for (const Named& b : kBenchmarks) {
    // Twice the notebook over once: a ratio near 2 means the time grows in step with the notebook,
    // and one well above 2 that it grows faster.
    ratios.push_back({std::string(b.name) + " twice the notebook / once", std::string(b.name) + "/2",
                      std::string(b.name) + "/1"});
  }
  // Only after the run, when the reporter has received the times that the ratios need.
  reporter.printRatios(ratios);
  ::benchmark::Shutdown();
  return 0;
}
