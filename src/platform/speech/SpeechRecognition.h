#pragma once

#include <QString>

namespace dravin {

// On-device speech recognition as practice needs to know it: whether
// spoken answers can be heard in a language on this computer.
class SpeechRecognition {
 public:
  virtual ~SpeechRecognition() = default;
  // Whether a recogniser for the locale (a language code such as "en-US")
  // exists here and runs without a network.
  virtual bool supportsOnDevice(const QString& locale) const = 0;
};

}  // namespace dravin
