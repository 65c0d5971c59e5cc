#pragma once

#include <functional>

#include "platform/clipboard/Clipboard.h"

namespace dravin {

// A clipboard for tests. Each selection is a list of formats; the test
// decides what a synthesised copy does through `onCopy`.
class FakeClipboard : public Clipboard {
 public:
  ClipboardSnapshot clipboard;
  ClipboardSnapshot primary;
  quint64 primaryOwner = 0;  // the window whose client owns PRIMARY
  quint64 changes = 0;
  std::optional<quint32> lastChange;  // server time of the last set
  int copiesSent = 0;
  int starts = 0;
  std::function<void(FakeClipboard&)> onCopy;

  // Sets CLIPBOARD's text as a copy at a server time would.
  void copy(const QString& text, quint32 serverTime);

  void start() override { ++starts; }
  std::optional<QString> text(ClipboardMode mode) override;
  std::optional<QByteArray> data(ClipboardMode mode, const QString& format) override;
  ClipboardSnapshot snapshot() override { return clipboard; }
  void restore(const ClipboardSnapshot& snapshot) override;
  quint64 changeCount() override { return changes; }
  bool changedSince(quint32 serverTime) override;
  bool primaryBelongsTo(quint64 window) override { return primaryOwner != 0 && primaryOwner == window; }
  bool sendCopy() override;
};

}  // namespace dravin
