/*
 * Paints the name and, to its right, the application's icon with rounded corners. sizeHint and
 * paintEvent measure the same text with the same font and add the same spacing and icon width, so
 * a change to the arrangement has to be made in both. The fixed size policy holds the widget to
 * that hint.
 */
#include "app/widgets/TitleMark.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {
const QString kName = QStringLiteral("Dravin");
constexpr qreal kIcon = 18;
constexpr qreal kIconRadius = 4.3;
constexpr qreal kSpacing = 6;
}  // namespace

TitleMark::TitleMark(QWidget* parent) : QWidget(parent), mark_(Typography::sans(15, QFont::Black)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(kName);
}

QSize TitleMark::sizeHint() const {
  const QFontMetricsF fm(mark_);
  // Rounded up: a text width of 52.3 plus 6 and 18 gives 77, so the icon is not cut at the right.
  return QSize(qCeil(fm.horizontalAdvance(kName) + kSpacing + kIcon), qCeil(qMax(fm.height(), kIcon)));
}

void TitleMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QFontMetricsF fm(mark_);
  const qreal textWidth = fm.horizontalAdvance(kName);
  p.setFont(mark_);
  p.setPen(Palette::ink());
  // The extra pixel keeps rounding in the measured width from cutting the last letter.
  p.drawText(QRectF(0, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, kName);

  const QRectF icon(textWidth + kSpacing, (height() - kIcon) / 2, kIcon, kIcon);
  QPainterPath clip;
  clip.addRoundedRect(icon, kIconRadius, kIconRadius);
  // Set after the text is drawn, as the clip would otherwise hide it.
  p.setClipPath(clip);
  // The running application's icon; our own drawing before one is set.
  const QIcon appIcon = QGuiApplication::windowIcon();
  if (!appIcon.isNull()) {
    const qreal ratio = p.device()->devicePixelRatioF();
    // Asked for in device pixels, 36 at ratio 2, then drawn into the logical 18 by 18 rectangle so
    // it stays sharp.
    const QPixmap picture = appIcon.pixmap(QSize(qRound(kIcon * ratio), qRound(kIcon * ratio)));
    p.drawPixmap(icon, picture, QRectF(picture.rect()));
  } else {
    Pictures::paint(p, QStringLiteral("AppIcon"), icon);
  }
}

}  // namespace dravin
