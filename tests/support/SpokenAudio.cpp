/*
 * Makes 16-bit PCM for tests by passing text through two external programs and files in a
 * temporary folder, and plays such bytes back as a QIODevice. PlayedAudio's timer moves pieces of
 * the recording into a pending buffer and emits readyRead; reads drain just that buffer, so a
 * reader cannot get ahead of the clock. FailingAudio keeps signalling from its own timer whatever
 * its reads return. Both timers need a running event loop.
 */
#include "support/SpokenAudio.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace dravin::test {

namespace {

constexpr int kRate = 16'000;
constexpr int kProgramLimitMs = 30'000;

bool run(const QString& program, const QStringList& arguments, QString& why) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(kProgramLimitMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    why = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()).trimmed() +
          process.errorString();
    // After a timeout the program is still running, so it is ended here before its QProcess goes.
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return true;
}

}  // namespace

QByteArray spokenAudio(const QString& text, QString& why, double lead, double trail) {
  QTemporaryDir dir;
  const QString wav = dir.filePath(QStringLiteral("spoken.wav"));
  const QString raw = dir.filePath(QStringLiteral("spoken.raw"));
  if (!run(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, text}, why)) return {};
  if (!run(QStringLiteral("sox"),
           {wav, QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-c"), QStringLiteral("1"),
            QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
            QStringLiteral("-L"), QStringLiteral("-t"), QStringLiteral("raw"), raw, QStringLiteral("pad"),
            QString::number(lead), QString::number(trail)},
           why)) {
    return {};
  }
  QFile file(raw);
  if (!file.open(QIODevice::ReadOnly)) {
    why = QStringLiteral("cannot read ") + raw;
    return {};
  }
  return file.readAll();
}

// Two zero bytes per sample: 0.5 s is 8000 samples, so 16000 bytes. Truncating before doubling
// keeps the size even.
QByteArray silentAudio(double seconds) { return QByteArray(qsizetype(seconds * kRate) * 2, '\0'); }

double audioSeconds(const QByteArray& pcm) { return double(pcm.size()) / 2 / kRate; }

// At speed 1 a step is 16000 * 0.02 = 320 samples, or 640 bytes. The minimum of 2 keeps playback
// moving by one whole sample at very low speeds.
PlayedAudio::PlayedAudio(QByteArray pcm, double speed)
    : pcm_(std::move(pcm)), perStep_(std::max<qsizetype>(2, qsizetype(kRate * 0.02 * speed) * 2)) {
  open(QIODevice::ReadOnly);
  timer_.setInterval(20);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
  timer_.start();
}

void PlayedAudio::step() {
  if (isDone()) {
    timer_.stop();
    return;
  }
  const qsizetype n = std::min(perStep_, pcm_.size() - at_);
  pending_.append(pcm_.constData() + at_, n);
  at_ += n;
  emit readyRead();
}

// With nothing pending this returns 0, which on a sequential device means no data yet, where -1
// would mean an error or the end.
qint64 PlayedAudio::readData(char* data, qint64 maxSize) {
  const qsizetype n = std::min<qsizetype>(qsizetype(maxSize), pending_.size());
  std::memcpy(data, pending_.constData(), std::size_t(n));
  pending_.remove(0, n);
  return n;
}

FailingAudio::FailingAudio() {
  open(QIODevice::ReadOnly);
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { emit readyRead(); });
  timer_.start();
}

}  // namespace dravin::test
