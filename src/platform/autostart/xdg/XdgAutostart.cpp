/*
 * Login start is switched on and off by rewriting one desktop entry file, and its state is read
 * back by scanning that file. enable() and disable() both end in write(), which replaces the whole
 * file, so changes others made to it are lost at the next switch. Nothing is cached: isEnabled()
 * opens the file on each call and so sees what the desktop's settings did meanwhile.
 */
#include "platform/autostart/xdg/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/desktopentry/DesktopEntry.h"

namespace dravin {

XdgAutostart::XdgAutostart(QString folder, QString executable)
    : folder_(std::move(folder)), executable_(std::move(executable)) {}

QString XdgAutostart::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostart::filePath() const { return folder_ + QStringLiteral("/dravin.desktop"); }

bool XdgAutostart::isEnabled() const {
  QFile file(filePath());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  // Either line alone means off: write(true) puts in both, while something else may have set just
  // one.
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

bool XdgAutostart::enable(QString* error) { return write(false, error); }

bool XdgAutostart::disable(QString* error) { return write(true, error); }

bool XdgAutostart::write(bool hidden, QString* error) {
  if (!QDir().mkpath(folder_)) {
    *error = QStringLiteral("cannot create %1").arg(folder_);
    return false;
  }
  // QSaveFile fills a temporary file and renames it in commit(), so a failure leaves the former
  // entry whole. A failed write() also surfaces at commit().
  QSaveFile file(filePath());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    *error = file.errorString();
    return false;
  }
  QString entry = QStringLiteral(
                      "[Desktop Entry]\n"
                      "Type=Application\n"
                      "Name=Dravin\n"
                      "Comment=Look up and keep what you read\n"
                      "Exec=%1\n"
                      "Icon=dravin\n"
                      "Terminal=false\n"
                      "X-GNOME-Autostart-enabled=%2\n")
                      .arg(DesktopEntry::quoted(executable_), hidden ? QStringLiteral("false") : QStringLiteral("true"));
  if (hidden) entry += QStringLiteral("Hidden=true\n");
  file.write(entry.toUtf8());
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace dravin
