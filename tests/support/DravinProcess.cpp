/*
 * Runs the application as a child process in a temporary home, and looks at its windows and
 * notebook through command-line tools. Settings gather in env_ and reach the child at start(), so
 * later changes do not affect one already running. Output moves into log_ when log() is called;
 * the waits call it repeatedly and work with byte offsets into that growing buffer. The home is
 * held by reference and must outlive the object.
 */
#include "support/DravinProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "support/DesktopTarget.h"

namespace dravin::test {

DravinProcess::DravinProcess(const TempDir& home, QString program)
    : home_(home), program_(std::move(program)), env_(QProcessEnvironment::systemEnvironment()) {
  // The test's own environment was copied first, so the display and bus addresses carry over; the
  // entries below replace what would lead to the user's real files.
  env_.insert(QStringLiteral("HOME"), home.path());
  env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
  env_.insert(QStringLiteral("XDG_DATA_HOME"), home.path(QStringLiteral("data")));
  env_.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
  env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path(QStringLiteral("runtime")));
  env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env_.insert(QStringLiteral("DravinBackendURL"), QString());  // no sign-in wall
  env_.remove(QStringLiteral("DravinAnalyticsKey"));
  QDir().mkpath(home.path(QStringLiteral("runtime")));
  // A runtime directory has to be open to its owner alone, whatever the umask gave it.
  QFile::setPermissions(home.path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

DravinProcess::~DravinProcess() { stop(); }

void DravinProcess::setApiServer(const QUrl& url) { env_.insert(QStringLiteral("DravinAPIBaseURL"), url.toString()); }

void DravinProcess::writeDefaults(const QByteArray& json) const {
  QDir().mkpath(home_.path(QStringLiteral("config/Dravin")));
  QFile file(home_.path(QStringLiteral("config/Dravin/defaults.json")));
  if (file.open(QIODevice::WriteOnly)) file.write(json);
}

QString DravinProcess::notebookPath() const { return home_.path(QStringLiteral("data/Dravin/Notebook.store")); }

void DravinProcess::setEnvironment(const QString& name, const QString& value) {
  if (value.isNull()) {
    env_.remove(name);
  } else {
    env_.insert(name, value);
  }
}

const QByteArray& DravinProcess::log() {
  if (keepLog_) log_ += process_.readAll();
  return log_;
}

qsizetype DravinProcess::waitForLog(const QByteArray& line, qsizetype from, int limitMs) {
  qsizetype at = -1;
  // Each try searches again from the same offset, so a line that arrives in two pieces is still
  // found. A 5-byte line at offset 100 gives 105, ready to be the next `from`.
  waitUntil([&] { return (at = log().indexOf(line, from)) >= 0; }, limitMs);
  return at < 0 ? -1 : at + line.size();
}

int DravinProcess::longestLoopGap(qsizetype from, qsizetype to) {
  const QRegularExpression gap(QStringLiteral("event loop: gap (\\d+) ms"));
  int longest = 0;
  // The slice is cut in bytes before decoding, because offsets count bytes. From 200 to 500 takes
  // 300 bytes; a negative `to` reads to the end.
  for (auto it = gap.globalMatch(QString::fromUtf8(log().mid(from, to < 0 ? -1 : to - from))); it.hasNext();) {
    longest = std::max(longest, it.next().captured(1).toInt());
  }
  return longest;
}

qsizetype DravinProcess::waitUntilSettled(int quietMs, int heldMs, int limitMs) {
  qsizetype from = log().size();
  QElapsedTimer quiet;
  quiet.start();
  const bool settled = waitUntil(
      [&] {
        // The end is fixed once per turn, because longestLoopGap() may read more output. Anything
        // past `now` is then left for the next turn instead of being skipped.
        const qsizetype now = log().size();
        // With a limit of 100, a gap of 140 ms restarts the quiet time and one of 60 ms does not.
        if (longestLoopGap(from, now) >= heldMs) {
          from = now;
          quiet.restart();
        }
        return quiet.elapsed() >= quietMs;
      },
      limitMs);
  return settled ? from : -1;
}

void DravinProcess::start(const QStringList& arguments) {
  process_.setProcessEnvironment(env_);
  // Merging is needed for the log because readAll() would otherwise see standard output alone.
  process_.setProcessChannelMode(keepLog_ ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
  process_.start(program_, arguments);
}

void DravinProcess::stop() {
  // Makes a second call harmless, such as the destructor's after an explicit stop. Otherwise this
  // may block for up to 15 s.
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QRect windowGeometry(quint64 window) {
  const QString out =
      QString::fromUtf8(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::number(window)}));
  // A window partly off the screen has negative coordinates, hence the optional minus signs.
  const QRegularExpressionMatch position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
  const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
  if (!position.hasMatch() || !size.hasMatch()) return {};
  return QRect(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
               size.captured(2).toInt());
}

QList<quint64> visibleWindows(const QString& pattern) {
  const QByteArray found = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--name"), pattern});
  QList<quint64> windows;
  for (const QByteArray& line : found.split('\n')) {
    // Blank or non-numeric lines convert to 0, which is no window's id.
    if (const quint64 id = line.trimmed().toULongLong()) windows.append(id);
  }
  return windows;
}

// The result is the tool's text without outer whitespace, so no row, a NULL and an empty text look
// alike.
QByteArray queryNotebook(const QString& path, const QString& sql) {
  return runTool(QStringLiteral("sqlite3"), {path, sql}).trimmed();
}

}  // namespace dravin::test
