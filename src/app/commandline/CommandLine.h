#pragma once

#include <QString>
#include <QStringList>

namespace dravin {

// What `dravin` was asked to do by its arguments, decided before any
// window, service or instance is made.
struct CommandLine {
  enum class Action { Run, Help, Version, Capture, Callback, Unknown };

  Action action = Action::Run;
  // --capture's value; the "dravin-mac:" address; the argument that was
  // not understood.
  QString value;

  // `arguments` without the program. Qt's own options ("-platform xcb",
  // "-style ...") and, where `developer` is true, the "-dravin-mac-... value"
  // switches are left to their readers.
  static CommandLine parse(const QStringList& arguments, bool developer);
  // The text `--help` prints.
  static QString usage(bool developer);
};

}  // namespace dravin
