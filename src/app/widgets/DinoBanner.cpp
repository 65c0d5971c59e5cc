/*
 * Lays out and paints a page banner: text on the left, a picture on the right, and a blurred
 * backdrop under a colour wash. The banner has no layout of its own. Its text column is a child
 * that resizeEvent places by hand, so heightForWidth and resizeEvent must work out the column's
 * width in the same way. The blurred backdrop is kept between paints and made again when the size
 * or pixel ratio changes.
 */
#include "app/widgets/DinoBanner.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/widgets/Elevation.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

// kTop is the least space above the column and is counted twice in the banner's height.
constexpr int kTop = 28;
constexpr int kLeading = 30;
constexpr int kArtTrailing = 28;
constexpr int kDetailWidth = 520;
constexpr qreal kBackdropBlur = 2.5;

}  // namespace

DinoBanner::DinoBanner(std::optional<QString> eyebrow, const QString& title, const QString& detail, const QString& art,
                       qreal titleSize, QWidget* accessory, QWidget* parent)
    : QWidget(parent), art_(art) {
  setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred, QSizePolicy::Frame));
  QSizePolicy policy = sizePolicy();
  // Tells the parent's layout that the height depends on the width, since the texts wrap.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  column_ = new QWidget(this);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // Without a heading eyebrow_ stays null, and so does what eyebrow() returns.
  if (eyebrow) {
    eyebrow_ = new Eyebrow(*eyebrow, column_);
    column->addWidget(eyebrow_);
  }
  title_ = new QLabel(title, column_);
  // A title may be a name or a line from outside: never read as markup.
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(Typography::display(titleSize));
  title_->setWordWrap(true);
  setTextColour(title_, Palette::ink());
  column->addWidget(title_);

  detail_ = new QLabel(column_);
  const QFont detailFont = Typography::sans(14, QFont::Medium);
  detail_->setFont(detailFont);
  detail_->setWordWrap(true);
  detail_->setTextFormat(Qt::RichText);
  // Two pixels more than the font's own line spacing.
  const int lineHeight = QFontMetrics(detailFont).lineSpacing() + 2;
  // The label reads rich text, so the detail is escaped to show as written. It is also filled in
  // last, so a "%1" inside it is left alone.
  detail_->setText(QStringLiteral("<div style=\"line-height:%1px\">%2</div>").arg(lineHeight).arg(detail.toHtmlEscaped()));
  // Screen readers get the plain text, without the markup around it.
  detail_->setAccessibleName(detail);
  detail_->setMaximumWidth(kDetailWidth);
  setTextColour(detail_, Palette::withOpacity(Palette::ink(), 0.72));
  column->addWidget(detail_);
  if (accessory != nullptr) column->addWidget(accessory, 0, Qt::AlignLeft);

  auto* elevation = elevationOf(this);
  elevation->setLayers(Elevations::rest());
  elevation->setRadius(kRadius);
}

// In a banner of 640 by 190 the picture starts at x = 640 - 28 - 150 = 462 and y = (190 - 160) / 2
// = 15.
QRectF DinoBanner::artBox() const {
  const qreal x = width() - kArtTrailing - kArtSize.width();
  return QRectF(x, (height() - kArtSize.height()) / 2.0, kArtSize.width(), kArtSize.height());
}

int DinoBanner::heightForWidth(int width) const {
  // At a width of 640 the column gets 640 - 30 - 150 - 28 = 432 and ends at 462, just where the
  // picture begins. The floor of 1 keeps a very narrow banner from asking for a negative width.
  const int columnWidth = qMax(1, width - kLeading - kArtSize.width() - kArtTrailing);
  const int columnHeight = column_->layout()->hasHeightForWidth() ? column_->layout()->heightForWidth(columnWidth)
                                                                  : column_->sizeHint().height();
  // A column 100 tall needs 156 and gets the minimum of 190; one 180 tall makes the banner 236.
  return qMax(kMinimumHeight, qMax(columnHeight + 2 * kTop, kArtSize.height()));
}

QSize DinoBanner::sizeHint() const {
  const int w = 640;
  return QSize(w, heightForWidth(w));
}

// Leaves 120 pixels for the text column: 30 + 150 + 28 + 120 = 328.
QSize DinoBanner::minimumSizeHint() const { return QSize(kLeading + kArtSize.width() + kArtTrailing + 120, kMinimumHeight); }

void DinoBanner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int columnWidth = qMax(1, width() - kLeading - kArtSize.width() - kArtTrailing);
  const int columnHeight = column_->layout()->hasHeightForWidth() ? column_->layout()->heightForWidth(columnWidth)
                                                                  : column_->sizeHint().height();
  // Centred, but never higher than kTop: at a height of 190 a column of 100 starts at 45, while
  // one of 150 would start at 20 and is moved down to 28.
  column_->setGeometry(kLeading, qMax(kTop, (height() - columnHeight) / 2), columnWidth, columnHeight);
  backdrop_ = QPixmap();
}

QPixmap DinoBanner::backdrop(qreal ratio) {
  // The ratio is compared too, because the window can move to a screen of another density at the
  // same size.
  if (!backdrop_.isNull() && backdrop_.devicePixelRatio() == ratio && backdrop_.deviceIndependentSize() == QSizeF(size())) {
    return backdrop_;
  }
  // The landscape, filled in and softly blurred once for this size.
  QImage image = Pictures::pixmap(backdropName(), QSizeF(size()), ratio, true).toImage();
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Scaled by the ratio so the blur looks alike on every screen: 1.25 at ratio 1, 2.5 at ratio 2.
  blurImage(image, kBackdropBlur / 2 * ratio);
  backdrop_ = QPixmap::fromImage(image);
  // With the ratio set, drawing at (0, 0) covers the banner in logical pixels.
  backdrop_.setDevicePixelRatio(ratio);
  return backdrop_;
}

void DinoBanner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  // Rounds the corners of everything painted after it.
  p.setClipPath(clip);
  // An opaque blur: the page never shows through the picture's soft edges.
  p.fillRect(rect(), Palette::cream());
  p.drawPixmap(0, 0, backdrop(p.device()->devicePixelRatioF()));
  // Strongest on the left, behind the text, and thin on the right. It goes over the backdrop but
  // before the picture, which therefore keeps its full colours.
  QLinearGradient wash(0, 0, width(), 0);
  wash.setColorAt(0, Palette::withOpacity(Palette::cream(), 0.8));
  wash.setColorAt(0.55, Palette::withOpacity(Palette::cream(), 0.62));
  wash.setColorAt(1, Palette::withOpacity(Palette::cream(), 0.22));
  p.fillRect(rect(), wash);
  Pictures::paint(p, art_, artBox());
}

}  // namespace dravin
