/*
 * Shows where a text came from as a site icon, an application icon or a lettered tile. The widget
 * looks up the application icon once when built but asks for the site icon on each paint, so an
 * icon that arrives later appears after an update. CardTexts::badgePicture chooses what is drawn,
 * and the static paint does the drawing for both the widget and callers that have no widget.
 * Application icons come from desktop entries, found by id and read for their icon key.
 */
#include "app/widgets/SourceBadge.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/source/SiteIcon.h"

namespace dravin {

namespace {

// The "Icon" key of a desktop entry's main group.
QString iconKeyOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  bool inMain = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // The next group ends the search, so an icon belonging to one of the entry's actions is not
      // taken for the application's.
      if (inMain) break;
      inMain = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (inMain && line.startsWith(QLatin1String("Icon="))) return line.mid(5).trimmed();
  }
  return QString();
}

}  // namespace

SourceBadge::SourceBadge(Source source, qreal size, SiteIcon& sites, QWidget* parent)
    : SourceBadge(std::move(source), size, [&sites](const QUrl& url) { return sites.icon(url); }, parent) {
  // The lambda above holds a reference to `sites`, which must therefore outlive the badge.
  // qOverload picks the update that takes no arguments.
  connect(&sites, &SiteIcon::arrivalsChanged, this, qOverload<>(&QWidget::update));
}

SourceBadge::SourceBadge(Source source, qreal size, SiteIcons siteIcons, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), size_(size), siteIcons_(std::move(siteIcons)) {
  setFixedSize(sizeHint());
  if (source_.desktopID && !source_.desktopID->isEmpty()) appIcon_ = applicationIcon(*source_.desktopID);
}

std::optional<QImage> SourceBadge::siteIcon() const {
  if (!source_.web || !siteIcons_) return std::nullopt;
  return siteIcons_(*source_.web);
}

QIcon SourceBadge::applicationIcon(const QString& desktopID) {
  // Only a plain id names a file in the applications folders.
  if (desktopID.contains(QLatin1Char('/')) || desktopID.startsWith(QLatin1Char('.'))) return {};
  QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopID + QStringLiteral(".desktop"));
  if (entry.isEmpty()) {
    // Window classes are often capitalised where the file is not: "Firefox" finds firefox.desktop
    // on this second try.
    entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopID.toLower() + QStringLiteral(".desktop"));
  }
  if (entry.isEmpty()) return {};
  const QString icon = iconKeyOf(entry);
  if (icon.isEmpty()) return {};
  // A named file that is gone gives a null icon, which showsAppIcon and paint pass on as no
  // application icon.
  if (QFileInfo(icon).isAbsolute()) return QFileInfo::exists(icon) ? QIcon(icon) : QIcon();
  return QIcon::hasThemeIcon(icon) ? QIcon::fromTheme(icon) : QIcon();
}

QSize SourceBadge::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

QString SourceBadge::tileLabel() const {
  if (showsSiteIcon() || showsAppIcon()) return QString();
  return CardTexts::badgeTile(source_).label;
}

bool SourceBadge::showsSiteIcon() const {
  return siteIcon().has_value();
}

bool SourceBadge::showsAppIcon() const {
  // Asks the same chooser as paint, so the answer follows the drawing.
  return CardTexts::badgePicture(source_, showsSiteIcon(), !appIcon_.isNull()) == CardTexts::BadgePicture::AppIcon;
}

void SourceBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The box keeps the fractional size although the widget is rounded up: 21.5 is drawn in a widget
  // of 22.
  paint(p, QRectF(0, 0, size_, size_), source_, siteIcon(), appIcon_);
}

void SourceBadge::paint(QPainter& p, const QRectF& box, const Source& source, const std::optional<QImage>& site,
                        const QIcon& appIcon) {
  // The painter may belong to a list drawing many rows, so the clip, pen and font set here must
  // not leak. Each way out restores it.
  p.save();
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const qreal size = box.width();
  switch (CardTexts::badgePicture(source, site.has_value(), !appIcon.isNull())) {
    case CardTexts::BadgePicture::SiteIcon: {
      QPainterPath clip;
      clip.addRoundedRect(box, 0.22 * size, 0.22 * size);
      p.setClipPath(clip);
      // Dereferencing relies on badgePicture choosing SiteIcon just when it was told that a site
      // icon exists.
      p.drawImage(box, *site);
      p.restore();
      return;
    }
    case CardTexts::BadgePicture::AppIcon:
      appIcon.paint(&p, box.toAlignedRect());
      p.restore();
      return;
    case CardTexts::BadgePicture::Tile:
      break;
  }
  const CardTexts::BadgeTile tile = CardTexts::badgeTile(source);
  p.setPen(Qt::NoPen);
  p.setBrush(tile.red ? Palette::red() : Palette::ink());
  p.drawRoundedRect(box, 0.28 * size, 0.28 * size);
  p.setPen(Qt::white);
  // Longer labels get smaller letters to fit: in a box of 40, one letter is 24 high and two are
  // 18.
  p.setFont(Typography::sans(tile.label.size() <= 1 ? 0.6 * size : 0.45 * size, QFont::Bold));
  p.drawText(box, Qt::AlignCenter, tile.label);
  p.restore();
}

}  // namespace dravin
