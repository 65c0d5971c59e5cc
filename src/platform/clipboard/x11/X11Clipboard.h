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

  SentKeys& sent_;

  _XDisplay* display_ = nullptr;
  bool tried_ = false;
  int fixesEvent_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  quint64 changes_ = 0;
  bool changed_ = false;
  quint32 lastChange_ = 0;
};

}  // namespace dravin
