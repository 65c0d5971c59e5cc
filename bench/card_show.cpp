// From the capture to the card on screen, on the notebook of the card
// benchmark (20,000 words, 60,000 captures, 50,000 lookups): the card
// controller makes the model (recording the lookup, finding the word and
// the page nudge), builds the view in its panel, places it and paints it.
// The 80 ms pause before the selection is read is not counted.
#include <QApplication>
#include <QPixmap>
#include <QStandardPaths>

#include "app/card/CardController.h"
#include "app/card/CardPanel.h"
#include "app/widgets/Motion.h"
#include "core/connectivity/Clock.h"
#include "core/connectivity/Connectivity.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "platform/speech/fake/FakeSpeechEngine.h"
#include "platform/windowfocus/fake/FakeWindowFocus.h"
#include "support/BenchMain.h"
#include "support/CardBench.h"

namespace {

using namespace dravin;
using dravin::cardbench::article;
using dravin::cardbench::CardBench;
using dravin::cardbench::kWords;
using dravin::cardbench::wordText;

struct ShowBench {
  CardBench notebook;
  TimerClock clock;
  Connectivity connectivity{notebook.services.reachability, clock};
  SiteIcon sites{notebook.dir.filePath(QStringLiteral("Icons")), notebook.services.network};
  FakeSpeechEngine speech;
  Speaker speaker{speech, notebook.services.language};
  FakeWindowFocus focus;
  CardController cards{CardController::Services{*notebook.store, notebook.services.language, *notebook.reading,
                                                *notebook.translation, notebook.services.analytics, connectivity,
                                                sites, speaker, focus}};
};

ShowBench* gBench = nullptr;

void BM_CardShow(benchmark::State& state) {
  if (gBench == nullptr) gBench = new ShowBench();
  Motion::setAnimates(false);
  int i = 0;
  for (auto _ : state) {
    Selection selection;
    selection.text = wordText(((i++ % 20) * 7919) % kWords) + QStringLiteral("ss");
    selection.source = article();
    gBench->cards.show(selection);
    CardPanel* panel = gBench->cards.panel();
    if (panel == nullptr) {
      state.SkipWithError("no card");
      return;
    }
    // Painted: the panel's whole picture, as the window system asks for it.
    QPixmap picture = panel->grab();
    benchmark::DoNotOptimize(picture);
    state.PauseTiming();
    gBench->cards.close();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CardShow)->Unit(benchmark::kMillisecond);

}  // namespace

// The card is a widget: a widgets application, on the offscreen platform.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  DRAVIN_RUN_BENCHMARKS(argc, argv)
}
