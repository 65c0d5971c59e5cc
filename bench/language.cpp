// Language detection and lemmas, as a capture uses them.
// Targets: detection and lemma under 50 µs a capture, a warm lemma under
// 20 µs, the first use of a language (loading its dictionary) under 300 ms.
//
// BM_RawCld2Sentence is CLD2 alone on the sentence BM_DetectSentence detects,
// for the cost of our own passes. No allocator setting is made. CLD2 frees
// its scratch blocks on every call, and when they end up at the top of
// glibc's heap they are given back to the system and fetched again (a tight
// loop returning and fetching the same blocks); which cases pay that depends
// on what else lives on the heap. Here it is the German sentence, 25 µs
// against 4.4 µs with the freed heap kept (MALLOC_TRIM_THRESHOLD_=8388608);
// with the recogniser made on first use instead, it was the Chinese sentence (22
// against 6 µs) and CLD2 alone after it (18 against 3 µs). Every case is
// within the 50 µs target without it, once a capture, and the whole process
// would keep its freed memory with it.
#include "support/BenchMain.h"

#include <cstdio>  // compact_lang_det.h uses FILE without including it

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/ApertiumAnalyser.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"

namespace {

using namespace dravin;

// A learner of American English who reads meanings in Korean, or in another
// language.
struct Learner {
  explicit Learner(const QString& meaning = QStringLiteral("ko")) {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, meaning);
  }
  Defaults defaults;
  LearnerLanguage learnerLanguage{defaults};
  SpellingDictionaries dictionaries;
  Cld2LanguageRecogniser recogniser{dictionaries};
  Language language{learnerLanguage, recogniser};
};

// A lemma tagger over spelling dictionaries and WordNet's data of its own,
// none of them read until the first lemma.
struct Lemmas {
  SpellingDictionaries dictionaries;
  WordNetLemmas wordNet;
  ApertiumAnalysers analysers;
  HunspellLemmaTagger tagger{dictionaries, wordNet, analysers};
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

// One English word for a learner of German: CLD2 once, then both spelling
// dictionaries (loaded before the loop).
void BM_DetectEnglishWordForALearnerOfGerman(benchmark::State& state) {
  Learner learner(QStringLiteral("en"));
  learner.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("de-DE"));
  learner.language.detect(QStringLiteral("house"));
  for (auto _ : state) benchmark::DoNotOptimize(learner.language.detect(QStringLiteral("houses")));
}
BENCHMARK(BM_DetectEnglishWordForALearnerOfGerman)->Unit(benchmark::kMicrosecond);

// A short text of a learner's language read with both dictionaries (loaded
// before the loop): the slowest short texts are words no dictionary knows,
// here a hyphenated one weighed again by its parts, and Malay, weighed with
// the Indonesian dictionary.
void detectForLearnerOf(benchmark::State& state, const QString& capture, const QString& text) {
  Learner learner(QStringLiteral("en"));
  learner.defaults.set(DefaultsKeys::captureLanguage, capture);
  learner.language.detect(text);
  for (auto _ : state) benchmark::DoNotOptimize(learner.language.detect(text));
}

void BM_DetectNynorskCompoundsOfAName(benchmark::State& state) {
  detectForLearnerOf(state, QStringLiteral("nn-NO"), QStringLiteral("OpenOffice Writer-dokument"));
}
BENCHMARK(BM_DetectNynorskCompoundsOfAName)->Unit(benchmark::kMicrosecond);

void BM_DetectMalayPhrase(benchmark::State& state) {
  detectForLearnerOf(state, QStringLiteral("ms-MY"), QStringLiteral("Gagal membuka fail"));
}
BENCHMARK(BM_DetectMalayPhrase)->Unit(benchmark::kMicrosecond);

// Words by Unicode boundaries, then the open pass.
void BM_DetectChineseSentence(benchmark::State& state) {
  detect(state, QStringLiteral("我们今天去公园散步，天气非常好。"));
}
BENCHMARK(BM_DetectChineseSentence)->Unit(benchmark::kMicrosecond);

