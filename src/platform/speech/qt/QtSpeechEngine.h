#pragma once

#include <QString>

#include <memory>

#include "platform/speech/SpeechEngine.h"

class QTextToSpeech;

namespace dravin {

// Qt's text-to-speech over speech-dispatcher, with flite where
// speech-dispatcher is not there or fails to start. The engine is started
// on first use and kept.
class QtSpeechEngine : public SpeechEngine {
 public:
  QtSpeechEngine();
  ~QtSpeechEngine() override;
  QtSpeechEngine(const QtSpeechEngine&) = delete;
  QtSpeechEngine& operator=(const QtSpeechEngine&) = delete;

  bool hasVoice(const QString& code) override;
  void speak(const QString& text, const QString& code) override;

 private:
  QTextToSpeech* engine();

  std::unique_ptr<QTextToSpeech> engine_;
  bool tried_ = false;
};

}  // namespace dravin
