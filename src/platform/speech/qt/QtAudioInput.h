#pragma once

#include <memory>

#include "platform/speech/AudioInput.h"

class QAudioSource;

namespace dravin {

// The desktop's default sound input through Qt Multimedia (PipeWire or
// PulseAudio underneath), asked for 16 kHz mono 16-bit samples; the sound
// server converts from what the device records.
class QtAudioInput : public AudioInput {
  Q_OBJECT

 public:
  explicit QtAudioInput(QObject* parent = nullptr);
  ~QtAudioInput() override;

  QIODevice* open() override;
  void close() override;

 private:
  std::unique_ptr<QAudioSource> source_;
};

}  // namespace dravin
