/*
 * Each chunk is walked newline by newline: a line that lies whole in it goes straight to the
 * handler, and an unfinished tail is held until a later chunk or finish completes it. Both routes
 * end in hand, which trims the line, checks its length and records why reading stopped.
 */
#include "core/reading/NdjsonReader.h"

namespace dravin {

bool NdjsonReader::hand(QByteArrayView line, const Line& handler) {
  if (line.endsWith('\r')) line.chop(1);
  // Checked after the "\r" is gone, so the limit counts the line's own bytes.
  if (line.size() > maxLine_) {
    status_ = Status::LineTooLong;
    return false;
  }
  if (!handler(line)) {
    status_ = Status::Stopped;
    return false;
  }
  return true;
}

void NdjsonReader::drop() {
  held_.clear();
  heldFrom_ = 0;
  heldSize_ = 0;
}

QByteArray NdjsonReader::joined(QByteArrayView rest) {
  QByteArray whole;
  whole.reserve(heldSize_ + rest.size());
  for (qsizetype i = 0; i < held_.size(); ++i) {
    // Only the first chunk can hold earlier lines before this one, so only it is cut at heldFrom_;
    // later chunks belong to the line in full.
    whole.append(QByteArrayView(held_[i]).sliced(i == 0 ? heldFrom_ : 0));
  }
  whole.append(rest);
  // The chunks go before the line is read, so only the line is held then.
  drop();
  return whole;
}

NdjsonReader::Status NdjsonReader::feed(const QByteArray& chunk, const Line& line) {
  if (status_ != Status::Reading) return status_;
  total_ += chunk.size();
  if (total_ > maxStream_) {
    drop();
    return status_ = Status::StreamTooLong;
  }
  const QByteArrayView bytes(chunk);
  qsizetype from = 0;
  while (from < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', from);
    // A line's end ("\r") may still be to come: one byte over is allowed for.
    const qsizetype piece = (end < 0 ? bytes.size() : end) - from;
    // Checked before holding more, so an endless line is stopped early. With a limit of 10, 11
    // bytes pass here, and hand refuses them unless the last is "\r".
    if (heldSize_ + piece > maxLine_ + 1) {
      drop();
      return status_ = Status::LineTooLong;
    }
    if (end < 0) {
      if (held_.isEmpty()) heldFrom_ = from;
      held_.append(chunk);
      heldSize_ += piece;
      break;
    }
    const QByteArrayView rest = bytes.sliced(from, piece);
    from = end + 1;
    if (held_.isEmpty()) {
      if (!hand(rest, line)) return status_;
      continue;
    }
    const QByteArray whole = joined(rest);
    if (!hand(whole, line)) return status_;
  }
  return status_;
}

NdjsonReader::Status NdjsonReader::finish(const Line& line) {
  if (status_ != Status::Reading) return status_;
  if (!held_.isEmpty()) {
    const QByteArray last = joined({});
    hand(last, line);
  }
  return status_;
}

}  // namespace dravin