void BM_RawCld2Sentence(benchmark::State& state) {
  const QByteArray utf8 = QStringLiteral("Der schnelle braune Fuchs springt über den faulen Hund am Fluss.").toUtf8();
  CLD2::CLDHints hints{"", "", CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
  for (auto _ : state) {
    CLD2::Language languages[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    int validPrefix = 0;
    bool reliable = false;
    benchmark::DoNotOptimize(CLD2::ExtDetectLanguageSummaryCheckUTF8(utf8.constData(), int(utf8.size()), true, &hints,
                                                                     0, languages, percents, scores, nullptr, &textBytes,
                                                                     &reliable, &validPrefix));
  }
}
BENCHMARK(BM_RawCld2Sentence)->Unit(benchmark::kMicrosecond);

// One lemma over and over, after `first` has loaded the language's data.
void warmLemma(benchmark::State& state, const QString& language, const QString& first, const QString& word) {
  const Lemmas lemmas;
  const HunspellLemmaTagger& tagger = lemmas.tagger;
  tagger.lemma(first, language);
  for (auto _ : state) benchmark::DoNotOptimize(tagger.lemma(word, language));
}

void BM_LemmaWarm(benchmark::State& state) {
  warmLemma(state, QStringLiteral("en-US"), QStringLiteral("walked"), QStringLiteral("walked"));
}
BENCHMARK(BM_LemmaWarm)->Unit(benchmark::kMicrosecond);

// An English form WordNet finds only after its rules fail (Hunspell's turn).
void BM_LemmaWarmUnknownToWordNet(benchmark::State& state) {
  warmLemma(state, QStringLiteral("en-US"), QStringLiteral("walked"), QStringLiteral("emails"));
}
BENCHMARK(BM_LemmaWarmUnknownToWordNet)->Unit(benchmark::kMicrosecond);

// An "-ing" form whose entry in the spelling dictionary is looked at for a
// noun of its own, and is none ("scrolling" gives "scroll").
void BM_LemmaWarmCheckedAsNoun(benchmark::State& state) {
  warmLemma(state, QStringLiteral("en-US"), QStringLiteral("walked"), QStringLiteral("scrolling"));
}
BENCHMARK(BM_LemmaWarmCheckedAsNoun)->Unit(benchmark::kMicrosecond);

void BM_LemmaWarmSpanish(benchmark::State& state) {
  warmLemma(state, QStringLiteral("es-ES"), QStringLiteral("hablaba"), QStringLiteral("propiedades"));
}
BENCHMARK(BM_LemmaWarmSpanish)->Unit(benchmark::kMicrosecond);

// A learner's capture as the notebook files it: the word detected with its
// sentence (the dictionaries do not tell "actual" apart, so the sentence is
// read too), then its lemma, for a learner of Spanish. Spanish lemmas come
// from Apertium's analyser, one word written to the running lt-proc and its
// analysis read back each time.
void captureWithItsSentence(benchmark::State& state, const QString& word, const QString& sentence) {
  Learner learner(QStringLiteral("en"));
  learner.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("es-ES"));
  const Lemmas lemmas;
  learner.language.detect(word, sentence);
  lemmas.tagger.lemma(word, QStringLiteral("es-ES"));
  for (auto _ : state) {
    benchmark::DoNotOptimize(learner.language.detect(word, sentence));
    benchmark::DoNotOptimize(lemmas.tagger.lemma(word, QStringLiteral("es-ES")));
  }
}

void BM_CaptureSpanishWordWithItsSentence(benchmark::State& state) {
  captureWithItsSentence(state, QStringLiteral("nuevas"), QStringLiteral("Instala las versiones nuevas de los paquetes."));
}
BENCHMARK(BM_CaptureSpanishWordWithItsSentence)->Unit(benchmark::kMicrosecond);

// A capture's first reading of its sentence: every capture of the loop is
// taken from another sentence, so that none is read before.
void BM_CaptureTiedWordFromANewSentence(benchmark::State& state) {
  Learner learner(QStringLiteral("en"));
  learner.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("es-ES"));
  const Lemmas lemmas;
  const QString sentences[] = {
      QStringLiteral("El tamaño actual de la ventana se muestra en la barra de título."),
      QStringLiteral("La versión actual del paquete no incluye las traducciones nuevas."),
  };
  learner.language.detect(QStringLiteral("actual"), sentences[0]);
  lemmas.tagger.lemma(QStringLiteral("actual"), QStringLiteral("es-ES"));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(learner.language.detect(QStringLiteral("actual"), sentences[i++ % 2]));
    benchmark::DoNotOptimize(lemmas.tagger.lemma(QStringLiteral("actual"), QStringLiteral("es-ES")));
  }
}
BENCHMARK(BM_CaptureTiedWordFromANewSentence)->Unit(benchmark::kMicrosecond);

void BM_CaptureTiedWordWithItsSentence(benchmark::State& state) {
  captureWithItsSentence(state, QStringLiteral("actual"),
                         QStringLiteral("El tamaño actual de la ventana se muestra en la barra de título."));
}
BENCHMARK(BM_CaptureTiedWordWithItsSentence)->Unit(benchmark::kMicrosecond);

// A Spanish word's first lemma: the analyser keeps no answers here, so that
// every word is written to lt-proc and read back (a capture of a word not
// met before).
void BM_LemmaSpanishRoundTrip(benchmark::State& state) {
  const ApertiumAnalyser analyser(ApertiumAnalysers::debian().front().automorf, std::chrono::milliseconds(500),
                                  QStringLiteral("lt-proc"), 0);
  const QString words[] = {QStringLiteral("nuevas"), QStringLiteral("casas"), QStringLiteral("estuvieran"),
                           QStringLiteral("elija")};
  analyser.readings(words[0]);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(analyser.readings(words[i++ % std::size(words)]));
}
BENCHMARK(BM_LemmaSpanishRoundTrip)->Unit(benchmark::kMicrosecond);

// A German strong verb's form: our table's forms looked for at its end.
void BM_LemmaWarmGermanStrongVerb(benchmark::State& state) {
  warmLemma(state, QStringLiteral("de-DE"), QStringLiteral("Haus"), QStringLiteral("enthält"));
}
BENCHMARK(BM_LemmaWarmGermanStrongVerb)->Unit(benchmark::kMicrosecond);

// WordNet's files are read on the first English lemma.
void BM_LemmaFirstEnglishWord(benchmark::State& state) {
  for (auto _ : state) {
    const Lemmas lemmas;  // WordNet's files not read yet
    benchmark::DoNotOptimize(lemmas.tagger.lemma(QStringLiteral("walked"), QStringLiteral("en-US")));
  }
}
BENCHMARK(BM_LemmaFirstEnglishWord)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LemmaFirstUseOfALanguage(benchmark::State& state) {
  for (auto _ : state) {
    const Lemmas lemmas;  // fresh dictionaries: the dictionary is loaded again
    benchmark::DoNotOptimize(lemmas.tagger.lemma(QStringLiteral("hablaba"), QStringLiteral("es-ES")));
  }
}
BENCHMARK(BM_LemmaFirstUseOfALanguage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
