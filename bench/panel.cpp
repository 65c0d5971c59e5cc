// The tray panel's figures after a store change: today's lookups in groups,
// which of them are saved, the week's counts and the reading to continue,
// over a notebook of 20,000 lookups (spread over two months, 300 of them
// today), 5,000 words of 3 captures each and 1,000 saved sentences. Each
// iteration first looks one more text up and saves (not timed), as a
// capture does while the panel is open.

#include <random>

#include "core/activity/DayActivity.h"
#include "support/BenchMain.h"
#include "support/PanelNotebook.h"

namespace {

using namespace dravin;

struct Notebook {
  test::PanelNotebook notebook;
  QDateTime now = notebook.at(10, 15);

  Notebook() {
    std::mt19937 random(20);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Source sites[] = {
        test::PanelNotebook::site(QStringLiteral("https://www.lemonde.fr/a"), QStringLiteral("Le Monde")),
        test::PanelNotebook::site(QStringLiteral("https://elpais.com/b"), QStringLiteral("El País")),
        test::PanelNotebook::site(QStringLiteral("https://www.spiegel.de/c"), QStringLiteral("Der Spiegel")),
    };
    for (int i = 0; i < 20000; ++i) {
      // 300 today, the rest over the 60 days before.
      const QDateTime at = i < 300 ? now.addSecs(-pick(0, 14 * 3600)) : now.addSecs(-qint64(pick(1, 60)) * 86400);
      notebook.lookup(QStringLiteral("text%1").arg(i), at, sites[i % 3], QStringLiteral("translation %1").arg(i));
    }
    for (int i = 0; i < 5000; ++i) {
      const QDateTime first = now.addSecs(-qint64(pick(0, 90)) * 86400);
      notebook.word(QStringLiteral("text%1").arg(i * 4), first,
                    {QStringLiteral("Text%1").arg(i * 4), QStringLiteral("text%1s").arg(i * 4),
                     QStringLiteral("text%1ed").arg(i * 4)});
    }
    for (int i = 0; i < 1000; ++i) {
      notebook.sentence(QStringLiteral("Saved sentence number %1 of the notebook.").arg(i),
                        now.addSecs(-qint64(pick(0, 90)) * 86400));
    }
    notebook.reading(QStringLiteral("A reading"), now.addSecs(-3600), false);
    notebook.save();
  }
};

void BM_PanelFiguresAfterAChange(benchmark::State& state) {
  static Notebook book;
  int n = 0;
  qint64 listed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    book.notebook.lookup(QStringLiteral("new text %1").arg(n++), book.now);
    book.notebook.save();
    state.ResumeTiming();
    const DayActivity activity = DayActivity::read(book.notebook.context(), book.now, book.notebook.calendar());
    const store::Ref<StoredReading> reading = readingToContinue(book.notebook.context());
    benchmark::DoNotOptimize(reading);
    listed = activity.todayCount;
  }
  state.counters["today"] = double(listed);
}
BENCHMARK(BM_PanelFiguresAfterAChange)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

DRAVIN_BENCHMARK_MAIN()
