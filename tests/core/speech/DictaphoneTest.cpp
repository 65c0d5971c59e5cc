#include "core/speech/Dictaphone.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/review/WriteCardModel.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "platform/speech/fake/FakeAudioInput.h"
#include "platform/speech/pocketsphinx/PocketSphinxListener.h"
#include "support/SpokenAudio.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::FailingAudio;
using test::PlayedAudio;

constexpr const char* kSentence = "the best way to learn a language is to use it every day";
constexpr const char* kNumbers = "one, two, three, four, five, six";
// Recorded audio plays at this many times real time, to keep the run short.
constexpr double kSpeed = 3.0;
constexpr int kLimitMs = 30'000;

// Audio made once for the whole binary: espeak-ng and sox take a moment.
const QByteArray& spoken(const char* text) {
  static std::map<std::string, QByteArray> made;
  auto found = made.find(text);
  if (found == made.end()) {
    QString why;
    found = made.emplace(text, test::spokenAudio(QString::fromLatin1(text), why)).first;
    EXPECT_FALSE(found->second.isEmpty()) << why.toStdString();
  }
  return found->second;
}

QStringList words(const QString& text) { return text.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// A dictaphone over PocketSphinx and Debian's English model, its
// microphone a device the case fills.
struct Dictation {
  explicit Dictation(PocketSphinxRecognition models = PocketSphinxRecognition()) : models_(std::move(models)) {
    auto made = std::make_unique<PocketSphinxListener>(models_, input, QStringLiteral("en-US"));
    listener = made.get();
    QObject::connect(listener, &SpeechListener::result, [this](const RecognitionResult& r) { lasts += r.last; });
    auto listener = std::move(made);
    dictaphone = std::make_unique<Dictaphone>(std::move(listener), QStringLiteral("en-US"));
  }

  // The microphone plays `pcm` for the next press.
  void plays(QByteArray pcm, double speed = kSpeed) {
    input.device = [pcm = std::move(pcm), speed] { return std::make_unique<PlayedAudio>(pcm, speed); };
  }
  PlayedAudio* played() const { return static_cast<PlayedAudio*>(input.current()); }

  // Presses, lets the whole recording play and its last pause end a task,
  // then presses again and waits for the last words to settle.
  void speakWhole() {
    dictaphone->start();
    ASSERT_EQ(dictaphone->state(), Dictaphone::State::listening);
    ASSERT_TRUE(QTest::qWaitFor([this] { return played() && played()->isDone(); }, kLimitMs));
    // The trailing silence ends the utterance: its final result arrives.
    QTest::qWait(800);
    dictaphone->stop();
    settle();
  }
  // Waits for the last words after a press that ended listening: the
  // final result that marks the end of the audio.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return lasts > settled; }, kLimitMs));
    settled = lasts;
    QTest::qWait(50);
  }

  PocketSphinxRecognition models_;
  FakeAudioInput input;
  PocketSphinxListener* listener = nullptr;  // the dictaphone's
  int lasts = 0;
  int settled = 0;
  std::unique_ptr<Dictaphone> dictaphone;
};

struct Recording {
  const char* name;
  QByteArray (*audio)();
  QStringList expected;  // words the transcript holds
  bool words3;           // at least three words heard
};

class RecordedSpeech : public testing::TestWithParam<Recording> {};

