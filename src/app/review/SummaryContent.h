#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <vector>

#include "core/practice/ReviewSession.h"
#include "core/review/ReviewItem.h"

namespace dravin {

// One tile of the summary's statistics row.
struct StatTileContent {
  enum class Tint { Purple, Green, Blue };
  QString title;
  QString symbol;  // a symbol of the look
  QString value;
  Tint tint = Tint::Purple;
  bool operator==(const StatTileContent&) const = default;
};

// What the practice summary says about a run, from its tally, its time and
// how it ended; nothing is read from elsewhere.
struct SummaryContent {
  QString headline;
  std::optional<QString> practiced;  // none when nothing was practised
  std::optional<QString> stopNotice;
  std::vector<StatTileContent> stats;
  QString button;

  // Right answers over checked ones, from two checked answers on.
  static std::optional<double> accuracy(const ReviewTally& tally);
  // Whole seconds as m:ss, the minutes not wrapped at an hour; negative as 0.
  static QString time(double seconds);

  static SummaryContent make(const ReviewTally& tally, double seconds,
                             const std::optional<ReviewSession::Stopped>& stopped, const QLocale& locale = QLocale());
};

}  // namespace dravin
