#pragma once

#include <QMainWindow>

namespace dravin {

// The application's main window as it stands before the shell is built: an
// empty window titled "Dravin".
class StartWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit StartWindow(QWidget* parent = nullptr);

 signals:
  // The learner closed the window.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace dravin
