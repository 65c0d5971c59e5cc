#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

#include <memory>
#include <optional>

#include "core/learner/LearnerPortrait.h"
#include "core/notebook/CEFRLevel.h"

namespace dravin {

class Defaults;
class Surface;

// Layouts without margins, and a wrapping label of plain text: what the
// profile's pages are built of.
QHBoxLayout* bareRow(int spacing);
QVBoxLayout* bareColumn(QWidget* on, int spacing);
// A page's vertical scroll area: no frame, the look's thin scroll bars, the
// developer scroll hook.
QScrollArea* pageScroll(const Defaults& defaults, QWidget* parent);
QLabel* wrappedText(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap = true);

// A section card of the profile: `content` in a Surface titled `title`,
// padded by 24.
Surface* profileCard(const QString& title, QWidget* content, QWidget* parent = nullptr);

// Recent days in columns of seven, oldest first, today the last cell: as
// many whole columns as the width holds (at least 4), each day's cell the
// more opaque the busier it was. 129 px tall.
class DayGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCell = 15;
  static constexpr int kGap = 4;
  static constexpr int kHeight = 7 * kCell + 6 * kGap;

  explicit DayGrid(std::shared_ptr<const LearnerPortrait> portrait, QWidget* parent = nullptr);

  int columns() const;
  QSize sizeHint() const override { return {400, kHeight}; }
  QSize minimumSizeHint() const override { return {4 * (kCell + kGap) - kGap, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::vector<std::pair<QDateTime, int>> days() const;
  std::shared_ptr<const LearnerPortrait> portrait_;
};

// Four rungs A2, B1, B2, C1 filled up to the level and, on the rung above,
// the share of the way there.
class Ladder : public QWidget {
  Q_OBJECT

 public:
  Ladder(CEFRLevel level, std::optional<double> towardNext, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {160, 6}; }
  QSize minimumSizeHint() const override { return {60, 6}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRectF rung(int index) const;
  CEFRLevel level_;
  std::optional<double> towardNext_;
};

// Explore, Understand, Apply as three tags, green up to the stage reached.
class Stages : public QWidget {
  Q_OBJECT

 public:
  explicit Stages(LearnerPortrait::Stage stage, QWidget* parent = nullptr);
  LearnerPortrait::Stage stage() const { return stage_; }

 private:
  LearnerPortrait::Stage stage_;
};

// The day streak on the profile's banner: a flame and "n days" on a white
// capsule. (Home draws its own StreakBadge in library/.)
class StreakPill : public QWidget {
  Q_OBJECT

 public:
  explicit StreakPill(int days, QWidget* parent = nullptr);
  int days() const { return days_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text() const;
  int days_;
};

}  // namespace dravin
