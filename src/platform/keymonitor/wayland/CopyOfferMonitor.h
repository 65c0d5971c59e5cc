#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

#include "platform/keymonitor/KeyMonitor.h"

namespace dravin {

class DataControl;

// A Wayland compositor hands no client the key presses meant for another;
// what it does show, through data-control, is each copy as a new clipboard
// offer. Each offer stands for the Ctrl+C that made it, so the key trigger
// counts a double copy from offers exactly as from keys. Data-control does
// not name the client that set the clipboard: the formats it offers, in
// its order, tell one client from another, and an offer from another client
// than the last one stands for another key first (a clipboard manager
// taking a copy over is no second Ctrl+C).
class CopyPairing {
 public:
  // The presses one new clipboard offer stands for, at `time` (ms).
  QList<KeyEvent> offered(const QStringList& formats, quint32 time);

 private:
  std::optional<QStringList> last_;
};

// The key monitor of a data-control desktop: the clipboard's offers as
// presses of Ctrl+C.
class CopyOfferMonitor : public QObject, public KeyMonitor {
  Q_OBJECT

 public:
  explicit CopyOfferMonitor(DataControl& dataControl);

  // False when the compositor offers no data-control.
  bool install(Handler handler) override;
  bool isInstalled() const override { return static_cast<bool>(handler_); }

 private:
  DataControl& dataControl_;
  CopyPairing pairing_;
  Handler handler_;
};

}  // namespace dravin
