/*
 * Joins the recogniser's growing results into one answer. take() strips the part of a result that
 * was already finished, decides whether the rest replaces current_ or begins a new piece, and has
 * hold() append finished pieces to held_. Times count from the start of a task, so closeTask()
 * must run between tasks: it banks the span and clears the times.
 */
#include "core/review/DictationTranscript.h"

#include <algorithm>

#include "core/learner/ListeningMeasure.h"
#include "core/text/Graphemes.h"
#include "core/text/TextKey.h"

namespace dravin {

void DictationTranscript::take(const QString& text, const std::vector<Segment>& all, bool ended) {
  const QString trimmed = trimSpacesAndTabs(text);
  QString fresh = trimmed;
  if (!carried_.isEmpty()) {
    // A result that repeats the task's last final text at its start continues
    // after it. The repeat is measured in the text compared (lower-casing can
    // change the length of a text, never its count of characters).
    const QString carried = carried_.toLower();
    if (trimmed.toLower().startsWith(carried)) {
      const qsizetype cut = Graphemes::prefix(trimmed, Graphemes::count(carried)).size();
      fresh = trimSpacesAndTabs(trimmed.mid(cut));
    } else {
      carried_.clear();
    }
  }
  std::vector<Segment> segments;
  std::copy_if(all.begin(), all.end(), std::back_inserter(segments), [](const Segment& s) { return s.end > 0; });

  if (!current_.isEmpty()) {
    // Speech that starts where the last segment ended is a new piece, with 0.05 seconds of slack:
    // after an end at 3.00, a start at 2.96 still counts.
    const bool after = !segments.empty() && lastEnd_ > 0 && segments.front().start >= lastEnd_ - 0.05;
    if (after || restarted(current_, fresh)) hold();
  }
  if (!fresh.isEmpty()) current_ = fresh;
  if (!segments.empty()) {
    taskStart_ = taskStart_ ? std::min(*taskStart_, segments.front().start) : segments.front().start;
    taskEnd_ = std::max(taskEnd_, segments.back().end);
    lastEnd_ = segments.back().end;
  }
  int gaps = 0;
  const Segment* previous = nullptr;
  for (const auto& segment : segments) {
    // Gaps up to heldEnd_ are already in heldGaps_ and would count twice.
    if (segment.start < heldEnd_ - 0.01) continue;
    if (previous && segment.start - previous->end > 1.0) ++gaps;
    previous = &segment;
  }
  currentGaps_ = gaps;
  if (ended) {
    carried_ = trimmed;
    hold();
  }
}

void DictationTranscript::hold() {
  if (current_.isEmpty()) return;
  ++heldPieces_;
  held_ = held_.isEmpty() ? current_ : held_ + QLatin1Char(' ') + current_;
  current_.clear();
  heldGaps_ += currentGaps_;
  currentGaps_ = 0;
  heldEnd_ = taskEnd_;
}

bool DictationTranscript::restarted(const QString& from, const QString& to) const {
  const QStringList old = ListeningMeasure::normalize(from, language_);
  const QStringList fresh = ListeningMeasure::normalize(to, language_);
  // A restart is at least two items shorter and begins differently: after five items, three or
  // fewer that are not the first ones. An empty text is no restart.
  if (old.size() <= 2 || fresh.size() > old.size() - 2) return false;
  return fresh != old.mid(0, fresh.size());
}

void DictationTranscript::closeTask() {
  hold();
  // Added before the reset, as taskSpan() is 0 without a start.
  earlierSeconds_ += taskSpan();
  taskStart_.reset();
  taskEnd_ = 0;
  heldEnd_ = 0;
  lastEnd_ = 0;
  carried_.clear();
}

QString DictationTranscript::text() const {
  if (held_.isEmpty()) return current_;
  if (current_.isEmpty()) return held_;
  return held_ + QLatin1Char(' ') + current_;
}

int DictationTranscript::pauses() const {
  const int pieces = heldPieces_ + (current_.isEmpty() ? 0 : 1);
  return std::max(pieces - 1, 0) + heldGaps_ + currentGaps_;
}

double DictationTranscript::taskSpan() const {
  if (!taskStart_) return 0;
  return std::max(taskEnd_ - *taskStart_, 0.0);
}

double DictationTranscript::spokenSeconds() const { return earlierSeconds_ + taskSpan(); }

}  // namespace dravin
