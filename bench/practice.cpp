// The practice page on a notebook of 10,000 saved words, most of them due:
// building the start screen from the day's queue (the queue read from the
// records, the streak, the words' progress and the cards), and a card
// switch (an answer reported, the next item's card made in its place).
#include <QApplication>

#include "core/notebook/Capture.h"
#include "core/notebook/Word.h"
#include "support/BenchMain.h"
#include "support/PracticeScene.h"

namespace {

using namespace dravin;

constexpr int kWords = 10'000;

struct Notebook {
  // The store dates a new word's first practice by the real clock.
  test::PracticeScene scene{QDateTime::currentDateTime()};
  std::unique_ptr<ReviewView> view;

  Notebook() {
    for (int i = 0; i < kWords; ++i) {
      auto word = std::make_shared<Word>(QStringLiteral("word %1").arg(i), scene.now.addDays(-1 - i % 300));
      word->definition.meaning = QStringLiteral("meaning %1").arg(i);
      word->language = QStringLiteral("en");
      word->setDefinitionState(DefinitionState::Ready);
      word->captures.append(std::make_shared<Capture>(word->lemma, word->firstCapturedAt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, QStringLiteral("desktop"),
                                                      std::nullopt));
      scene.context().insert(word);
    }
    scene.save();
    view = scene.makeView();
    view->show();
    QApplication::processEvents();
  }
};

Notebook& notebook() {
  static Notebook* book = new Notebook;  // lives for the process, as the page does
  return *book;
}

void BM_PracticeStartScreen(benchmark::State& state) {
  Notebook& book = notebook();
  for (auto _ : state) {
    book.view->buildStart();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (book.view->startButton() == nullptr) state.SkipWithError("nothing due");
}
BENCHMARK(BM_PracticeStartScreen)->Unit(benchmark::kMillisecond);

// The start screen's largest part: today's queue built from the records.
void BM_PracticeQueueOnly(benchmark::State& state) {
  Notebook& book = notebook();
  for (auto _ : state) benchmark::DoNotOptimize(book.view->model().queue());
}
BENCHMARK(BM_PracticeQueueOnly)->Unit(benchmark::kMillisecond);

void BM_PracticeCardSwitch(benchmark::State& state) {
  Notebook& book = notebook();
  ReviewSession& session = book.view->session();
  const TodayQueue today = book.view->model().queue();
  if (today.items.size() < 2) {
    state.SkipWithError("no queue");
    return;
  }
  session.begin(today.items);
  for (auto _ : state) {
    if (session.index() + 1 >= int(session.items().size())) {
      state.PauseTiming();
      session.reset();
      session.begin(today.items);
      state.ResumeTiming();
    }
    session.next(*session.current(), QStringLiteral("unchecked"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  session.reset();
}
BENCHMARK(BM_PracticeCardSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_DESKTOP_BENCHMARK_MAIN()
