#pragma once

#include <QObject>
#include <QString>

namespace dravin {

// The application-wide notices that carry no object: a command posts one
// by name and whoever shows interest watches `posted`. One hub per process,
// owned by the shell.
class Notifications : public QObject {
  Q_OBJECT

 public:
  // Posted by "New Reading…" (Ctrl+N); the main window's library opens the
  // new-reading dialog on it.
  static constexpr const char* kNewReading = "dravin.newReading";

  using QObject::QObject;
  void post(const QString& name) { emit posted(name); }

 signals:
  void posted(const QString& name);
};

}  // namespace dravin
