/*
 * Shows a bar while the computer is offline and disables controls that need the network, both
 * following Connectivity's onlineChanged. In the banner, reveal_ drives shown_ from 0 to 1, and
 * the height, the label's place and the bar's opacity all derive from it, so the layout pushes the
 * content down as the bar grows. needsNetwork instead sets a control aside and restores it from a
 * saved record.
 */
#include "app/widgets/Offline.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/widgets/Elevation.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/connectivity/Connectivity.h"

namespace dravin {

namespace {

constexpr int kOuterX = 16;
constexpr int kOuterTop = 10;
constexpr int kInnerX = 14;
constexpr int kInnerY = 9;
// A 12 px bold symbol stands about as wide as 14 px of our drawings.
constexpr int kSymbol = 14;
constexpr int kGap = 8;
constexpr qreal kRadius = 10;
constexpr qreal kDimmed = 0.4;
const QString kSymbolName = QStringLiteral("wifi.slash");
const QString kNeedsNetwork = QStringLiteral("Needs an internet connection");

// A width of 480 leaves 480 - 32 - 28 - 14 - 8 = 398 for the text; the floor of 1 covers widths
// too small for the insets.
int textWidthAt(int width) { return qMax(1, width - 2 * kOuterX - 2 * kInnerX - kSymbol - kGap); }

}  // namespace

OfflineBanner::OfflineBanner(const Connectivity& connectivity, QWidget* parent)
    : QWidget(parent), text_(new QLabel(message(), this)), reveal_(new Spring(0.2, this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setAccessibleName(message());
  text_->setFont(Typography::sans(13, QFont::DemiBold));
  text_->setWordWrap(true);
  setTextColour(text_, Qt::white);
  text_->setAccessibleName(QString());
  // The ease-out of a connectivity change rather than a spring.
  reveal_->setEasingCurve(easeOut());
  // Replaces the 318 ms that Spring works out from its response of 0.2.
  reveal_->setDuration(200);
  connect(reveal_, &Spring::moved, this, [this](qreal t) {
    shown_ = t;
    // The label paints itself, out of reach of paintEvent's early return and opacity, so it has to
    // be hidden separately.
    text_->setVisible(shown_ > 0);
    // The layout applies the new height later; resizeEvent then places the label again.
    updateGeometry();
    place();
    update();
  });
  connect(&connectivity, &Connectivity::onlineChanged, this, &OfflineBanner::follow);
  // Must come before moveTo, which without animations emits moved at once and shows the label.
  text_->hide();
  if (!connectivity.isOnline()) {
    // The signal reports changes only, so a start while offline is handled here.
    showing_ = true;
    reveal_->moveTo(1);
  }
}

void OfflineBanner::follow(bool online) {
  showing_ = !online;
  reveal_->moveTo(online ? 0 : 1);
}

int OfflineBanner::fullHeight(int width) const {
  const int textHeight = text_->heightForWidth(textWidthAt(width));
  // A text 16 px high gives 10 + 18 + 16 = 44; one lower than the symbol counts as 14.
  return kOuterTop + 2 * kInnerY + qMax(textHeight, kSymbol);
}

int OfflineBanner::heightForWidth(int width) const { return qRound(fullHeight(width) * shown_); }

QSize OfflineBanner::sizeHint() const { return QSize(480, heightForWidth(480)); }
QSize OfflineBanner::minimumSizeHint() const { return QSize(0, 0); }

void OfflineBanner::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void OfflineBanner::place() {
  // Positions count from the bottom edge: with a full height of 44 and 16 px of text, top is 22 -
  // 44 + 10 + 9 = -3 when half revealed and 19 at the end.
  const int full = fullHeight(width());
  const int textWidth = textWidthAt(width());
  const int textHeight = text_->heightForWidth(textWidth);
  // Slides down from above as it is revealed.
  const int top = height() - full + kOuterTop + kInnerY + (qMax(textHeight, kSymbol) - textHeight) / 2;
  text_->setGeometry(kOuterX + kInnerX + kSymbol + kGap, top, textWidth, textHeight);
}

QRectF OfflineBanner::barRect() const {
  const int full = fullHeight(width());
  return QRectF(kOuterX, height() - full + kOuterTop, width() - 2 * kOuterX, full - kOuterTop);
}

void OfflineBanner::paintEvent(QPaintEvent*) {
  if (shown_ <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(shown_);
  const QRectF bar = barRect();
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::ink());
  p.drawRoundedRect(bar, kRadius, kRadius);
  const QRectF symbol(bar.left() + kInnerX, bar.center().y() - kSymbol / 2.0, kSymbol, kSymbol);
  Symbols::paint(p, kSymbolName, symbol, Qt::white);
}

void needsNetwork(QWidget* control, const Connectivity& connectivity) {
  // The control's own tooltip and enabled state are kept aside while offline.
  struct Saved {
    QString tooltip;
    bool enabled = true;
    bool dimmed = false;
  };
  // Shared because the connection holds its own copy of the lambda, and both copies must see the
  // same record.
  auto saved = std::make_shared<Saved>();
  QPointer<QWidget> guard(control);
  auto apply = [guard, saved](bool online) {
    if (!guard) return;
    QWidget* w = guard.data();
    Elevation* elevation = elevationOf(w);
    // Without the dimmed flag, a second offline signal would save the offline tooltip as the
    // control's own.
    if (!online && !saved->dimmed) {
      saved->dimmed = true;
      saved->tooltip = w->toolTip();
      saved->enabled = w->isEnabledTo(w->parentWidget()) || w->parentWidget() == nullptr ? w->isEnabled() : true;
      // Qt sets WA_ForceDisabled on an explicit disable only, so a control that is grey because of
      // its parent is saved as enabled. It has to be read before setEnabled(false) sets it.
      saved->enabled = !w->testAttribute(Qt::WA_ForceDisabled);
      w->setEnabled(false);
      w->setToolTip(kNeedsNetwork);
      elevation->setDim(kDimmed);
    } else if (online && saved->dimmed) {
      saved->dimmed = false;
      w->setEnabled(saved->enabled);
      w->setToolTip(saved->tooltip);
      elevation->setDim(1);
    }
  };
  // With the control as context, the connection ends when the control is destroyed.
  QObject::connect(&connectivity, &Connectivity::onlineChanged, control, apply);
  apply(connectivity.isOnline());
}

QWidget* withOfflineBanner(QWidget* content, const Connectivity& connectivity, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new OfflineBanner(connectivity, holder));
  column->addWidget(content, 1);
  return holder;
}

}  // namespace dravin
