#pragma once

#include <QSet>
#include <QString>

#include "platform/speech/SpeechRecognition.h"

namespace dravin {

// Recognises the languages it is told to (compared by the part before "-").
class FakeSpeechRecognition : public SpeechRecognition {
 public:
  QSet<QString> languages;

  bool supportsOnDevice(const QString& locale) const override {
    return languages.contains(locale.section(QLatin1Char('-'), 0, 0));
  }
};

}  // namespace dravin
