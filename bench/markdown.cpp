// The text view of Markdown from outside, for each answer that once froze
// the word card (tens of thousands of links, huge tables, a megabyte of
// paragraphs, brackets that make a parser backtrack, an endless image):
// the view is made, laid out at the card's width and drawn on the event
// loop, as the card does. The target: no turn of the loop does more than
// 50 ms of work ("longest_turn_ms", the thread's own processor time, the
// largest over the iterations); the iteration time is the whole of it.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/widgets/MarkdownView.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"
#include "support/BenchMain.h"
#include "support/EventLoopGap.h"
#include "support/HostileAnswers.h"

namespace {

using namespace dravin;

constexpr int kWidth = 320;

void BM_MarkdownAnswer(benchmark::State& state, const QString& answer) {
  const MarkdownView::Look look{Typography::sans(15), Palette::ink(), Palette::blue(), 3, kWidth};
  double longestMs = 0;
  for (auto _ : state) {
    QWidget holder;
    holder.resize(kWidth + 20, 400);
    holder.show();
    std::unique_ptr<MarkdownView> view;
    test::EventLoopGap gap;
    QTimer::singleShot(0, &holder, [&] {
      view = std::make_unique<MarkdownView>(answer, look, &holder);
      view->setFixedHeight(view->heightForWidth(kWidth));
      view->show();
    });
    QElapsedTimer waited;
    waited.start();
    while (!view && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!view) {
      state.SkipWithError("the view was never made");
      return;
    }
    QPixmap picture = view->grab();
    benchmark::DoNotOptimize(picture);
    // What the view left for later turns (paging, deferred layout).
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longestMs = std::max(longestMs, gap.longest().count() / 1000.0);
  }
  state.counters["longest_turn_ms"] = longestMs;
  state.counters["answer_kb"] = double(answer.toUtf8().size()) / 1024.0;
}

const bool kRegistered = [] {
  for (const auto& hostile : test::hostileAnswers()) {
    benchmark::RegisterBenchmark((std::string("BM_MarkdownAnswer/") + hostile.name).c_str(), BM_MarkdownAnswer,
                                 hostile.markdown)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  }
  benchmark::RegisterBenchmark("BM_MarkdownAnswer/a one-line answer", BM_MarkdownAnswer,
                               QStringLiteral("It is a *noun*."))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  return true;
}();

}  // namespace

// The view is a widget: a widgets application, on the display when there
// is one.
DRAVIN_DESKTOP_BENCHMARK_MAIN()
