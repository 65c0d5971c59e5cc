#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace dravin {

// What ended the previous run: a fatal signal or an uncaught exception,
// recorded by handlers installed for the life of the process and reported
// as an analytics event at the next start. Only the kind of failure and the
// functions on the stack are kept: never an exception's message, a path or
// anything else the learner's data could be in.
struct CrashReport {
  struct Frame {
    QString module;    // the library or program, without its folder
    QString function;  // demangled, or empty when the symbol is unknown
  };

  QString type;   // "SIGSEGV", or the exception's type
  QString value;  // a few words on what happened
  QList<Frame> frames;  // outermost first

  // The properties of its "$exception" event.
  QVariantMap eventProperties() const;

  // Records the next fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
  // SIGABRT) or uncaught exception in the file at `path`, then lets the
  // previous handler end the process as it would have.
  static void install(const QString& path);
  static void uninstall();
  // The report an earlier run left at `path`, removed from disk.
  static std::optional<CrashReport> take(const QString& path);
};

}  // namespace dravin
