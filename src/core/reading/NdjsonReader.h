#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace dravin {

// Splits a stream of newline-delimited JSON into its lines as the bytes
// arrive, however they are cut into chunks. A complete line inside a chunk
// is handed on without a copy; only a line split across chunks is held,
// so the reader never holds more than one line. A line may end in "\r\n".
class NdjsonReader {
 public:
  // A line longer than a mebibyte, or a stream longer than 32, is no stream
  // of ours.
  static constexpr qsizetype kMaxLine = 1024 * 1024;
  static constexpr qint64 kMaxStream = qint64{32} * 1024 * 1024;

  enum class Status { Reading, LineTooLong, StreamTooLong, Stopped };

  // Each complete line, without its line end; returning false stops the
  // reader (Stopped).
  using Line = std::function<bool(QByteArrayView line)>;

  explicit NdjsonReader(qsizetype maxLine = kMaxLine, qint64 maxStream = kMaxStream)
      : maxLine_(maxLine), maxStream_(maxStream) {}

  // Takes the next bytes; the status stays what it became once it is not
  // Reading, and later bytes are ignored.
  Status feed(QByteArrayView bytes, const Line& line);
  // The end of the stream: a last line without its line end counts too.
  Status finish(const Line& line);

  Status status() const { return status_; }
  qint64 bytesRead() const { return total_; }

 private:
  bool hand(QByteArrayView line, const Line& handler);

  qsizetype maxLine_;
  qint64 maxStream_;
  QByteArray pending_;  // the start of a line that a chunk cut
  qint64 total_ = 0;
  Status status_ = Status::Reading;
};

}  // namespace dravin
