#pragma once

#include <QObject>

#include <memory>

#include "platform/clipboard/Clipboard.h"

class QSocketNotifier;
struct _XDisplay;

namespace dravin {

class SentKeys;

// The clipboard of an X11 desktop: contents through QClipboard (which needs
// the application to be a QGuiApplication), owner changes and their server
// times through XFixes, and the synthesised Ctrl+C through XTest, each on a
// connection of our own read by the GUI thread.
class X11Clipboard : public QObject, public Clipboard {
  Q_OBJECT

 public:
  // `sent`: where each synthesised key is noted, so the key monitor drops it.
  explicit X11Clipboard(SentKeys& sent);
  ~X11Clipboard() override;

  void start() override;
  std::optional<QString> text(ClipboardMode mode) override;
  std::optional<QByteArray> data(ClipboardMode mode, const QString& format) override;
  ClipboardSnapshot snapshot() override;
  void restore(const ClipboardSnapshot& snapshot) override;
  quint64 changeCount() override;
  bool changedSince(quint32 serverTime) override;
  bool primaryBelongsTo(quint64 window) override;
  bool sendCopy() override;

 private:
  bool open();
  void readEvents();
  // Whether this process's own Qt clipboard holds the selection; Qt then
  // answers without asking the display server.
  bool ownedHere(ClipboardMode mode);
  // The selection in one target, asked of its owner through our own
  // connection with the server's current time: an owner refuses a request
  // older than its own taking of the selection. Nothing when refused, not
  // offered, or not answered within a second.
  std::optional<QByteArray> convert(ClipboardMode mode, const char* target);
  // The server's time now, from a property change on our own window.
  std::optional<unsigned long> serverTime();
  // Waits for an event of `type` on our window; false when none came in time.
  bool waitFor(int type, void* event, int limitMs);

  SentKeys& sent_;

  _XDisplay* display_ = nullptr;
  bool tried_ = false;
  int fixesEvent_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  quint64 changes_ = 0;
  bool changed_ = false;
  quint32 lastChange_ = 0;
  // An unmapped window of ours, where owners deliver the selections we ask for.
  unsigned long requestor_ = 0;
};

}  // namespace dravin
