#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

#include "core/notebook/ReadingPayloadValues.h"
#include "core/reading/NdjsonReader.h"
#include "core/reading/ReadingFailure.h"

namespace dravin {

// What "v1/read" gives back: the reading's values and, for a link whose
// text is longer than one part, the source's whole text (the reading is
// then its first part).
struct ReadReply {
  ReadingPayloadValues values;
  std::optional<QString> sourceText;
};

// The reply of "v1/read" as it streams: one JSON object per line, each
// with a "type":
//   {"type":"phase","phase":"fetch"|"read"|"write"|"split"}  progress
//   {"type":"source","text":...}        the source's text, in pieces, in order
//   {"type":"section","heading":...,"minutes":...,"paragraphs":[...]}
//   {"type":"captions","captions":[{"start","duration","text"}, ...]}
//   {"type":"reading","title","kind","origin","minutes", ...}  the end
//   {"type":"error","code":...}          the server gave up
// Blank lines keep a connection alive and are skipped, as are lines of a
// type this version does not know; a line that is no JSON object, or a
// known line that does not read, fails the stream. Sections and captions
// may also come inside the reading; the streamed ones come first.
class ReadStream {
 public:
  // The step each phase reaches: "Getting the text" is 0, and the reading
  // itself makes 4.
  static constexpr int kDone = 4;
  static std::optional<int> stepOf(const QString& phase);

  // `onStep` hears each step the stream reaches, once, in rising order.
  explicit ReadStream(std::function<void(int)> onStep = {});

  // Takes the stream's next chunk; false once the stream has failed or ended.
  bool feed(const QByteArray& chunk);
  // The stream ended; its reading, or why there is none.
  std::optional<ReadReply> finish(ReadingFailure& failure, QString& why);

  // One line (without its line end); false once the stream has failed or
  // its reading came.
  bool take(QByteArrayView line);

  int step() const { return step_; }
  bool done() const { return reply_.has_value(); }

 private:
  bool fail(QString why, ReadingFailure failure = ReadingFailure(ReadingFailure::Case::Server));
  void reach(int step);

  std::function<void(int)> onStep_;
  NdjsonReader reader_;
  int step_ = -1;
  QList<ReadingPayloadValues::Section> sections_;
  QList<StoredCaption> captions_;
  QString source_;
  bool hasSource_ = false;
  std::optional<ReadReply> reply_;
  std::optional<ReadingFailure> failure_;
  QString why_;
};

}  // namespace dravin
