#pragma once

#include <QObject>

class QIODevice;

namespace dravin {

// The microphone as dictation reads it: 16 kHz mono signed 16-bit samples,
// little-endian, pulled from a device that signals readyRead as audio comes.
class AudioInput : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSampleRate = 16'000;

  using QObject::QObject;
  ~AudioInput() override = default;

  // Starts capturing; the device stays the input's and lives until close().
  // None when no input can be opened (no device, or the sound server refuses).
  virtual QIODevice* open() = 0;
  // Stops capturing; the device given by open() is no longer read.
  virtual void close() = 0;

 signals:
  // The input stopped delivering audio of its own accord (a device unplugged,
  // the sound server gone).
  void failed();
};

}  // namespace dravin
