#pragma once

#include <QSet>
#include <QStringList>

#include "platform/speech/SpeechEngine.h"

namespace dravin {

// Voices a test names; what was said is recorded.
class FakeSpeechEngine : public SpeechEngine {
 public:
  bool hasVoice(const QString& code) override { return voices.contains(code.section(QLatin1Char('-'), 0, 0)); }
  void speak(const QString& text, const QString& code) override {
    ++stops;
    said << text;
    codes << code;
  }
  // The engine finished loading and has `loaded` (the way the real one ends its start).
  void becomeReady(const QSet<QString>& loaded) {
    voices = loaded;
    emit voicesChanged();
  }

  QSet<QString> voices{QStringLiteral("en")};
  QStringList said;
  QStringList codes;
  int stops = 0;
};

}  // namespace dravin
