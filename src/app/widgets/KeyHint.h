#pragma once

#include <QWidget>

namespace dravin {

// A small key cap showing a keyboard shortcut ("Ctrl+C", "Enter") next to a
// label: on a light ground soft ink on white with a grey edge, on a dark
// ground white text on nothing with a faint white edge.
class KeyHint : public QWidget {
  Q_OBJECT

 public:
  KeyHint(const QString& key, bool onDark, QWidget* parent = nullptr);

  QString key() const { return key_; }
  void setKey(const QString& key);
  bool onDark() const { return onDark_; }

  struct Colours {
    QColor text;
    QColor fill;
    QColor border;
  };
  static Colours coloursOf(bool onDark);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString key_;
  bool onDark_;
};

}  // namespace dravin
