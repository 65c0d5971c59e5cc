#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

namespace dravin {

// Splits a stream of newline-delimited JSON into its lines as the bytes
// arrive, however they are cut into chunks. A complete line inside a chunk
// is handed on in place; a line cut across chunks is held as the chunks
// themselves (shared, not copied) and joined once, at its exact length,
// when its end comes, so the reader never holds more than about twice the
// line it is reading. A line may end in "\r\n".
class NdjsonReader {
 public:
  // A line longer than a mebibyte, or a stream longer than 32, is no stream
  // of ours.
  static constexpr qsizetype kMaxLine = 1024 * 1024;
  static constexpr qint64 kMaxStream = qint64{32} * 1024 * 1024;

  enum class Status { Reading, LineTooLong, StreamTooLong, Stopped };

  // Each complete line, without its line end, good until the handler
  // returns; returning false stops the reader (Stopped).
  using Line = std::function<bool(QByteArrayView line)>;

  explicit NdjsonReader(qsizetype maxLine = kMaxLine, qint64 maxStream = kMaxStream)
      : maxLine_(maxLine), maxStream_(maxStream) {}

  // Takes the next chunk; the status stays what it became once it is not
  // Reading, and later chunks are ignored.
  Status feed(const QByteArray& chunk, const Line& line);
  // The end of the stream: a last line without its line end counts too.
  Status finish(const Line& line);

  Status status() const { return status_; }
  qint64 bytesRead() const { return total_; }

 private:
  bool hand(QByteArrayView line, const Line& handler);
  // The held start of a line and `rest`, joined.
  QByteArray joined(QByteArrayView rest);
  void drop();

  qsizetype maxLine_;
  qint64 maxStream_;
  QList<QByteArray> held_;  // the chunks a cut line began in, in order
  qsizetype heldFrom_ = 0;  // where the line begins in the first of them
  qsizetype heldSize_ = 0;  // the bytes of the line they hold
  qint64 total_ = 0;
  Status status_ = Status::Reading;
};

}  // namespace dravin
