// Language detection and lemmas, as a capture uses them.
// Targets: detection under 50 µs, a warm lemma under 20 µs, the first use of
// a language (loading its dictionary) under 300 ms.
#include "support/BenchMain.h"

#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "platform/defaults/Defaults.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"

namespace {

using namespace dravin;

// A learner of American English who reads meanings in Korean, or in another
// language.
struct Learner {
  explicit Learner(const QString& meaning = QStringLiteral("ko")) {
    defaults.setText(LearnerLanguage::kCaptureKey, QStringLiteral("en-US"));
    defaults.setText(LearnerLanguage::kDefinitionKey, meaning);
  }
  Defaults defaults;
  LearnerLanguage learnerLanguage{defaults};
  Cld2LanguageRecogniser recogniser;
  Language language{learnerLanguage, recogniser};
};

void detect(benchmark::State& state, const QString& text, const QString& meaning = QStringLiteral("ko")) {
  Learner learner(meaning);
  for (auto _ : state) benchmark::DoNotOptimize(learner.language.detect(text));
}

void BM_DetectSentence(benchmark::State& state) {
  detect(state, QStringLiteral("Der schnelle braune Fuchs springt über den faulen Hund am Fluss."));
}
BENCHMARK(BM_DetectSentence)->Unit(benchmark::kMicrosecond);

void BM_DetectWord(benchmark::State& state) { detect(state, QStringLiteral("apple")); }
BENCHMARK(BM_DetectWord)->Unit(benchmark::kMicrosecond);

// Both languages written in Latin letters: CLD2 reads the word once for each.
void BM_DetectWordBetweenTwoLatinLanguages(benchmark::State& state) {
  detect(state, QStringLiteral("bonjour"), QStringLiteral("fr"));
}
BENCHMARK(BM_DetectWordBetweenTwoLatinLanguages)->Unit(benchmark::kMicrosecond);

void BM_LemmaWarm(benchmark::State& state) {
  const HunspellLemmaTagger tagger;
  tagger.lemma(QStringLiteral("walked"), QStringLiteral("en-US"));  // loads the dictionary
  for (auto _ : state) benchmark::DoNotOptimize(tagger.lemma(QStringLiteral("walked"), QStringLiteral("en-US")));
}
BENCHMARK(BM_LemmaWarm)->Unit(benchmark::kMicrosecond);

void BM_LemmaFirstUseOfALanguage(benchmark::State& state) {
  for (auto _ : state) {
    const HunspellLemmaTagger tagger;  // a fresh cache: the dictionary is loaded again
    benchmark::DoNotOptimize(tagger.lemma(QStringLiteral("hablaba"), QStringLiteral("es-ES")));
  }
}
BENCHMARK(BM_LemmaFirstUseOfALanguage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
