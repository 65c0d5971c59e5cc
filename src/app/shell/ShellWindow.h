#pragma once

#include <QMainWindow>

#include <functional>

namespace dravin {

// The commands every window of the application carries in its menus.
struct ShellCommands {
  std::function<void()> newReading;        // "New Reading…", Ctrl+N
  std::function<void()> settings;          // "Settings…", Ctrl+,
  std::function<void()> checkForUpdates;   // "Check for Updates…"
  std::function<void()> about;             // "About Dravin"
  std::function<void()> quit;              // "Quit Dravin", Ctrl+Q
};

// A main or reader window: the shared menus, the light palette of the
// application's windows, and what happens to it told as signals, which the
// shell uses to track its windows and their readers.
class ShellWindow : public QMainWindow {
  Q_OBJECT

 public:
  ShellWindow(const ShellCommands& commands, QWidget* parent = nullptr);

 signals:
  // The window is closing (its close was accepted).
  void willClose();
  // The window became the one with the keyboard focus.
  void focused();
  void minimised();
  void restored();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

}  // namespace dravin
