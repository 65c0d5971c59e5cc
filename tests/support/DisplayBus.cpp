#include "support/DisplayBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace dravin::test {

namespace {

QString gError;

struct Owned {
  std::unique_ptr<QProcess> xvfb;
  std::unique_ptr<QProcess> bus;
  std::unique_ptr<QTemporaryDir> busDir;
  ~Owned() {
    for (auto* p : {bus.get(), xvfb.get()}) {
      if (p != nullptr && p->state() != QProcess::NotRunning) {
        p->terminate();
        p->waitForFinished(2000);
      }
    }
  }
};

Owned& owned() {
  static Owned o;
  return o;
}

bool startDisplay() {
  // Xvfb picks a free display number itself and writes it to its output,
  // so that copies started at once never race for one number.
  auto p = std::make_unique<QProcess>();
  p->setProgram(QStringLiteral("Xvfb"));
  p->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start();
  if (!p->waitForStarted(5000)) {
    gError = QStringLiteral("Xvfb did not start: %1").arg(p->errorString());
    return false;
  }
  QByteArray number;
  for (int i = 0; i < 200 && !number.contains('\n') && p->state() == QProcess::Running; ++i) {
    p->waitForReadyRead(100);
    number += p->readAllStandardOutput();
  }
  bool ok = false;
  const int n = number.trimmed().toInt(&ok);
  if (!ok) {
    gError = QStringLiteral("Xvfb named no display within 20 s");
    return false;
  }
  qputenv("DISPLAY", QStringLiteral(":%1").arg(n).toUtf8());
  owned().xvfb = std::move(p);
  return true;
}

bool startBus() {
  auto dir = std::make_unique<QTemporaryDir>();
  const QString address = QStringLiteral("unix:path=%1/bus").arg(dir->path());
  auto p = std::make_unique<QProcess>();
  p->setProgram(QStringLiteral("dbus-daemon"));
  p->setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + address});
  p->start();
  if (!p->waitForStarted(5000)) {
    gError = QStringLiteral("dbus-daemon did not start: %1").arg(p->errorString());
    return false;
  }
  for (int i = 0; i < 200 && !QFile::exists(dir->path() + QStringLiteral("/bus")); ++i) QThread::msleep(25);
  qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
  owned().bus = std::move(p);
  owned().busDir = std::move(dir);
  return true;
}

}  // namespace

bool DisplayBus::ensure() {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && !startDisplay()) return false;
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !startBus()) return false;
  return true;
}

QString DisplayBus::error() { return gError; }

}  // namespace dravin::test
