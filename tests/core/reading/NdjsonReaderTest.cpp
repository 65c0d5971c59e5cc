/*
 * Tests two layers of a streamed reply. NdjsonReader cuts chunks of bytes into lines and enforces
 * limits on line and stream length; ReadStream takes chunks of JSON lines and ends with either a
 * reading or a failure. Both are fed chunk by chunk and then finished, and the finish also deals
 * with a last line that has no newline. The helpers readChunks and stream run that whole sequence
 * and collect what the callbacks deliver.
 */
#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/reading/NdjsonReader.h"
#include "core/reading/ReadStream.h"

namespace dravin {
namespace {

using Status = NdjsonReader::Status;

struct Read {
  std::vector<std::string> lines;
  Status status = Status::Reading;
};

Read readChunks(const std::vector<std::string>& chunks, qsizetype maxLine = NdjsonReader::kMaxLine,
                qint64 maxStream = NdjsonReader::kMaxStream) {
  NdjsonReader reader(maxLine, maxStream);
  Read out;
  auto line = [&out](QByteArrayView l) {
    // A QByteArrayView does not own its bytes, so the line is copied before the callback returns.
    out.lines.push_back(l.toByteArray().toStdString());
    // True asks for the next line; false would stop the reader.
    return true;
  };
  // The result of feed() is ignored and later chunks still go in, so a limit once passed has to
  // stay in the status until finish().
  for (const std::string& chunk : chunks) reader.feed(QByteArray::fromStdString(chunk), line);
  out.status = reader.finish(line);
  return out;
}

TEST(NdjsonReader, LinesComeWholeHoweverTheChunksFall) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    Status status = Status::Reading;
  };
  // The limit is 16 bytes without the newline: 16 of x pass and 17 do not, also when the line is
  // cut into pieces of 10 and 10. Lines delivered before the long one are kept. The default
  // status, Reading, stands for a stream that ended without a fault.
  const std::vector<Case> cases = {
      {"one line per chunk", {"{\"a\":1}\n", "{\"b\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"a line split across chunks", {"{\"a\"", ":1}\n{\"b", "\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"a line split across three chunks", {"{\"a", "\":", "1}\n"}, {"{\"a\":1}"}},
      {"two lines in one chunk", {"{\"a\":1}\n{\"b\":2}\n"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"a missing final newline", {"{\"a\":1}\n{\"b\":2}"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"line ends of \\r\\n, the \\r split off", {"{\"a\":1}\r", "\n{\"b\":2}\r\n"}, {"{\"a\":1}", "{\"b\":2}"}},
      {"blank lines are lines", {"\n\n{\"a\":1}\n"}, {"", "", "{\"a\":1}"}},
      {"an empty stream", {}, {}},
      {"a line one byte over its limit", {"{\"a\":1}\n", std::string(17, 'x') + "\n"}, {"{\"a\":1}"},
       Status::LineTooLong},
      {"a cut line over its limit", {std::string(10, 'x'), std::string(10, 'x'), "\n"}, {}, Status::LineTooLong},
      {"a line at its limit", {std::string(16, 'x') + "\n"}, {std::string(16, 'x')}},
      {"a final line over its limit", {std::string(17, 'x')}, {}, Status::LineTooLong},
  };
  for (const Case& c : cases) {
    const Read read = readChunks(c.chunks, 16);
    EXPECT_EQ(read.lines, c.lines) << c.name;
    EXPECT_EQ(read.status, c.status) << c.name;
  }
}

TEST(NdjsonReader, AStreamOverItsLimitStops) {
  // Each line takes 8 bytes with its newline. Two make 16 and fit into 20; the third would make
  // 24, and it is not delivered even in part.
  const Read read = readChunks({"{\"a\":1}\n", "{\"b\":2}\n", "{\"c\":3}\n"}, 16, 20);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
  EXPECT_EQ(read.status, Status::StreamTooLong);
}

TEST(NdjsonReader, ItsReaderMayStopIt) {
  NdjsonReader reader;
  int seen = 0;
  // True for "a", false for "b", so "c" from the same chunk is not delivered. The next feed()
  // shows that the stop lasts.
  const auto stop = [&seen](QByteArrayView) { return ++seen < 2; };
  EXPECT_EQ(reader.feed(QByteArrayLiteral("a\nb\nc\n"), stop), Status::Stopped);
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(reader.feed(QByteArrayLiteral("d\n"), stop), Status::Stopped);
  EXPECT_EQ(seen, 2);
}

// The reading service's stream, line by line.
struct Streamed {
  // Without a reply, `failure` tells why; with one, it has no meaning.
  std::optional<ReadReply> reply;
  ReadingFailure failure;
  std::vector<int> steps;
};

Streamed stream(const std::vector<std::string>& chunks) {
  Streamed out;
  ReadStream stream([&out](int step) { out.steps.push_back(step); });
  for (const std::string& chunk : chunks) stream.feed(QByteArray::fromStdString(chunk));
  QString why;
  // The reason in words is dropped, as the tests compare the kind of failure.
  out.reply = stream.finish(out.failure, why);
  return out;
}

// The newline is a separate ordinary literal because \n inside a raw string would be a backslash
// and an n.
const std::string kSection =
    R"({"type":"section","heading":"","minutes":2,"paragraphs":["One.","Two."]})"
    "\n";
const std::string kReading = R"({"type":"reading","title":"T","kind":"article","origin":"Site","minutes":3,"level":"B1"})"
                             "\n";

TEST(ReadStream, PhasesThenTheReading) {
  const Streamed s = stream({R"({"type":"phase","phase":"fetch"})"
                             "\n"
                             R"({"type":"phase","phase":"read"})"
                             "\n",
                             R"({"type":"phase","phase":"write"})"
                             "\n" +
                                 kSection,
                             R"({"type":"phase","phase":"split"})"
                             "\n" +
                                 kReading});
  ASSERT_TRUE(s.reply);
  // The phases fetch, read, write and split give 0 to 3. Step 4 has no phase line of its own and
  // comes once the reading has arrived.
  EXPECT_EQ(s.steps, (std::vector<int>{0, 1, 2, 3, 4}));
  const ReadingPayloadValues& v = s.reply->values;
  EXPECT_EQ(v.title, QStringLiteral("T"));
  EXPECT_EQ(v.kind, QStringLiteral("article"));
  EXPECT_EQ(v.origin, QStringLiteral("Site"));
  EXPECT_EQ(v.minutes, 3);
  EXPECT_EQ(v.level, QStringLiteral("B1"));
  ASSERT_EQ(v.sections.size(), 1);
  EXPECT_EQ(v.sections[0].paragraphs, (QStringList{"One.", "Two."}));
  // No source line was sent, so there is no text at all, rather than an empty one.
  EXPECT_FALSE(s.reply->sourceText);
}

TEST(ReadStream, EveryWayItEnds) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::optional<ReadingFailure::Case> failure;  // none: a reading
  };
  using C = ReadingFailure::Case;
  // Blank lines and unknown types are passed over, but a line that is not JSON or a section that
  // lacks its minutes fails the stream, even when a good reading follows. The server's error line
  // also wins over a later reading. The overlong line is all spaces, so it would be skipped as
  // blank if its length were not checked first.
  const std::vector<Case> cases = {
      {"the reading split across chunks", {kSection, kReading.substr(0, 20), kReading.substr(20)}, std::nullopt},
      {"the reading without its final newline", {kSection + kReading.substr(0, kReading.size() - 1)}, std::nullopt},
      {"keep-alive blank lines and unknown types", {"\n  \n", R"({"type":"later","x":1})" "\n", kSection, kReading},
       std::nullopt},
      {"sections inside the reading", {R"({"type":"reading","title":"T","kind":"text","minutes":1,"sections":[{"minutes":1,"paragraphs":["A."]}]})"},
       std::nullopt},
      {"no reading", {kSection}, C::Server},
      {"garbage between lines", {kSection, "<html>oops</html>\n", kReading}, C::Server},
      {"a reading without sections", {kReading}, C::Server},
      {"a section without minutes", {R"({"type":"section","paragraphs":["A."]})" "\n", kReading}, C::Server},
      {"a reading without a title", {kSection, R"({"type":"reading","kind":"article","minutes":1})" "\n"}, C::Server},
      {"the server's error line", {kSection, R"({"type":"error","code":"too_short"})" "\n", kReading}, C::TooShort},
      {"an error line without a known code", {R"({"type":"error"})" "\n"}, C::Server},
      {"a line over a mebibyte", {std::string(NdjsonReader::kMaxLine + 1, ' ') + "\n", kSection, kReading}, C::Server},
  };
  for (const Case& c : cases) {
    const Streamed s = stream(c.chunks);
    EXPECT_EQ(s.reply.has_value(), !c.failure) << c.name;
    if (c.failure) {
      // The kind is compared just where a failure is expected, since it says nothing beside a
      // reading.
      EXPECT_EQ(s.failure.kind(), *c.failure) << c.name;
    }
  }
}

TEST(ReadStream, SourceCaptionsAndVideoFieldsArrive) {
  const Streamed s = stream({R"({"type":"source","text":"Part one. "})" "\n",
                             R"({"type":"source","text":"Part two."})" "\n",
                             kSection,
                             R"({"type":"captions","captions":[{"start":0,"duration":1.5,"text":"Hi"}]})" "\n",
                             R"({"type":"reading","title":"V","kind":"video","minutes":1,"videoID":"abc_123","captionsManual":true,"captions":[{"start":1.5,"duration":2,"text":"there"}],"language":"de","topic":"Music","sourceLevel":"B2"})"});
  ASSERT_TRUE(s.reply);
  // The pieces are joined with nothing in between; the space comes from the end of the first
  // piece.
  EXPECT_EQ(s.reply->sourceText, QStringLiteral("Part one. Part two."));
  const ReadingPayloadValues& v = s.reply->values;
  EXPECT_EQ(v.videoID, QStringLiteral("abc_123"));
  EXPECT_TRUE(v.captionsManual);
  // One caption came on a line of its own and one inside the reading; both land in one list, in
  // order of arrival.
  ASSERT_EQ(v.captions.size(), 2);
  EXPECT_EQ(v.captions[0], (StoredCaption{0, 1.5, QStringLiteral("Hi")}));
  EXPECT_EQ(v.captions[1].text, QStringLiteral("there"));
  EXPECT_EQ(v.language, QStringLiteral("de"));
  EXPECT_EQ(v.topic, QStringLiteral("Music"));
  EXPECT_EQ(v.sourceLevel, QStringLiteral("B2"));
}

TEST(ReadStream, StepsOnlyRise) {
  const Streamed s = stream({R"({"type":"phase","phase":"write"})" "\n", R"({"type":"phase","phase":"fetch"})" "\n",
                             R"({"type":"phase","phase":"dream"})" "\n", kSection, kReading});
  // Write gives 2. Fetch would be 0, a step back, and the unknown phase has no step, so neither is
  // reported before the final 4.
  EXPECT_EQ(s.steps, (std::vector<int>{2, 4}));
}

}  // namespace
}  // namespace dravin
