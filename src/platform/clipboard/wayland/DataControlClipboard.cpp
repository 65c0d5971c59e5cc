/*
 * Answers clipboard calls from a DataControl that the caller owns and must keep alive. Each read
 * calls open() first, so reads work without start(), which only makes the counting begin earlier.
 * When open() fails, the contents come back as nothing or as an empty snapshot.
 */
#include "platform/clipboard/wayland/DataControlClipboard.h"

#include <array>

#include "platform/wayland/DataControl.h"

namespace dravin {

namespace {

DataControl::Selection selectionOf(ClipboardMode mode) {
  return mode == ClipboardMode::Clipboard ? DataControl::Selection::Clipboard : DataControl::Selection::Primary;
}

// Plain-text formats, the most faithful first.
constexpr std::array kTextFormats = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "STRING", "TEXT"};

}  // namespace

DataControlClipboard::DataControlClipboard(DataControl& dataControl) : dataControl_(dataControl) {}

void DataControlClipboard::start() { dataControl_.open(); }

std::optional<QString> DataControlClipboard::text(ClipboardMode mode) {
  if (!dataControl_.open()) return std::nullopt;
  const QStringList formats = dataControl_.formats(selectionOf(mode));
  // Our order decides, not the order of the offer. A format that is offered but cannot be received
  // falls through to the next: with "STRING" and "text/plain" on offer, "text/plain" is tried
  // first.
  for (const char* format : kTextFormats) {
    if (!formats.contains(QLatin1String(format))) continue;
    if (auto bytes = dataControl_.receive(selectionOf(mode), QLatin1String(format))) return QString::fromUtf8(*bytes);
  }
  return std::nullopt;
}

std::optional<QByteArray> DataControlClipboard::data(ClipboardMode mode, const QString& format) {
  if (!dataControl_.open()) return std::nullopt;
  return dataControl_.receive(selectionOf(mode), format);
}

ClipboardSnapshot DataControlClipboard::snapshot() {
  ClipboardSnapshot out;
  if (!dataControl_.open()) return out;
  for (const QString& format : dataControl_.formats(DataControl::Selection::Clipboard)) {
    const std::optional<QByteArray> bytes = dataControl_.receive(DataControl::Selection::Clipboard, format);
    if (bytes && !bytes->isEmpty()) out.formats.append({format, *bytes});
  }
  return out;
}

void DataControlClipboard::restore(const ClipboardSnapshot& snapshot) { dataControl_.setClipboard(snapshot.formats); }

quint64 DataControlClipboard::changeCount() {
  // The result is not needed: the count is asked for either way.
  dataControl_.open();
  return dataControl_.clipboardChanges();
}

bool DataControlClipboard::changedSince(quint32 time) {
  if (!dataControl_.open()) return false;
  const std::optional<quint32> last = dataControl_.lastClipboardChange();
  // An equal time counts as changed. Subtracting before the signed cast keeps the order across the
  // clock's wrap: a change at 4 against 4294967290 gives 10, while 990 against 1000 gives -10, an
  // older copy.
  return last && static_cast<qint32>(*last - time) >= 0;
}

bool DataControlClipboard::primaryBelongsTo(quint64) { return false; }

bool DataControlClipboard::sendCopy() { return false; }

}  // namespace dravin
