#include "core/reading/NdjsonReader.h"

namespace dravin {

bool NdjsonReader::hand(QByteArrayView line, const Line& handler) {
  if (line.endsWith('\r')) line.chop(1);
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

NdjsonReader::Status NdjsonReader::feed(QByteArrayView bytes, const Line& line) {
  if (status_ != Status::Reading) return status_;
  total_ += bytes.size();
  if (total_ > maxStream_) return status_ = Status::StreamTooLong;
  qsizetype from = 0;
  while (from < bytes.size()) {
    const qsizetype end = bytes.indexOf('\n', from);
    if (end < 0) {
      // The rest is the start of a line; a line end ("\r") still to come
      // is allowed for.
      if (pending_.size() + (bytes.size() - from) > maxLine_ + 1) {
        pending_.clear();
        return status_ = Status::LineTooLong;
      }
      pending_.append(bytes.sliced(from));
      break;
    }
    const QByteArrayView piece = bytes.sliced(from, end - from);
    from = end + 1;
    if (pending_.isEmpty()) {
      if (!hand(piece, line)) return status_;
      continue;
    }
    if (pending_.size() + piece.size() > maxLine_ + 1) {
      pending_.clear();
      return status_ = Status::LineTooLong;
    }
    pending_.append(piece);
    const QByteArray whole = std::move(pending_);
    pending_ = QByteArray();
    if (!hand(whole, line)) return status_;
  }
  return status_;
}

NdjsonReader::Status NdjsonReader::finish(const Line& line) {
  if (status_ != Status::Reading) return status_;
  if (!pending_.isEmpty()) {
    const QByteArray last = std::move(pending_);
    pending_ = QByteArray();
    hand(last, line);
  }
  return status_;
}

}  // namespace dravin
