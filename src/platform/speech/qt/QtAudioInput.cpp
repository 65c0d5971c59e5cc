/*
 * Captures from the default sound input through a source that exists only between open() and
 * close(); the device open() returns belongs to that source and dies with it.
 */
#include "platform/speech/qt/QtAudioInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>

namespace dravin {

QtAudioInput::QtAudioInput(QObject* parent) : AudioInput(parent) {}

QtAudioInput::~QtAudioInput() { close(); }

QIODevice* QtAudioInput::open() {
  // Opening again ends the earlier capture, so a device from a previous call is invalid
  // afterwards.
  close();
  const QAudioDevice device = QMediaDevices::defaultAudioInput();
  if (device.isNull()) return nullptr;
  QAudioFormat format;
  format.setSampleRate(kSampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return nullptr;
  source_ = std::make_unique<QAudioSource>(device, format);
  QIODevice* io = source_->start();
  if (!io || source_->error() != QAudio::NoError) {
    source_.reset();
    return nullptr;
  }
  connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
    // A stop without an error is not reported as a failure.
    if (state == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError) emit failed();
  });
  return io;
}

void QtAudioInput::close() {
  if (!source_) return;
  // Disconnected first, so the state change that stop() causes cannot emit failed().
  disconnect(source_.get(), nullptr, this, nullptr);
  source_->stop();
  source_.reset();
}

}  // namespace dravin
