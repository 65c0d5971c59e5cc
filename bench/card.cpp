// The word card on a learner's notebook of 20,000 words with 60,000 captures
// and 50,000 lookups: making its model (the lookup, the notebook's answer and
// the page nudge), and translating one word with apertium, the first time
// (the pipeline starts) and from the second card on (the pipeline is kept).
#include <qcoro/qcorotask.h>

#include <memory>

#include "platform/translation/apertium/ApertiumEngine.h"
#include "support/BenchMain.h"
#include "support/CardBench.h"

namespace {

using namespace dravin;
using dravin::cardbench::CardBench;
using dravin::cardbench::kWords;
using dravin::cardbench::wordText;

CardBench* gBench = nullptr;

CardBench& bench() {
  if (gBench == nullptr) gBench = new CardBench();
  return *gBench;
}

void BM_CardModelCreation(benchmark::State& state) {
  auto& b = bench();
  // Twenty texts in turn: a day's lookups on one page, each raising its count.
  int i = 0;
  for (auto _ : state) {
    auto model = b.card(wordText(((i++ % 20) * 7919) % kWords) + QStringLiteral("ss"));
    if (!model->saved() || !model->pageNudge()) state.SkipWithError("the card did not find its word and page");
    benchmark::DoNotOptimize(model.get());
  }
}
BENCHMARK(BM_CardModelCreation)->Unit(benchmark::kMicrosecond);

// The first card of a session: the pair's programs start and load their data.
void BM_CardTranslationFirstCard(benchmark::State& state) {
  auto& b = bench();
  for (auto _ : state) {
    ApertiumEngine fresh;
    CardTranslation step(fresh, *b.store, b.services.learnerLanguage, b.services.language);
    const TranslationResult result = QCoro::waitFor(
        step.run(QStringLiteral("house"), Language::Direction{QStringLiteral("en"), QStringLiteral("es")}, false));
    if (!result.translation) state.SkipWithError("apertium-eng-spa did not translate");
  }
}
BENCHMARK(BM_CardTranslationFirstCard)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every later card: the availability check and the text through the kept pipeline.
void BM_CardTranslationKept(benchmark::State& state) {
  auto& b = bench();
  const Language::Direction direction{QStringLiteral("en"), QStringLiteral("es")};
  if (!QCoro::waitFor(b.translation->run(QStringLiteral("house"), direction, false)).translation) {
    state.SkipWithError("apertium-eng-spa did not translate");
    return;
  }
  const QStringList words{QStringLiteral("house"), QStringLiteral("dog"), QStringLiteral("red"),
                          QStringLiteral("window")};
  int i = 0;
  for (auto _ : state) {
    const TranslationResult result = QCoro::waitFor(b.translation->run(words[i++ % words.size()], direction, false));
    if (!result.translation) state.SkipWithError("no translation");
  }
}
BENCHMARK(BM_CardTranslationKept)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
