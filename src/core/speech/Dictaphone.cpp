/*
 * Drives one speech listener and gathers its results into a single answer. start(), stop() and
 * reset() follow the learner's presses, while results arrive through take(), which feeds the
 * transcript, publishes its text, speaking time and pauses, and decides whether listening goes on.
 */
#include "core/speech/Dictaphone.h"

#include <vector>

namespace dravin {

// `language` has been moved from by the time transcript_ is built, so transcript_ takes language_,
// which must stay declared before it.
Dictaphone::Dictaphone(std::unique_ptr<SpeechListener> listener, QString language, QObject* parent)
    : QObject(parent), listener_(std::move(listener)), language_(std::move(language)), transcript_(language_) {
  connect(listener_.get(), &SpeechListener::result, this, &Dictaphone::take);
}

Dictaphone::~Dictaphone() { listener_->cancel(); }

void Dictaphone::start() {
  if (state_ == State::listening) return;
  switch (listener_->begin()) {
    case SpeechListener::Opening::noRecognizer:
      setState(State::unavailable);
      return;
    case SpeechListener::Opening::noInput:
      setState(State::denied);
      return;
    case SpeechListener::Opening::started:
      break;
  }
  // Text from an earlier press stays ahead of the new speech.
  transcript_.closeTask();
  errors_ = 0;
  setState(State::listening);
}

void Dictaphone::stop() {
  if (state_ != State::listening) return;
  listener_->end();
  setState(State::idle);
}

void Dictaphone::reset() {
  stop();
  // Needed even when stop() returned at once: after an earlier stop the last words may still be on
  // their way.
  listener_->cancel();
  setHeard(QString());
  transcript_ = DictationTranscript(language_);
  seconds_ = 0;
  pauses_ = 0;
  errors_ = 0;
}

void Dictaphone::take(const RecognitionResult& result) {
  std::vector<DictationTranscript::Segment> segments;
  segments.reserve(result.segments.size());
  for (const auto& segment : result.segments) segments.push_back({segment.start, segment.end});
  transcript_.take(result.text, segments, result.final);
  const QString text = transcript_.text();
  if (!text.isEmpty()) setHeard(text);
  seconds_ = transcript_.spokenSeconds();
  pauses_ = transcript_.pauses();
  if (!result.final) {
    errors_ = 0;
    return;
  }
  transcript_.closeTask();
  // Only a final error without text counts. With a limit of 3, two such errors followed by any
  // partial result start again from 0.
  errors_ = result.error && result.text.isEmpty() ? errors_ + 1 : 0;
  // Results that come after stop() still add their text above, but must not restart the listener.
  if (state_ != State::listening) return;
  if (errors_ >= kErrorsInARow) {
    stop();
    setState(State::unavailable);
    return;
  }
  // An utterance's end leads into the next task by itself; after an error
  // the listener is told to go on.
  if (result.error) listener_->recognize();
}

void Dictaphone::setState(State state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged(state_);
}

void Dictaphone::setHeard(const QString& heard) {
  if (heard_ == heard) return;
  heard_ = heard;
  emit heardChanged(heard_);
}

}  // namespace dravin
