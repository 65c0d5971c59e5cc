#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace dravin {

// One spoken answer joined from the speech recogniser's results across
// recognition tasks: the finished pieces, the piece in progress, the pauses
// and the speaking time. Each result carries the recogniser's whole text so
// far for its task, with timed segments (seconds from the task's start).
class DictationTranscript {
 public:
  struct Segment {
    double start = 0;
    double end = 0;
  };

  // `language`: the learning language (zh and yue codes whole, others
  // their base), by which a restarted result is recognised.
  explicit DictationTranscript(QString language = QStringLiteral("en")) : language_(std::move(language)) {}

  // Takes one result; `ended` marks a final result of the task.
  void take(const QString& text, const std::vector<Segment>& segments, bool ended);
  // Closes the running task so that the next one continues the answer.
  void closeTask();

  // The finished pieces and the piece in progress, one space apart.
  QString text() const;
  // Every boundary between pieces and every silence over a second in one.
  int pauses() const;
  double spokenSeconds() const;

  const QString& held() const { return held_; }
  const QString& current() const { return current_; }

 private:
  void hold();
  // Whether the new text starts over rather than extending the current one.
  bool restarted(const QString& from, const QString& to) const;
  double taskSpan() const;

  QString language_;
  QString held_;
  QString current_;
  QString carried_;
  int heldPieces_ = 0;
  int heldGaps_ = 0;
  int currentGaps_ = 0;
  double earlierSeconds_ = 0;
  std::optional<double> taskStart_;
  double taskEnd_ = 0;
  double heldEnd_ = 0;
  double lastEnd_ = 0;
};

}  // namespace dravin
