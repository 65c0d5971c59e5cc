#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

#include "platform/speech/AudioInput.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "platform/speech/SpeechListener.h"

class QIODevice;

namespace dravin {

class SphinxDecoder;

// Dictation through PocketSphinx: the microphone's audio is read on the GUI
// thread as it comes and handed to a decoder on a worker thread of the
// listener's own, which ends a task where the speaker pauses (its voice
// activity detection) and starts the next with the following audio. Results
// come back to the GUI thread through one queue, so in order.
class PocketSphinxListener : public SpeechListener {
  Q_OBJECT

 public:
  // Listens to `input` in the language of `locale` (a code such as "en-US")
  // with the model `models` has for it.
  PocketSphinxListener(const PocketSphinxRecognition& models, AudioInput& input, QString locale,
                       QObject* parent = nullptr);
  ~PocketSphinxListener() override;

  Opening begin() override;
  void recognize() override;
  void end() override;
  void cancel() override;

 private:
  void readAudio();
  void closeInput();
  void post(std::function<void(SphinxDecoder&)> work);
  void deliver(const RecognitionResult& result, quint64 generation);

  const PocketSphinxRecognition& models_;
  AudioInput& input_;
  QString locale_;
  QThread worker_;
  SphinxDecoder* decoder_ = nullptr;  // lives on worker_
  QPointer<QIODevice> device_;
  // Results of a cancelled run are dropped by this count.
  quint64 generation_ = 0;
};

}  // namespace dravin
