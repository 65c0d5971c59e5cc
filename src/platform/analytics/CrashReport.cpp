/*
 * Records a fatal signal or a call to std::terminate in a small text file, and turns that file
 * into event properties at a later start. install arms onSignal and onTerminate, which both write
 * through record and then pass control to the handlers they replaced. take reads and deletes the
 * file, with parseFrame and demangled making its raw stack lines readable. The handlers get no
 * object to work on, so their state is global.
 */
#include "platform/analytics/CrashReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace dravin {

namespace {

struct SignalKind {
  int number;
  const char* name;
  const char* description;
};

constexpr SignalKind kSignals[] = {
    {SIGSEGV, "SIGSEGV", "Segmentation fault"},   {SIGBUS, "SIGBUS", "Bus error"},
    {SIGFPE, "SIGFPE", "Arithmetic exception"},   {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGABRT, "SIGABRT", "Aborted"},
};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;

const char kExceptionValue[] = "Uncaught exception";
const char kTerminateValue[] = "Terminated without an exception";

// Everything the handlers touch is prepared at install: a signal handler
// may only use async-signal-safe calls.
char gPath[4096] = {};
std::atomic<bool> gInstalled{false};
std::atomic<bool> gRecorded{false};
// Parallel to kSignals: slot i holds the action that kSignals[i] had before install.
struct sigaction gPrevious[kSignalCount];
std::terminate_handler gPreviousTerminate = nullptr;

// write may take only part of the text or be interrupted, so it loops. On any other error it gives
// up quietly, leaving a shortened record.
void writeText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// The record: "kind <signal|exception|terminate>", "name <what>", "frames",
// then one line per frame as the C library prints them.
void record(const char* kind, const char* name) {
  // The first failure wins. An uncaught exception ends in abort, whose SIGABRT reaches onSignal as
  // well; without this flag the second record would truncate the one naming the exception.
  if (gRecorded.exchange(true)) return;
  const int fd = ::open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  writeText(fd, "kind ");
  writeText(fd, kind);
  writeText(fd, "\nname ");
  writeText(fd, name);
  writeText(fd, "\nframes\n");
  void* frames[kMaxFrames];
  // Frames are collected from the innermost outwards, so a stack deeper than 64 loses its
  // outermost ones.
  const int count = ::backtrace(frames, kMaxFrames);
  ::backtrace_symbols_fd(frames, count, fd);
  ::close(fd);
}

void onSignal(int number, siginfo_t* info, void*) {
  int index = 0;
  while (index < kSignalCount && kSignals[index].number != number) ++index;
  if (index == kSignalCount) return;
  record("signal", kSignals[index].name);
  // Hand the signal to the handler that was there before (by default: end
  // the process). A fault returns and faults again under it; a signal that
  // was sent is sent again.
  ::sigaction(number, &gPrevious[index], nullptr);
  // A positive si_code means the kernel raised the fault, and returning repeats the faulting
  // instruction. Zero or less means it was sent, as by kill or raise, and would not recur. The
  // signal stays blocked while this handler runs, so the raised one arrives on return, under the
  // restored action.
  if (info == nullptr || info->si_code <= 0 || number == SIGABRT) ::raise(number);
}

// "St13runtime_error" becomes "std::runtime_error"; a name that cannot be demangled, such as
// "main", comes back unchanged. The buffer comes from malloc, hence free, which accepts null.
QString demangled(const char* symbol) {
  int status = 0;
  char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  QString text = QString::fromUtf8(status == 0 && name != nullptr ? name : symbol);
  std::free(name);
  return text;
}

void onTerminate() {
  if (const std::type_info* type = abi::__cxa_current_exception_type()) {
    record("exception", demangled(type->name()).toUtf8().constData());
  } else {
    record("terminate", "std::terminate");
  }
  // The previous handler is expected not to return; abort ends the process if there is none or it
  // does.
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

// "/usr/lib/libQt6Core.so.6(_ZN7QObject5eventEP6QEvent+0x1f) [0x7f..]"
CrashReport::Frame parseFrame(const QString& line) {
  CrashReport::Frame frame;
  const qsizetype open = line.indexOf(QLatin1Char('('));
  const qsizetype bracket = line.indexOf(QLatin1String(" ["));
  const QString module = line.left(open >= 0 ? open : (bracket >= 0 ? bracket : line.size()));
  frame.module = QFileInfo(module).fileName();
  // For the line above, the text between the brackets loses "+0x1f" and demangles to
  // QObject::event(QEvent*). "(+0x1f)" leaves nothing, so function stays empty. If ")" is missing,
  // the rest of the line is taken.
  if (open >= 0) {
    const qsizetype close = line.indexOf(QLatin1Char(')'), open);
    QString symbol = line.mid(open + 1, close > open ? close - open - 1 : -1);
    const qsizetype plus = symbol.lastIndexOf(QLatin1Char('+'));
    if (plus >= 0) symbol.truncate(plus);
    if (!symbol.isEmpty()) frame.function = demangled(symbol.toUtf8().constData());
  }
  return frame;
}

}  // namespace

void CrashReport::install(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  // The path must fit with its terminating zero; if not, nothing changes and handlers from an
  // earlier install stay.
  if (bytes.size() >= static_cast<qsizetype>(sizeof(gPath))) return;
  // Installing twice without this would save onSignal as its own predecessor, and handing a signal
  // on would lead back to it.
  uninstall();
  std::memcpy(gPath, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
  gRecorded = false;
  // The first call loads what backtrace needs, which a signal handler cannot.
  void* warmUp[1];
  (void)::backtrace(warmUp, 1);

  struct sigaction action {};
  action.sa_sigaction = onSignal;
  // SA_SIGINFO delivers the si_code that onSignal tests. SA_ONSTACK uses the thread's alternate
  // stack if it has one, which matters when the normal stack has overflowed.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i].number, &action, &gPrevious[i]);
  }
  gPreviousTerminate = std::set_terminate(onTerminate);
  gInstalled = true;
}

void CrashReport::uninstall() {
  // A second call, or one without install, does nothing; otherwise it would put back actions that
  // are no longer current.
  if (!gInstalled.exchange(false)) return;
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kSignals[i].number, &gPrevious[i], nullptr);
  }
  std::set_terminate(gPreviousTerminate);
  gPreviousTerminate = nullptr;
}

