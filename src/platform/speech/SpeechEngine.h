#pragma once

#include <QObject>
#include <QString>

namespace dravin {

// Reading a text aloud in the voice of a language.
class SpeechEngine : public QObject {
  Q_OBJECT

 public:
  ~SpeechEngine() override = default;

  // Whether this computer has a voice for the language of `code` ("en",
  // "es-ES", "zh-Hans").
  virtual bool hasVoice(const QString& code) = 0;
  // Stops whatever is being said at once, then says `text` in the voice of
  // `code` (the default voice when there is none). Returns at once.
  virtual void speak(const QString& text, const QString& code) = 0;

 signals:
  // The voices this computer has became known or changed: an engine that
  // loads in the background knows none until then.
  void voicesChanged();
};

}  // namespace dravin
