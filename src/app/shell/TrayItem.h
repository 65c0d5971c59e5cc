#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace dravin {

// The application's item in the desktop's tray: the glyph, the tooltip
// "Dravin", and a menu with the application's commands. Clicking the item
// asks for the panel. Exists only where the desktop has a tray.
class TrayItem : public QObject {
  Q_OBJECT

 public:
  explicit TrayItem(QObject* parent = nullptr);
  ~TrayItem() override;

  void setIcon(const QIcon& icon);
  void show();
  QSystemTrayIcon& systemIcon() { return icon_; }

 signals:
  void clicked();
  void openRequested();
  void newReadingRequested();
  void updatesRequested();
  void settingsRequested();
  void quitRequested();

 private:
  QSystemTrayIcon icon_;
  QMenu* menu_;
};

}  // namespace dravin
