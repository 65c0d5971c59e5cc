#pragma once

#include <QObject>
#include <QString>

#include <vector>

namespace dravin {

// One result of a recognition task: the task's whole text so far with its
// timed words (seconds from the task's start), and whether the task ended
// with it. An error ends the task with no text.
struct RecognitionResult {
  struct Segment {
    double start = 0;
    double end = 0;
  };
  QString text;
  std::vector<Segment> segments;
  bool final = false;
  bool error = false;
  // The final result after end(): nothing of the audio before it follows.
  bool last = false;
};

// Speech heard from the microphone and turned into text on this computer.
// A task runs from begin() until its utterance ends (a pause in the speech,
// an error, or end()); results of one listener arrive on the GUI thread in
// the order they were made.
class SpeechListener : public QObject {
  Q_OBJECT

 public:
  enum class Opening { started, noRecognizer, noInput };

  using QObject::QObject;
  ~SpeechListener() override = default;

  // Opens the microphone and starts a recognition task; results follow.
  virtual Opening begin() = 0;
  // Goes on after a task ended with an error: a new task takes the audio.
  // After an utterance's normal end the next task starts by itself.
  virtual void recognize() = 0;
  // Closes the microphone; the running task's last results, final one
  // included, still arrive.
  virtual void end() = 0;
  // Closes the microphone and drops the running task and every result not
  // delivered yet.
  virtual void cancel() = 0;

 signals:
  void result(const dravin::RecognitionResult& result);
};

}  // namespace dravin
