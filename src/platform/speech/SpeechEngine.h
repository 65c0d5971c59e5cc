#pragma once

#include <QString>

namespace dravin {

// Reading a text aloud in the voice of a language.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;

  // Whether this computer has a voice for the language of `code` ("en",
  // "es-ES", "zh-Hans").
  virtual bool hasVoice(const QString& code) = 0;
  // Stops whatever is being said at once, then says `text` in the voice of
  // `code` (the default voice when there is none). Returns at once.
  virtual void speak(const QString& text, const QString& code) = 0;
};

}  // namespace dravin
