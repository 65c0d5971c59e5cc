#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include "app/widgets/SourceBadge.h"

class QLineEdit;
class QVBoxLayout;

namespace dravin {

class TrayPanelModel;

// A button whose label is a whole rounded card: the children laid out on
// it draw the label, the card's rectangle takes the click.
class PanelRow : public QAbstractButton {
  Q_OBJECT
 public:
  PanelRow(QColor fill, qreal radius, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // As tall as its label, and as narrow as the label's shortest form: a
  // long text is cut, it never widens the panel.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  qreal radius_;
};

// The tray panel, 380 pixels wide: the top bar with its gear menu, the start
// rows, the lookup field, the continue and copied-link rows, today's lookups
// by source and the footer with the week line. It draws its model and hands
// every click to it.
class TrayPanelView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 380;
  // The source's badge in a group's heading.
  static constexpr qreal kBadgeSize = 14;

  // A site's icon when it is at hand (SiteIcon::icon); without one a site
  // has its letter tile.
  using SiteIcons = SourceBadge::SiteIcons;

  TrayPanelView(TrayPanelModel& model, SiteIcons siteIcons, QWidget* parent = nullptr);

  QLineEdit* lookupField() const { return field_; }

  // Always kWidth wide, as tall as its content is at that width.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildStart();
  void rebuildRows();
  void rebuildToday();

  TrayPanelModel& model_;
  SiteIcons siteIcons_;
  QWidget* start_;
  QWidget* fieldRow_;
  QLineEdit* field_;
  QWidget* rows_;
  QWidget* today_;
  QWidget* footerLine_;
};

}  // namespace dravin
