#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace dravin {

// The bridge to one embedded video player page: what the page has said
// ("ready", "error", "ended", "at:<seconds>") as flags, and what it is asked
// to do. Made with every flag false; the card or reader that shows the
// player owns it.
class VideoPlayerController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
  Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)

 public:
  explicit VideoPlayerController(QObject* parent = nullptr) : QObject(parent) {}

  // A video id of the public video service: 1 to 64 letters, digits, "-"
  // and "_". It comes from readings and synchronised rows, so nothing else
  // ever reaches a player page.
  static bool isVideoID(const QString& id);

  bool ready() const { return ready_; }
  bool playing() const { return playing_; }
  bool failed() const { return failed_; }
  // Where the page last said a clip started playing, in seconds.
  std::optional<double> startedAt() const { return startedAt_; }

  // Plays from `from` (not below 0) to `to` at `rate`, the page stopping
  // by itself at `to`. Nothing until the page is ready, and nothing for a
  // time or rate that is no finite number, or a rate that is not above 0.
  void play(double from, double to, double rate);
  // Stops playing.
  void stop();

  // A message of the page, as its bridge hands it over; unknown ones are
  // ignored.
  void receive(const QString& message);

 signals:
  void readyChanged(bool ready);
  void playingChanged(bool playing);
  void failedChanged(bool failed);
  void startedAtChanged();
  // What the page is asked to do.
  void playRequested(double from, double to, double rate);
  void stopRequested();

 private:
  void setPlaying(bool playing);

  bool ready_ = false;
  bool playing_ = false;
  bool failed_ = false;
  std::optional<double> startedAt_;
};

}  // namespace dravin
