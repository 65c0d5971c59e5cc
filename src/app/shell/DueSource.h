#pragma once

#include <QObject>

namespace dravin {

// Whether practice is due today, as the tray glyph and the launch see it:
// `refresh` rebuilds the answer and `dueChanged` tells when it changed.
// The practice screens provide the real signal; until they do the shell
// runs on `NothingDue`.
class DueSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool due() const = 0;
  virtual void refresh() = 0;

 signals:
  void dueChanged(bool due);
};

// Never due: no practice queue exists to be due.
class NothingDue : public DueSource {
  Q_OBJECT

 public:
  using DueSource::DueSource;
  bool due() const override { return false; }
  void refresh() override {}
};

}  // namespace dravin
