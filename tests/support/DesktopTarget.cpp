/*
 * Starts helper programs as child processes, talks to them by lines over standard input and
 * output, and finds and focuses their X windows through xdotool. The factories return a target
 * once its process has started, or null if it did not. waitReady() must succeed before focus(),
 * which uses the window id found there. Waits for output, tools and focus go through waitUntil(),
 * so this process keeps serving its own events meanwhile.
 */
#include "support/DesktopTarget.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace dravin::test {

bool waitUntil(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  // The condition is tested before the deadline, so it runs at least once and wins even when the
  // limit has just passed. It may run many times, which waitForLine() relies on to gather output.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents() returns at once when nothing is pending; the pause keeps the loop from
    // spinning.
    QThread::msleep(2);
  }
  return true;
}

QByteArray runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) return {};
  // The outcome is not checked: a tool still running at the limit is killed when process goes out
  // of scope, and the output so far is returned. The exit code is not reported either.
  waitUntil([&] { return process.state() == QProcess::NotRunning; });
  return process.readAllStandardOutput();
}

bool setAccessibilityBus(bool enabled) {
  QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
  // Properties.Set takes a variant as its third argument; without the QDBusVariant wrapper a plain
  // boolean would be sent and the signature would not match.
  set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
  const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 10000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<DesktopTarget> DesktopTarget::qt(const QStringList& arguments) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Forces an X window even when the inherited environment selects another Qt platform, since the
  // window search goes through xdotool.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  if (!target->start(QStringLiteral(DRAVIN_BINARY_DIR "/tests/support/targets/QtTarget"), arguments, env)) return nullptr;
  return target;
}

std::unique_ptr<DesktopTarget> DesktopTarget::gtk(const QStringList& arguments, bool accessible) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (accessible) {
    env.remove(QStringLiteral("NO_AT_BRIDGE"));
  } else {
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
  }
  // Debian's python3, for which python3-gi is installed (not a user's own).
  QStringList args{QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/targets/GtkTarget.py")};
  args << arguments;
  if (!target->start(QStringLiteral("/usr/bin/python3"), args, env)) return nullptr;
  return target;
}

std::unique_ptr<DesktopTarget> DesktopTarget::application(const QString& program, const QStringList& arguments,
                                                          const QProcessEnvironment& env) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  // Without this waitReady() would wait for a "ready" line that such a program has no reason to
  // print.
  target->announces_ = false;
  if (!target->start(program, arguments, env)) return nullptr;
  return target;
}

std::unique_ptr<DesktopTarget> DesktopTarget::tk(const QStringList& arguments) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  // The title has to be known on this side too, because waitReady() searches by it: {"--title",
  // "Notes"} gives "Notes", and no such option gives "Tk Target".
  const qsizetype title = arguments.indexOf(QStringLiteral("--title"));
  target->title_ = title >= 0 ? arguments.value(title + 1) : QStringLiteral("Tk Target");
  QStringList args{QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/targets/TkTarget.tcl")};
  args << arguments;
  if (!target->start(QStringLiteral("/usr/bin/wish"), args, QProcessEnvironment::systemEnvironment())) return nullptr;
  return target;
}

std::unique_ptr<DesktopTarget> DesktopTarget::qtWayland(const QStringList& arguments, QProcessEnvironment session) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  // session is a by-value copy, so the caller's environment stays as it was.
  session.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  if (!target->start(QStringLiteral(DRAVIN_BINARY_DIR "/tests/support/targets/QtTarget"), arguments, session)) {
    return nullptr;
  }
  return target;
}

std::unique_ptr<DesktopTarget> DesktopTarget::gtkWayland(const QStringList& arguments, QProcessEnvironment session) {
  std::unique_ptr<DesktopTarget> target(new DesktopTarget);
  session.remove(QStringLiteral("NO_AT_BRIDGE"));
  QStringList args{QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/targets/GtkTarget.py")};
  args << arguments;
  if (!target->start(QStringLiteral("/usr/bin/python3"), args, session)) return nullptr;
  return target;
}

bool DesktopTarget::start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  process_.setProcessEnvironment(env);
  // Warnings on standard error stay out of the stream that waitForLine() searches.
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setReadChannel(QProcess::StandardOutput);
  process_.start(program, arguments);
  return process_.waitForStarted(10000);
}

DesktopTarget::~DesktopTarget() {
  if (process_.state() == QProcess::NotRunning) return;
  // The quit line, the end of input and terminate() come together, so a program that reads no
  // commands is still asked to end. Only one that stays for 5 s is killed, and the second wait
  // lets it be reaped before process_ is destroyed.
  process_.write("quit\n");
  process_.closeWriteChannel();
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool DesktopTarget::waitForLine(const QByteArray& line) {
  return waitUntil([&] {
    // Output gathers across polls, so a line that arrives in two pieces is still found.
    output_ += process_.readAllStandardOutput();
    const qsizetype at = output_.indexOf(line + '\n');
    if (at < 0) return false;
    // Drops the match and all text before it, so the same reply cannot satisfy a later wait. With
    // "ready\nok\n", waiting for "ready" leaves "ok\n"; waiting for "ok" first would discard
    // "ready" as well.
    output_.remove(0, at + line.size() + 1);
    return true;
  });
}

bool DesktopTarget::waitReady() {
  if (announces_ && !waitForLine("ready")) return false;
  // xdotool reads the name as a regular expression; the anchors keep "Tk Target" from matching a
  // window called "Tk Target 2".
  const QStringList by = title_.isEmpty() ? QStringList{QStringLiteral("--pid"), QString::number(pid())}
                                          : QStringList{QStringLiteral("--name"), QLatin1Char('^') + title_ + QLatin1Char('$')};
  const QByteArray found = runTool(QStringLiteral("xdotool"),
                                   QStringList{QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible")} + by);
  // xdotool prints one id per line and the first is taken. Empty output converts to 0, which is
  // how a failed or timed-out search becomes false.
  window_ = found.split('\n').value(0).trimmed().toULongLong();
  return window_ != 0;
}

bool DesktopTarget::focus() {
  runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window_)});
  // The tool's own --sync is not relied on: the focus is read back until it is this window, with a
  // new xdotool process for each try.
  return waitUntil([&] {
    const QByteArray active = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    return active.trimmed().toULongLong() == window_;
  });
}

bool DesktopTarget::command(const QByteArray& line, const QByteArray& reply) {
  process_.write(line + '\n');
  // The search starts in output not yet consumed by earlier waits, so commands and their replies
  // have to be paired in order.
  return waitForLine(reply);
}

}  // namespace dravin::test
