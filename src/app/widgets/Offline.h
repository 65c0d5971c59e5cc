#pragma once

#include <QWidget>

class QLabel;

namespace dravin {

class Connectivity;
class Spring;

// The dark bar that tells the learner the computer is offline. Online it
// takes no room at all; offline it slides in from the top. It never takes
// clicks and reads out as one element.
class OfflineBanner : public QWidget {
  Q_OBJECT

 public:
  explicit OfflineBanner(const Connectivity& connectivity, QWidget* parent = nullptr);

  static QString message() {
    return QStringLiteral("You're offline. Meanings and sync will pick up once you're connected.");
  }

  // Whether the bar is (or is becoming) shown.
  bool showing() const { return showing_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void follow(bool online);
  void place();
  // The bar's full height (outer inset included) at `width`.
  int fullHeight(int width) const;
  QRectF barRect() const;

  QLabel* text_;
  Spring* reveal_;
  bool showing_ = false;
  qreal shown_ = 0;
};

// Makes `control` need the network: while offline it is disabled, drawn at
// 40 % opacity and explains "Needs an internet connection" in its tooltip;
// online it is as it was (enabled unless something else disabled it).
void needsNetwork(QWidget* control, const Connectivity& connectivity);

// `content` below an offline banner that pushes it down while offline.
QWidget* withOfflineBanner(QWidget* content, const Connectivity& connectivity, QWidget* parent = nullptr);

}  // namespace dravin
