#pragma once

#include "platform/clipboard/Clipboard.h"

namespace dravin {

class DataControl;

// The clipboard of a data-control desktop (KDE Plasma, wlroots), read and
// set without a window of ours: Qt's own clipboard on Wayland sees only
// what is copied while one of our windows has the focus. Times are those
// of DataControl::now(), the clock the copy offers are counted by. No key
// can be synthesised into another client of a Wayland compositor, so
// there is no copy of our own here.
class DataControlClipboard : public Clipboard {
 public:
  explicit DataControlClipboard(DataControl& dataControl);

  // Connects to the compositor: only offers made after this are counted.
  void start() override;

  std::optional<QString> text(ClipboardMode mode) override;
  std::optional<QByteArray> data(ClipboardMode mode, const QString& format) override;
  ClipboardSnapshot snapshot() override;
  void restore(const ClipboardSnapshot& snapshot) override;
  quint64 changeCount() override;
  bool changedSince(quint32 time) override;
  // Wayland has no window ids to own a selection: PRIMARY is never known
  // to be the application's own.
  bool primaryBelongsTo(quint64 window) override;
  bool sendCopy() override;

 private:
  DataControl& dataControl_;
};

}  // namespace dravin
