#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <memory>
#include <mutex>

#include "platform/speech/SpeechEngine.h"

class QObject;
class QThread;

namespace dravin {

// Qt's text-to-speech over speech-dispatcher, with flite where
// speech-dispatcher is not there or fails to start. The engine runs on a
// thread of its own, started on first use: connecting to the speech daemon
// and listing its voices may take a while and never holds up the interface.
// Until the engine is up no voice is known; voicesChanged follows when it is.
class QtSpeechEngine : public SpeechEngine {
  Q_OBJECT

 public:
  QtSpeechEngine();
  ~QtSpeechEngine() override;
  QtSpeechEngine(const QtSpeechEngine&) = delete;
  QtSpeechEngine& operator=(const QtSpeechEngine&) = delete;

  bool hasVoice(const QString& code) override;
  void speak(const QString& text, const QString& code) override;

 private:
  struct Voices {
    std::mutex mutex;
    QList<QLocale> locales;  // guarded by mutex
    // The engine to tell when the voices are known; cleared (under mutex)
    // when the engine goes, so a late thread posts to nothing.
    SpeechEngine* owner = nullptr;
  };

  void start();

  std::unique_ptr<QThread> thread_;
  QObject* speaker_ = nullptr;  // lives on thread_
  // Shared with the thread, which may still be listing voices when this goes.
  std::shared_ptr<Voices> voices_ = std::make_shared<Voices>();
};

}  // namespace dravin
