#pragma once

#include <QWidget>

#include "app/review/SummaryContent.h"

namespace dravin {

class PillButton;

// One statistic of the summary: a title band in the tile's colour over its
// symbol and value.
class StatTile : public QWidget {
  Q_OBJECT

 public:
  explicit StatTile(StatTileContent stat, QWidget* parent = nullptr);
  const StatTileContent& stat() const { return stat_; }
  static QColor tintOf(StatTileContent::Tint tint);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatTileContent stat_;
};

// The end of a run: a picture, the headline, what was practised, the stop
// notice, the statistics and Continue (Done after a stop, also on Return).
class PracticeSummary : public QWidget {
  Q_OBJECT

 public:
  explicit PracticeSummary(SummaryContent content, QWidget* parent = nullptr);
  const SummaryContent& content() const { return content_; }
  PillButton* button() const { return button_; }
  std::vector<StatTile*> tiles() const { return tiles_; }
  // Continue, once.
  void finish();

 signals:
  void continued();

 private:
  SummaryContent content_;
  PillButton* button_;
  std::vector<StatTile*> tiles_;
  bool done_ = false;
};

}  // namespace dravin
