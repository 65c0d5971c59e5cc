#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "core/review/DictationTranscript.h"
#include "platform/speech/SpeechListener.h"

namespace dravin {

// Press-to-talk dictation of one spoken answer: press once to listen, again
// to stop, and again to add more. It publishes where it stands and the text
// heard so far, and keeps the speaking time and the pauses, which the answer
// reads when it is submitted. Each card that takes spoken answers owns one
// for its life. GUI thread only.
class Dictaphone : public QObject {
  Q_OBJECT

 public:
  enum class State { idle, listening, unavailable, denied };

  // Errors in a row after which listening stops: a recogniser that fails at
  // once on every new task (a broken model, a source that cannot be read)
  // would otherwise restart for as long as the learner leaves it.
  static constexpr int kErrorsInARow = 3;

  // Listens through `listener`, whose language is the learning language
  // `language` (a code such as "en-US"), fixed for the dictaphone's life.
  Dictaphone(std::unique_ptr<SpeechListener> listener, QString language, QObject* parent = nullptr);
  ~Dictaphone() override;

  State state() const { return state_; }
  const QString& heard() const { return heard_; }
  // Speaking time over every press, from the recognised words' times.
  double seconds() const { return seconds_; }
  int pauses() const { return pauses_; }

  // Starts listening; the outcome shows in state(): `unavailable` without a
  // recogniser for the language, `denied` when no sound input opens.
  void start();
  // Stops listening and keeps what was heard; the last words still arrive.
  void stop();
  // Stops listening and forgets everything heard.
  void reset();

 signals:
  void stateChanged(dravin::Dictaphone::State state);
  void heardChanged(const QString& heard);

 private:
  void take(const RecognitionResult& result);
  void setState(State state);
  void setHeard(const QString& heard);

  std::unique_ptr<SpeechListener> listener_;
  QString language_;
  State state_ = State::idle;
  QString heard_;
  double seconds_ = 0;
  int pauses_ = 0;
  int errors_ = 0;
  DictationTranscript transcript_;
};

}  // namespace dravin
