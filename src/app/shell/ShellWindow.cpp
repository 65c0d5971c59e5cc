/*
 * Builds the File and Help menus from the commands it is given and turns close, activation and
 * minimise events into signals. Both event handlers call the base class first and then judge the
 * outcome, so listeners hear of a state already reached.
 */
#include "app/shell/ShellWindow.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace dravin {

ShellWindow::ShellWindow(const ShellCommands& commands, QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Dravin"));
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  // An empty function gets no menu entry. Each action stores its own copy of the function, so the
  // commands object need not outlive the constructor.
  if (commands.newReading) {
    file->addAction(QStringLiteral("New Reading…"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                    [run = commands.newReading] { run(); });
  }
  if (commands.settings) {
    file->addAction(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), this,
                    [run = commands.settings] { run(); });
  }
  file->addSeparator();
  file->addAction(QStringLiteral("Close Window"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
  if (commands.quit) {
    file->addAction(QStringLiteral("Quit Dravin"), QKeySequence(Qt::CTRL | Qt::Key_Q), this,
                    [run = commands.quit] { run(); });
  }
  // The Help menu is made only when it will have at least one entry.
  if (commands.checkForUpdates || commands.about) {
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    if (commands.checkForUpdates) {
      help->addAction(QStringLiteral("Check for Updates…"), this, [run = commands.checkForUpdates] { run(); });
    }
    if (commands.about) {
      if (commands.checkForUpdates) help->addSeparator();
      help->addAction(QStringLiteral("About Dravin"), this, [run = commands.about] { run(); });
    }
  }
}

void ShellWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit willClose();
}

void ShellWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange comes on losing activation too; the isActiveWindow() test lets only the gain
  // through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    emit focused();
  } else if (event->type() == QEvent::WindowStateChange) {
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Comparing old and new state filters out other changes: maximising a normal window has both
    // sides false and emits nothing.
    const bool was = change->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !was) emit minimised();
    if (!isMinimized() && was) emit restored();
  }
}

}  // namespace dravin
