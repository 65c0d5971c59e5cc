#include "support/DisplayBus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace dravin::test {

namespace {

QString gError;

struct Owned {
  std::unique_ptr<QProcess> xvfb;
  std::unique_ptr<QProcess> bus;
  ~Owned() {
    for (auto* p : {bus.get(), xvfb.get()}) {
      if (p != nullptr && p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(2000)) p->kill();
        p->waitForFinished(2000);
      }
    }
  }
};

Owned& owned() {
  static Owned o;
  return o;
}

// Starts `program` with `arguments`, where "%fd" stands for a pipe the
// program writes one line to when it is ready (Xvfb's display number,
// dbus-daemon's address), and returns that line, or nothing after `limit`.
// The program is ended when this process ends, however it ends, so it never
// outlives the test.
std::optional<QByteArray> startReporting(QProcess& process, const QString& program, QStringList arguments,
                                         int limitMs) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    gError = QStringLiteral("no pipe for %1").arg(program);
    return std::nullopt;
  }
  const int readEnd = fds[0];
  const int writeEnd = fds[1];
  arguments.replaceInStrings(QStringLiteral("%fd"), QString::number(writeEnd));
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.setChildProcessModifier([writeEnd] {
    ::fcntl(writeEnd, F_SETFD, 0);  // the one descriptor the program keeps
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  });
  process.start();
  ::close(writeEnd);
  if (!process.waitForStarted(5000)) {
    ::close(readEnd);
    gError = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
    return std::nullopt;
  }
  QByteArray line;
  const QDeadlineTimer deadline(limitMs);
  while (!line.endsWith('\n')) {
    pollfd ready{readEnd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
    if (n <= 0) break;  // the program ended, or closed the pipe without a word
    line.append(buffer, n);
  }
  ::close(readEnd);
  if (!line.endsWith('\n')) {
    gError = QStringLiteral("%1 did not report ready within %2 ms").arg(program).arg(limitMs);
    return std::nullopt;
  }
  return line.trimmed();
}

bool startDisplay() {
  // Xvfb picks a free display number itself and writes it to the pipe, so
  // parallel test binaries never race for one number.
  auto p = std::make_unique<QProcess>();
  const auto number = startReporting(*p, QStringLiteral("Xvfb"),
                                     {QStringLiteral("-displayfd"), QStringLiteral("%fd"), QStringLiteral("-screen"),
                                      QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp")},
                                     20000);
  if (!number || number->isEmpty()) return false;
  qputenv("DISPLAY", ":" + *number);
  owned().xvfb = std::move(p);
  return true;
}

bool startBus() {
  // A session bus of the process's own, as the run's shared one: the
  // accessibility bus is the only service it starts on demand.
  auto p = std::make_unique<QProcess>();
  const auto address = startReporting(
      *p, QStringLiteral("dbus-daemon"),
      {QStringLiteral("--config-file=" DRAVIN_TEST_SESSION_BUS),
       QStringLiteral("--nofork"), QStringLiteral("--print-address=%fd")},
      10000);
  if (!address || address->isEmpty()) return false;
  qputenv("DBUS_SESSION_BUS_ADDRESS", *address);
  owned().bus = std::move(p);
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