TEST_P(RecordedSpeech, IsHeardThroughTheMicrophonePath) {
  const Recording& recording = GetParam();
  Dictation d;
  d.plays(recording.audio());
  d.speakWhole();
  EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::idle);
  const QString heard = d.dictaphone->heard();
  for (const QString& word : recording.expected) {
    EXPECT_TRUE(words(heard).contains(word)) << "heard \"" << heard.toStdString() << "\" lacks " << word.toStdString();
  }
  EXPECT_EQ(words(heard).size() >= 3, recording.words3) << heard.toStdString();
  // A speak card takes what was heard as its answer.
  EXPECT_EQ(WriteCardModel::canSubmit(heard, false, true, d.dictaphone->state()), recording.words3);
  if (recording.words3) {
    EXPECT_GT(d.dictaphone->seconds(), 1.0);
    EXPECT_LT(d.dictaphone->seconds(), test::audioSeconds(recording.audio()));
  } else {
    EXPECT_EQ(d.dictaphone->seconds(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dictaphone, RecordedSpeech,
    testing::Values(Recording{"sentence", [] { return spoken(kSentence); },
                              {QStringLiteral("best"), QStringLiteral("way")}, true},
                    Recording{"numbers", [] { return spoken(kNumbers); }, {QStringLiteral("three")}, true},
                    Recording{"silence", [] { return test::silentAudio(3.0); }, {}, false}),
    [](const testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

TEST(Dictaphone, ASecondPressContinuesTheSameAnswer) {
  Dictation d;
  d.plays(spoken(kSentence));
  d.speakWhole();
  const QString first = d.dictaphone->heard();
  const double firstSeconds = d.dictaphone->seconds();
  ASSERT_FALSE(first.isEmpty());

  d.plays(spoken(kNumbers));
  d.speakWhole();
  const QString both = d.dictaphone->heard();
  EXPECT_TRUE(both.startsWith(first + QLatin1Char(' '))) << both.toStdString();
  EXPECT_TRUE(words(both.mid(first.size())).contains(QStringLiteral("three"))) << both.toStdString();
  EXPECT_GT(d.dictaphone->seconds(), firstSeconds + 1.0);
  EXPECT_GE(d.dictaphone->pauses(), 1);
  EXPECT_EQ(d.input.opened, 2);
  EXPECT_EQ(d.input.closed, 2);
}

TEST(Dictaphone, StopKeepsTheLastWordsAndResetForgetsThem) {
  Dictation d;
  // Pressed again in the middle of the sentence: the words spoken so far
  // still arrive after the press.
  d.plays(spoken(kSentence), 1.0);
  d.dictaphone->start();
  QTest::qWait(1600);
  d.dictaphone->stop();
  EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::idle);
  d.dictaphone->stop();  // stopping while idle changes nothing
  EXPECT_EQ(d.input.closed, 1);
  d.settle();
  EXPECT_TRUE(words(d.dictaphone->heard()).contains(QStringLiteral("best"))) << d.dictaphone->heard().toStdString();

  // A reset while listening stops the microphone and forgets everything,
  // and nothing of the dropped task arrives afterwards.
  QSignalSpy states(d.dictaphone.get(), &Dictaphone::stateChanged);
  d.plays(spoken(kSentence), 1.0);
  d.dictaphone->start();
  d.dictaphone->start();  // pressing while listening asks for nothing
  EXPECT_EQ(d.input.opened, 2);
  QTest::qWait(1600);
  d.dictaphone->reset();
  EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::idle);
  EXPECT_EQ(d.input.closed, 2);
  QTest::qWait(1500);
  EXPECT_EQ(d.dictaphone->heard(), QString());
  EXPECT_EQ(d.dictaphone->seconds(), 0);
  EXPECT_EQ(d.dictaphone->pauses(), 0);
  EXPECT_EQ(states.count(), 2);  // listening, then idle
}

TEST(Dictaphone, WithoutAModelOrAMicrophoneItSaysWhy) {
  test::TempDir empty;
  {
    // No model installed for the language: no microphone is opened.
    Dictation d{PocketSphinxRecognition({empty.path()})};
    d.plays(spoken(kSentence));
    d.dictaphone->start();
    EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::unavailable);
    EXPECT_EQ(d.input.opened, 0);
  }
  {
    // No sound input opens.
    Dictation d;
    d.dictaphone->start();
    EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::denied);
    // Neither state ends by itself; the next press tries again.
    d.plays(spoken(kSentence));
    d.dictaphone->start();
    EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::listening);
    d.dictaphone->reset();
  }
}

TEST(Dictaphone, ASourceThatKeepsFailingEndsListening) {
  Dictation d;
  d.input.device = [] { return std::make_unique<FailingAudio>(); };
  d.dictaphone->start();
  ASSERT_EQ(d.dictaphone->state(), Dictaphone::State::listening);
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.dictaphone->state() == Dictaphone::State::unavailable; }, kLimitMs));
  // Listening has ended: the source is closed and read no more.
  EXPECT_EQ(d.input.closed, 1);
  EXPECT_EQ(d.input.current(), nullptr);
  EXPECT_EQ(d.dictaphone->heard(), QString());
  // A press tries again from the top.
  d.dictaphone->start();
  EXPECT_EQ(d.dictaphone->state(), Dictaphone::State::listening);
  d.dictaphone->reset();
}

TEST(Dictaphone, SpeakingNeedsEveryFileOfTheModel) {
  // Practice offers speaking items by the same check dictation listens by.
  const QString debian = QStringLiteral("/usr/share/pocketsphinx/model");
  EXPECT_TRUE(PocketSphinxRecognition().supportsOnDevice(QStringLiteral("en-US")));
  EXPECT_TRUE(PocketSphinxRecognition({debian}).supportsOnDevice(QStringLiteral("en_GB")));
  EXPECT_FALSE(PocketSphinxRecognition({debian}).supportsOnDevice(QStringLiteral("de-DE")));

  test::TempDir root;
  QDir(root.path()).mkpath(QStringLiteral("en-us/en-us"));
  for (const char* name : {"en-us/en-us/means", "en-us/en-us/mdef", "en-us/en-us.lm.bin"}) {
    QFile file(root.path(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const PocketSphinxRecognition partial({root.path()});
  EXPECT_FALSE(partial.supportsOnDevice(QStringLiteral("en-US")));  // no dictionary
  QFile dictionary(root.path(QStringLiteral("en-us/cmudict-en-us.dict")));
  ASSERT_TRUE(dictionary.open(QIODevice::WriteOnly));
  ASSERT_TRUE(partial.model(QStringLiteral("en-US")));
  EXPECT_EQ(partial.model(QStringLiteral("en-US"))->acoustic, root.path(QStringLiteral("en-us/en-us")));
}

}  // namespace
}  // namespace dravin