std::optional<CrashReport> CrashReport::take(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  file.close();
  // Deleted before parsing, so a damaged record is not met again at every start.
  file.remove();

  QString kind;
  CrashReport report;
  bool inFrames = false;
  for (const QString& line : lines) {
    if (inFrames) {
      // The file lists the innermost frame first; prepending turns that into the outermost-first
      // order of frames.
      report.frames.prepend(parseFrame(line));
    } else if (line.startsWith(QLatin1String("kind "))) {
      kind = line.mid(5);
    } else if (line.startsWith(QLatin1String("name "))) {
      report.type = line.mid(5);
    } else if (line == QLatin1String("frames")) {
      inFrames = true;
    }
  }
  // A record cut off before its name says too little to report and is dropped.
  if (report.type.isEmpty()) return std::nullopt;
  if (kind == QLatin1String("signal")) {
    for (const auto& signal : kSignals) {
      if (report.type == QLatin1String(signal.name)) report.value = QString::fromLatin1(signal.description);
    }
  } else {
    report.value = QString::fromLatin1(kind == QLatin1String("exception") ? kExceptionValue : kTerminateValue);
  }
  return report;
}

QVariantMap CrashReport::eventProperties() const {
  const QString program =
      QCoreApplication::instance() != nullptr ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
  QVariantList stack;
  // A frame is in_app when its module has the executable's file name. With no application object
  // program is empty, and the extra test keeps frames with an empty module from matching it.
  for (const Frame& frame : frames) {
    stack.append(QVariantMap{
        {QStringLiteral("platform"), QStringLiteral("custom")},
        {QStringLiteral("lang"), QStringLiteral("c++")},
        {QStringLiteral("module"), frame.module},
        {QStringLiteral("function"), frame.function},
        {QStringLiteral("in_app"), !program.isEmpty() && frame.module == program},
    });
  }
  const QVariantMap exception{
      {QStringLiteral("type"), type},
      {QStringLiteral("value"), value},
      {QStringLiteral("mechanism"), QVariantMap{{QStringLiteral("handled"), false},
                                                {QStringLiteral("synthetic"), false},
                                                {QStringLiteral("type"), QStringLiteral("generic")}}},
      {QStringLiteral("stacktrace"),
       QVariantMap{{QStringLiteral("type"), QStringLiteral("raw")}, {QStringLiteral("frames"), stack}}},
  };
  return {
      {QStringLiteral("$exception_level"), QStringLiteral("fatal")},
      {QStringLiteral("$exception_list"), QVariantList{exception}},
  };
}

}  // namespace dravin
