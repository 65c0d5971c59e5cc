/*
 * Writes a desktop entry for the sign-in scheme and then runs the desktop's own tools to register
 * it. install() compares the file on disk with entry() and stops there when they match; otherwise
 * it replaces the file and hands two command names to run(). run() starts one command and is
 * called again from that process's signals with the names that remain, so the event loop has to be
 * running for the chain to go on.
 */
#include "platform/urlscheme/xdg/XdgSchemeHandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include "platform/desktopentry/DesktopEntry.h"
#include "platform/logging/Log.h"

namespace dravin {

XdgSchemeHandler::XdgSchemeHandler(QString folder, QString executable, QString scheme, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), executable_(std::move(executable)), scheme_(std::move(scheme)) {}

QString XdgSchemeHandler::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

QString XdgSchemeHandler::filePath() const { return folder_ + QLatin1Char('/') + QLatin1String(kEntryName); }

// Both values go in with one arg() call, so a "%2" inside the executable's path is not taken for a
// placeholder. The "%u" is no arg() marker and stays for the desktop to replace with the address.
QString XdgSchemeHandler::entry() const {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Dravin\n"
             "Comment=Sign in to Dravin from the browser\n"
             "Exec=%1 %u\n"
             "Icon=dravin\n"
             "Terminal=false\n"
             "NoDisplay=true\n"
             "MimeType=x-scheme-handler/%2;\n")
      .arg(DesktopEntry::quoted(executable_), scheme_);
}

void XdgSchemeHandler::install() {
  const QByteArray text = entry().toUtf8();
  QFile current(filePath());
  // An unchanged entry ends here with registered() emitted before install() returns, so a listener
  // has to be connected before the call.
  if (current.open(QIODevice::ReadOnly) && current.readAll() == text) {
    emit registered();
    return;
  }
  current.close();
  if (!QDir().mkpath(folder_)) {
    qCWarning(lcApp, "sign-in callback: cannot create %s", qUtf8Printable(folder_));
    return;
  }
  // QSaveFile writes to a temporary file and renames it in commit(), so a reader finds either the
  // old entry or the whole new one. After a failure no command runs and registered() is not
  // emitted.
  QSaveFile file(filePath());
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    qCWarning(lcApp, "sign-in callback: %s", qUtf8Printable(file.errorString()));
    return;
  }
  run({QStringLiteral("update-desktop-database"), QStringLiteral("xdg-mime")});
}

void XdgSchemeHandler::run(QStringList commands) {
  // Names that are not installed are skipped. With only xdg-mime present, the first name is passed
  // over, xdg-mime starts with an empty rest, and its end calls run({}), which falls through to
  // registered().
  while (!commands.isEmpty()) {
    const QString name = commands.takeFirst();
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) continue;
    const QStringList arguments =
        name == QLatin1String("xdg-mime")
            ? QStringList{QStringLiteral("default"), QLatin1String(kEntryName), QStringLiteral("x-scheme-handler/") + scheme_}
            : QStringList{QStringLiteral("-q"), folder_};
    auto* process = new QProcess(this);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // The timer is the process's child and goes with it. A command killed at the limit still
    // reports finished(), so the chain continues after a warning.
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, process, &QProcess::kill);
    // One after the other: xdg-mime reads the caches the first one writes.
    connect(process, &QProcess::finished, this, [this, process, name, commands](int status, QProcess::ExitStatus how) {
      if (how != QProcess::NormalExit || status != 0) {
        qCWarning(lcApp, "sign-in callback: %s ended with %d", qUtf8Printable(name), status);
      }
      process->deleteLater();
      run(commands);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, name, commands](QProcess::ProcessError error) {
      // A process that failed to start sends no finished(), so the chain is continued here. A
      // crash or a kill reports both signals, and without this test the remaining commands would
      // run twice.
      if (error != QProcess::FailedToStart) return;
      qCWarning(lcApp, "sign-in callback: %s did not start", qUtf8Printable(name));
      process->deleteLater();
      run(commands);
    });
    limit->start(kCommandLimitMs);
    process->start(program, arguments);
    return;
  }
  emit registered();
}

}  // namespace dravin
