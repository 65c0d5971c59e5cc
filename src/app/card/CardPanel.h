#pragma once

#include <QWidget>

namespace dravin {

// The floating window of a word card: frameless, transparent around the
// card (its shadow is drawn there), above ordinary windows, kept off the
// taskbar and shown on every virtual desktop. It takes the keyboard when it
// appears, so Return and Escape reach the card, and follows the card's size.
class CardPanel : public QWidget {
  Q_OBJECT

 public:
  // The room around the card for its shadow, in logical pixels.
  static constexpr int kShadowMargin = 24;

  explicit CardPanel(QWidget* parent = nullptr);

  // Hosts the card (the panel takes it as its child).
  void setCard(QWidget* card);
  // The card's rectangle on the screen, in logical pixels.
  QRect cardGeometry() const;

 signals:
  void resized();

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace dravin
