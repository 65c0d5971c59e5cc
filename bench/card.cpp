// The word card on a learner's notebook of 20,000 words with 60,000 captures
// and 50,000 lookups: making its model (the lookup, the notebook's answer and
// the page nudge), and translating one word with apertium, the first time
// (the pipeline starts) and from the second card on (the pipeline is kept).
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <memory>

#include "app/card/CardModel.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/Store.h"
#include "core/notebook/Word.h"
#include "core/reading/ReadingService.h"
#include "core/translation/CardTranslation.h"
#include "platform/defaults/Defaults.h"
#include "platform/network/Network.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

constexpr int kWords = 20'000;
constexpr int kCapturesPerWord = 3;
constexpr int kLookups = 50'000;
constexpr int kLookupsToday = 40;  // on the page the card reads from

QString wordText(int i) {
  QString out = QStringLiteral("card");
  do {
    out += QChar(u'a' + i % 26);
    i /= 26;
  } while (i > 0);
  return out;
}

Source article() {
  Source source;
  source.app = QStringLiteral("Firefox");
  source.web = QUrl(QStringLiteral("https://news.example.org/story"));
  return source;
}

// The notebook, the services a card is made with, and an English learner
// with Spanish meanings (a pair Debian's apertium-eng-spa translates).
struct CardBench {
  QTemporaryDir dir;
  Defaults defaults;
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingService> reading;
  std::unique_ptr<ApertiumEngine> engine;
  std::unique_ptr<CardTranslation> translation;

  CardBench() {
    Defaults::setShared(&defaults);
    defaults.setText(LearnerLanguage::kCaptureKey, QStringLiteral("en-US"));
    defaults.setText(LearnerLanguage::kDefinitionKey, QStringLiteral("es"));
    QString error;
    store = Store::open(dir.filePath(QStringLiteral("Dravin/Notebook.store")), defaults, &error);
    if (!store) qFatal("%s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
    auto& ctx = store->context();
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-300);
    for (int i = 0; i < kWords; ++i) {
      auto word = ctx.insert(std::make_shared<Word>(wordText(i), longAgo.addSecs(i)));
      for (int k = 0; k < kCapturesPerWord; ++k) {
        auto capture = std::make_shared<Capture>();
        capture->rawText = wordText(i) + QString(k, QLatin1Char('s'));
        capture->capturedAt = longAgo.addSecs(i + k);
        word->captures.append(capture);
      }
    }
    for (int i = 0; i < kLookups; ++i) {
      auto lookup = ctx.insert(std::make_shared<Lookup>(wordText(i) + QStringLiteral(" looked"), article()));
      if (i >= kLookupsToday) lookup->lastAt = longAgo.addSecs(i);
    }
    if (!ctx.save()) qFatal("filling the notebook failed");
    reading = std::make_unique<ReadingService>(QUrl(QStringLiteral("http://127.0.0.1:9")), Network::manager());
    engine = std::make_unique<ApertiumEngine>();
    translation = std::make_unique<CardTranslation>(*engine, *store);
  }

  std::unique_ptr<CardModel> card(const QString& text) {
    Selection selection;
    selection.text = text;
    selection.source = article();
    return std::make_unique<CardModel>(selection, [](const std::optional<Saved>&) {}, *store, *reading,
                                       *translation);
  }
};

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
    CardTranslation step(fresh, *b.store);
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
