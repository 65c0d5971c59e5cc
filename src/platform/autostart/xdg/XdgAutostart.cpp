#include "platform/autostart/xdg/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace dravin {
namespace {

// The quoting that desktop entries use in their Exec= line.
QString quoted(const QString& program) {
  QString escaped = program;
  escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  for (const QChar c : {QLatin1Char('"'), QLatin1Char('`'), QLatin1Char('$')}) {
    escaped.replace(c, QStringLiteral("\\") + c);
  }
  return QStringLiteral("\"%1\"").arg(escaped);
}

}  // namespace

XdgAutostart::XdgAutostart(QString folder, QString executable)
    : folder_(std::move(folder)), executable_(std::move(executable)) {}

QString XdgAutostart::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString XdgAutostart::filePath() const { return folder_ + QStringLiteral("/dravin.desktop"); }

bool XdgAutostart::isEnabled() const {
  QFile file(filePath());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

bool XdgAutostart::enable(QString* error) {
  if (!QDir().mkpath(folder_)) {
    *error = QStringLiteral("cannot create %1").arg(folder_);
    return false;
  }
  QSaveFile file(filePath());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
    *error = file.errorString();
    return false;
  }
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Dravin\n"
                            "Comment=Look up and keep what you read\n"
                            "Exec=%1\n"
                            "Icon=dravin\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(quoted(executable_));
  file.write(entry.toUtf8());
  if (!file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace dravin
