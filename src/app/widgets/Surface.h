#pragma once

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace dravin {

class Eyebrow;

// A white card with corners of 20 px and the lift shadow, holding an
// optional small heading and, 14 px below it, its content, all inset by
// `padding`. It takes all the room offered; the content sits at the top left.
class Surface : public QWidget {
  Q_OBJECT

 public:
  Surface(std::optional<QString> title, qreal padding, QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  Eyebrow* heading() const { return heading_; }

  static constexpr qreal kRadius = 20;
  static constexpr int kSpacing = 14;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* content_;
  Eyebrow* heading_ = nullptr;
};

}  // namespace dravin
