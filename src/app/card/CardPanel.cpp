/*
 * Hosts the card in a translucent tool window with room for the shadow on each side, lets the
 * layout size that window, and announces each resize.
 */
#include "app/card/CardPanel.h"

#include <QVBoxLayout>

namespace dravin {

CardPanel::CardPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(QStringLiteral("Dravin card"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
  // The window is held at the layout's size hint, so a card that grows or shrinks resizes the
  // panel with it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  resize(380 + 2 * kShadowMargin, 200 + 2 * kShadowMargin);
}

void CardPanel::setCard(QWidget* card) {
  card->setParent(this);
  layout()->addWidget(card);
}

QRect CardPanel::cardGeometry() const {
  return geometry().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void CardPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit resized();
}

}  // namespace dravin
