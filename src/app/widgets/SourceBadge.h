#pragma once

#include <QIcon>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

#include "core/source/Source.h"

namespace dravin {

class SiteIcon;

// The square picture of where a text came from: the site's icon (rounded),
// a letter tile for a web page or document, the application's icon (from
// the desktop entry of the source's desktop id, through the icon theme), or
// a letter tile. Redraws when a site icon arrives.
class SourceBadge : public QWidget {
  Q_OBJECT

 public:
  // A site's icon when it is at hand (`SiteIcon::icon`).
  using SiteIcons = std::function<std::optional<QImage>(const QUrl&)>;

  SourceBadge(Source source, qreal size, SiteIcon& sites, QWidget* parent = nullptr);
  // Over icons asked of `siteIcons` (none: every web page a letter tile);
  // the owner makes the badge again when an icon arrives.
  SourceBadge(Source source, qreal size, SiteIcons siteIcons, QWidget* parent = nullptr);

  // What is drawn now, for tests: the tile's letters, or empty for an icon.
  QString tileLabel() const;
  bool showsSiteIcon() const;
  bool showsAppIcon() const;

  // The icon of the application with this desktop entry id (or window
  // class): the entry's "Icon" through the icon theme, or a file it names.
  static QIcon applicationIcon(const QString& desktopID);
  // Draws the badge of `source` filling `box`, over the site's icon and the
  // application's icon when they are at hand (lists draw their rows' badges
  // so, without a widget per row).
  static void paint(QPainter& painter, const QRectF& box, const Source& source, const std::optional<QImage>& siteIcon,
                    const QIcon& appIcon);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QImage> siteIcon() const;

  Source source_;
  qreal size_;
  SiteIcons siteIcons_;
  QIcon appIcon_;
};

}  // namespace dravin
