#pragma once

#include <QMainWindow>

namespace dravin {

// The class of the main window and the reader windows. A window whose
// title is empty is shown, listed and read out as "Dravin"; `title` still
// gives the empty text it was set to.
class DravinWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit DravinWindow(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const { return title_; }

  static QString shownTitle(const QString& title);

 private:
  QString title_;
};

}  // namespace dravin
