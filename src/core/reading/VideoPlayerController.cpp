/*
 * Turns the text messages of a player page into flags, and play or stop wishes into signals for
 * that page. In receive(), "ready" opens play(), which does nothing before it, while "error" and
 * "ended" clear the playing flag that play() set.
 */
#include "core/reading/VideoPlayerController.h"

#include <cmath>

#include "core/reading/HeldSource.h"

namespace dravin {

bool VideoPlayerController::isVideoID(const QString& id) {
  // The same alphabet and length as a series id.
  return HeldSource::isSeriesID(id);
}

void VideoPlayerController::setPlaying(bool playing) {
  if (playing_ == playing) return;
  playing_ = playing;
  emit playingChanged(playing_);
}

void VideoPlayerController::play(double from, double to, double rate) {
  if (!ready_) return;
  if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(rate) || rate <= 0) return;
  setPlaying(true);
  emit playRequested(std::max(from, 0.0), to, rate);
}

void VideoPlayerController::stop() {
  emit stopRequested();
  setPlaying(false);
}

void VideoPlayerController::receive(const QString& message) {
  if (message == QLatin1String("ready")) {
    if (ready_) return;
    ready_ = true;
    emit readyChanged(true);
  } else if (message == QLatin1String("error")) {
    // Cleared before the failed_ test, so a repeated error still ends a clip that was started
    // after the first one.
    setPlaying(false);
    if (failed_) return;
    failed_ = true;
    emit failedChanged(true);
  } else if (message == QLatin1String("ended")) {
    setPlaying(false);
  } else if (message.startsWith(QLatin1String("at:"))) {
    bool ok = false;
    const double at = message.mid(3).toDouble(&ok);
    if (!ok || !std::isfinite(at)) return;
    startedAt_ = at;
    // Emitted for an unchanged time too, so replaying a clip from the same second is also heard.
    emit startedAtChanged();
  }
}

}  // namespace dravin
