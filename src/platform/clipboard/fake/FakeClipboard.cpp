/*
 * Plays a clipboard out of plain fields that a test sets and reads. copy() and restore() both
 * raise the change count, but only copy() records a time, so a restore never moves changedSince().
 */
#include "platform/clipboard/fake/FakeClipboard.h"

namespace dravin {

void FakeClipboard::copy(const QString& text, quint32 serverTime) {
  clipboard.formats = {{QStringLiteral("text/plain"), text.toUtf8()}};
  ++changes;
  lastChange = serverTime;
}

std::optional<QByteArray> FakeClipboard::data(ClipboardMode mode, const QString& format) {
  const ClipboardSnapshot& s = mode == ClipboardMode::Clipboard ? clipboard : primary;
  for (const auto& [name, bytes] : s.formats) {
    if (name == format) return bytes;
  }
  return std::nullopt;
}

std::optional<QString> FakeClipboard::text(ClipboardMode mode) {
  if (auto bytes = data(mode, QStringLiteral("text/plain"))) return QString::fromUtf8(*bytes);
  return std::nullopt;
}

void FakeClipboard::restore(const ClipboardSnapshot& snapshot) {
  clipboard = snapshot;
  ++changes;
}

bool FakeClipboard::changedSince(quint32 serverTime) {
  // The signed difference survives the 32-bit clock's wrap: a change at 5 against 4294967290 gives
  // 11, so later.
  return lastChange && static_cast<qint32>(*lastChange - serverTime) >= 0;
}

bool FakeClipboard::sendCopy() {
  ++copiesSent;
  if (onCopy) onCopy(*this);
  return true;
}

}  // namespace dravin
