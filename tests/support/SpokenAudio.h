#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTimer>

namespace dravin::test {

// Speech made by espeak-ng as a WAV file and brought by sox to the
// microphone's format (16 kHz mono signed 16-bit, little-endian, raw), with
// `lead` and `trail` seconds of silence around it. Empty, with `why` set,
// when either program fails.
QByteArray spokenAudio(const QString& text, QString& why, double lead = 0.3, double trail = 1.2);
// Silence in the same format.
QByteArray silentAudio(double seconds);
// Seconds of audio in that format.
double audioSeconds(const QByteArray& pcm);

// A sound input's device playing recorded audio the way a microphone
// delivers it: a piece every 20 ms, `speed` times as fast as real time,
// then nothing more. isDone() once the last piece was handed out.
class PlayedAudio : public QIODevice {
 public:
  explicit PlayedAudio(QByteArray pcm, double speed = 1.0);

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return pending_.size() + QIODevice::bytesAvailable(); }
  bool isDone() const { return at_ >= pcm_.size(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  void step();

  QByteArray pcm_;
  qsizetype at_ = 0;
  qsizetype perStep_;
  QByteArray pending_;
  QTimer timer_;
};

// A sound input's device that signals audio every 10 ms and fails every read.
class FailingAudio : public QIODevice {
 public:
  FailingAudio();

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return 2048; }
  int reads() const { return reads_; }

 protected:
  qint64 readData(char*, qint64) override {
    ++reads_;
    return -1;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QTimer timer_;
  int reads_ = 0;
};

}  // namespace dravin::test
