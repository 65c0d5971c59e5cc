#pragma once

#include <QPixmap>
#include <QWidget>

#include <optional>

class QLabel;

namespace dravin {

class Eyebrow;

// The illustrated banner at the top of a page: a text column (optional
// heading, a title that wraps (plain text), a detail of at most 520 px, an optional
// accessory such as a button) with a picture on the right, over a softly
// blurred landscape under a cream wash. At least 190 px tall; corners of
// 20 px and the rest shadow.
class DinoBanner : public QWidget {
  Q_OBJECT

 public:
  DinoBanner(std::optional<QString> eyebrow, const QString& title, const QString& detail, const QString& art,
             qreal titleSize, QWidget* accessory = nullptr, QWidget* parent = nullptr);

  QLabel* title() const { return title_; }
  QLabel* detail() const { return detail_; }
  Eyebrow* eyebrow() const { return eyebrow_; }
  QString art() const { return art_; }
  // Where the picture goes, in the banner's coordinates.
  QRectF artBox() const;

  static constexpr int kMinimumHeight = 190;
  static constexpr qreal kRadius = 20;
  static constexpr QSize kArtSize{150, 160};
  // The picture behind every banner.
  static QString backdropName() { return QStringLiteral("ProfileBanner"); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap backdrop(qreal ratio);

  QString art_;
  Eyebrow* eyebrow_ = nullptr;
  QLabel* title_;
  QLabel* detail_;
  QWidget* column_;
  QPixmap backdrop_;
};

}  // namespace dravin
