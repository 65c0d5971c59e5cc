// On-device dictation: PocketSphinx over espeak-ng speech fed through the
// microphone's path (a sound input's device read on the GUI thread, the
// decoder on its worker). Real-time factor: seconds of processing per second
// of audio, the audio handed over as fast as the decoder takes it. Latency:
// the audio played at real time, the time from the press that ends
// listening (right after the speech) to the final transcript. Targets: a
// real-time factor under 0.5, the final transcript under 300 ms.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

#include "platform/speech/PocketSphinxRecognition.h"
#include "platform/speech/fake/FakeAudioInput.h"
#include "platform/speech/pocketsphinx/PocketSphinxListener.h"
#include "support/BenchMain.h"
#include "support/SpokenAudio.h"

namespace {

using namespace dravin;

const char* const kTexts[] = {"the best way to learn a language is to use it every day",
                              "one, two, three, four, five, six"};

const std::vector<QByteArray>& recordings(double trail) {
  static std::map<double, std::vector<QByteArray>> made;
  auto& list = made[trail];
  if (list.empty()) {
    for (const char* text : kTexts) {
      QString why;
      list.push_back(test::spokenAudio(QString::fromLatin1(text), why, 0.3, trail));
      if (list.back().isEmpty()) qFatal("%s", qPrintable(why));
    }
  }
  return list;
}

// One listener for a benchmark: loading the model, done before the timed
// part, is not part of recognising.
struct Listening {
  Listening() : listener(models, input, QStringLiteral("en-US")) {
    QObject::connect(&listener, &SpeechListener::result, [this](const RecognitionResult& r) {
      if (r.final && !r.text.isEmpty()) finals.push_back(r.text);
      if (r.last) finalAt = clock.nsecsElapsed();
    });
  }
  // Plays `pcm` at `speed`, ends listening once it was all handed over,
  // and returns the final texts; `ended` is when listening was ended,
  // `finalAt` when the final result of the ended listening came.
  QString hear(const QByteArray& pcm, double speed) {
    input.device = [pcm, speed] { return std::make_unique<test::PlayedAudio>(pcm, speed); };
    finals.clear();
    finalAt = 0;
    clock.start();
    listener.begin();
    auto* played = static_cast<test::PlayedAudio*>(input.current());
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (played && played->isDone()) {
        ended = clock.nsecsElapsed();
        played = nullptr;
        listener.end();
      }
      if (!played && finalAt > 0) loop.quit();
    });
    poll.start();
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    return finals.join(QLatin1Char(' '));
  }

  PocketSphinxRecognition models;
  FakeAudioInput input;
  PocketSphinxListener listener;
  QElapsedTimer clock;
  QStringList finals;
  qint64 finalAt = 0;
  qint64 ended = 0;
};

void BM_RealTimeFactor(benchmark::State& state) {
  Listening l;
  l.hear(recordings(0.3)[0], 1000);  // loads the model
  double audio = 0;
  double processing = 0;
  for (auto _ : state) {
    for (const QByteArray& pcm : recordings(0.3)) {
      const QString text = l.hear(pcm, 1000);
      benchmark::DoNotOptimize(text);
      audio += test::audioSeconds(pcm);
      processing += double(l.finalAt) / 1e9;
    }
  }
  state.counters["audio_s"] = audio;
  state.counters["real_time_factor"] = processing / audio;
}

void BM_FinalAfterSpeech(benchmark::State& state) {
  Listening l;
  l.hear(recordings(0.3)[0], 1000);
  double worst = 0;
  double total = 0;
  int heard = 0;
  for (auto _ : state) {
    // Listening ends as the speech does.
    for (const QByteArray& pcm : recordings(0.05)) {
      l.hear(pcm, 1.0);
      const double latency = double(l.finalAt - l.ended) / 1e6;
      worst = std::max(worst, latency);
      total += latency;
      ++heard;
    }
  }
  state.counters["final_ms_mean"] = total / heard;
  state.counters["final_ms_worst"] = worst;
}

}  // namespace

BENCHMARK(BM_RealTimeFactor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FinalAfterSpeech)->Unit(benchmark::kMillisecond)->Iterations(3);

DRAVIN_BENCHMARK_MAIN()
