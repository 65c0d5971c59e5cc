// The reading calls of the API server's double: "v1/read" (streamed),
// "v1/preview", "v1/question", "v1/build", "v1/reflect" and "v1/persona".
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

#include "core/reading/ReadingParts.h"
#include "core/text/Graphemes.h"
#include "support/ApiServer.h"

namespace dravin::test {

namespace {

// A body is well formed when it is an object with exactly these members,
// each of the JSON type named ("s" text, "n" number, "b" Boolean, "o"
// object, "a" list); optional members may be left out.
struct Member {
  const char* key;
  char type;
  bool optional = false;
};

// A missing member (undefined) and an explicit null match none of the types. An unknown type
// letter also gives false, so a typing error in a member list refuses every body that has the
// member.
bool hasType(const QJsonValue& value, char type) {
  switch (type) {
    case 's': return value.isString();
    case 'n': return value.isDouble();
    case 'b': return value.isBool();
    case 'o': return value.isObject();
    case 'a': return value.isArray();
    default: return false;
  }
}

// Counts the listed members that are present and compares the count with the object's size, which
// exposes unlisted ones: with "url" and "target" listed, a body that also has "x" gives 2 against
// 3. List each key once, or it is counted twice. An optional member sent as null is refused,
// because null is not the same as left out.
bool wellFormed(const QJsonObject& object, std::initializer_list<Member> members) {
  qsizetype seen = 0;
  for (const Member& m : members) {
    const QJsonValue value = object.value(QLatin1String(m.key));
    if (value.isUndefined()) {
      if (!m.optional) return false;
      continue;
    }
    if (!hasType(value, m.type)) return false;
    ++seen;
  }
  return seen == object.size();
}

// A wrong content type, broken JSON and a body that is a list all give nullopt, and the callers
// turn each into 400 "bad_request". The word and question calls answer 415 for the content type
// instead. The header is compared whole, so one with a charset added does not pass.
std::optional<QJsonObject> jsonBody(const httplib::Request& request) {
  if (request.get_header_value("Content-Type") != "application/json") return std::nullopt;
  const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
  if (!body.isObject()) return std::nullopt;
  return body.object();
}

QJsonDocument failure(int& status, int code, const char* name) {
  status = code;
  return QJsonDocument(QJsonObject{{QStringLiteral("code"), QLatin1String(name)}});
}

// A refusal has a status and a plain body but no chunks. It has to be decided before streaming
// starts, since an HTTP status cannot change once the body is under way.
HttpServer::Stream refusal(int status, const QString& code) {
  HttpServer::Stream stream;
  stream.status = status;
  stream.body = QJsonDocument(QJsonObject{{QStringLiteral("code"), code}}).toJson(QJsonDocument::Compact).toStdString();
  return stream;
}

// Compact JSON has no line breaks of its own, and those inside strings are escaped, so the added
// "\n" is the only one and ends the line.
std::string line(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + "\n";
}

// The pattern lets a blank line contain spaces and takes several blank lines in a row as one gap.
// A single line break stays inside its paragraph. Text of nothing but white space gives an empty
// list.
QStringList paragraphsOf(const QString& text) {
  QStringList out;
  for (const QString& p : text.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts)) {
    const QString trimmed = p.trimmed();
    if (!trimmed.isEmpty()) out << trimmed;
  }
  return out;
}

int minutesOf(const QStringList& paragraphs) {
  qsizetype words = 0;
  for (const QString& p : paragraphs) words += p.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
  // Whole division at 150 words a minute, and never less than 1: 100 words give 1, 449 words give
  // 2.
  return std::max<int>(1, static_cast<int>(words / 150));
}

// The stream's lines, cut into chunks that end inside a line, so a reader
// meets every line split across two chunks.
std::vector<HttpServer::Chunk> chunked(const std::vector<std::string>& lines, int delayMs,
                                       const ApiServer::ReadFault& fault) {
  std::vector<HttpServer::Chunk> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int delay = delayMs;
    // The default slowLine of -1 equals no index, so without a fault each line has the same delay.
    if (static_cast<int>(i) == fault.slowLine) delay += fault.slowMs;
    const std::string& l = lines[i];
    // Halved by bytes, so the cut can also fall inside a character of several bytes, and a reader
    // must join the bytes before decoding them. Only the first half carries the delay, which makes
    // the cost one delay per line.
    const std::size_t half = l.size() / 2;
    out.push_back({l.substr(0, half), delay});
    out.push_back({l.substr(half), 0});
  }
  return out;
}

// The page at an address: the address as given, else without the time a
// video link starts at, else without its query.
template <class Pages>
auto findPage(Pages& pages, const QUrl& url) {
  // The exact address wins, so a test can serve different pages for different queries. Next,
  // "watch?v=a&t=30" finds a page stored as "watch?v=a". If the last try fails as well, the result
  // is pages.end(). The iterator points into the table, so the caller must hold mutex_ for as long
  // as it uses it.
  auto it = pages.find(url.toString());
  if (it != pages.end()) return it;
  QUrl bare = url;
  QUrlQuery query(url);
  query.removeAllQueryItems(QStringLiteral("t"));
  query.removeAllQueryItems(QStringLiteral("start"));
  bare.setQuery(query);
  it = pages.find(bare.toString());
  if (it != pages.end()) return it;
  return pages.find(url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment));
}

// An empty list passes, since no item has the wrong type.
bool allOf(const QJsonValue& list, char type) {
  if (!list.isArray()) return false;
  for (const QJsonValue& item : list.toArray()) {
    if (!hasType(item, type)) return false;
  }
  return true;
}

// A missing key fails here too, as undefined is no number. JSON has just one number type, so 2 and
// 2.0 both pass, while 2.5 and -1 do not.
bool wholeNumbers(const QJsonObject& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const QJsonValue v = object.value(QLatin1String(key));
    if (!v.isDouble() || v.toDouble() != std::trunc(v.toDouble()) || v.toDouble() < 0) return false;
  }
  return true;
}

// toObject() gives an empty object for any other type, so it can run before isObject() is tested.
// The two lists may be empty but hold at most three strings each.
bool wellFormedSide(const QJsonValue& side) {
  const QJsonObject s = side.toObject();
  return side.isObject() && wellFormed(s, {{"n", 'n'}, {"missed", 'n'}, {"missedMost", 'a'}, {"neverMissed", 'a'}}) &&
         wholeNumbers(s, {"n", "missed"}) && allOf(s.value(QLatin1String("missedMost")), 's') &&
         allOf(s.value(QLatin1String("neverMissed")), 's') && s.value(QLatin1String("missedMost")).toArray().size() <= 3 &&
         s.value(QLatin1String("neverMissed")).toArray().size() <= 3;
}

// The persona digest as the server takes it: every member of its type, the
// lists within their limits, the answers at most 300 characters.
bool wellFormedPersona(const QJsonObject& b) {
  // Checks the outer members first. The code below relies on it, because toArray() and toObject()
  // turn a wrong type into something empty that would slip through the limits.
  if (!wellFormed(b, {{"readings", 'a'}, {"words", 'a'}, {"answers", 'a'}, {"traits", 'a'}, {"forming", 'a'},
                      {"sticks", 'o', true}, {"habits", 'o'}, {"interests", 'a'}, {"source", 's'}, {"target", 's'},
                      {"previous", 'o', true}})) {
    return false;
  }
  const QJsonArray readings = b.value(QLatin1String("readings")).toArray();
  if (readings.size() > 20) return false;
  for (const QJsonValue& r : readings) {
    if (!r.isObject() || !wellFormed(r.toObject(), {{"title", 's'}, {"field", 's', true}, {"finished", 'b'}})) return false;
  }
  // hasType() saw only that these are lists; here each item must be a string as well.
  for (const char* key : {"words", "answers", "traits", "forming"}) {
    if (!allOf(b.value(QLatin1String(key)), 's')) return false;
  }
  if (b.value(QLatin1String("words")).toArray().size() > 60) return false;
  const QJsonArray answers = b.value(QLatin1String("answers")).toArray();
  if (answers.size() > 10) return false;
  for (const QJsonValue& a : answers) {
    // Length is measured with Graphemes::count and not in QString units. An answer of exactly 300
    // passes.
    if (Graphemes::count(a.toString()) > 300) return false;
  }
  // Left out is fine, but once given, "sticks" needs its contrast and both sides complete.
  if (b.contains(QLatin1String("sticks"))) {
    const QJsonObject sticks = b.value(QLatin1String("sticks")).toObject();
    if (!wellFormed(sticks, {{"contrast", 's'}, {"a", 'o'}, {"b", 'o'}}) || !wellFormedSide(sticks.value(QLatin1String("a"))) ||
        !wellFormedSide(sticks.value(QLatin1String("b")))) {
      return false;
    }
  }
  const QJsonObject habits = b.value(QLatin1String("habits")).toObject();
  // "resaved" is the one list among the counts, so it is missing from the whole-number check and
  // gets its own below.
  if (!wellFormed(habits, {{"saved", 'n'}, {"neverPracticed", 'n'}, {"practiced", 'n'}, {"missed", 'n'}, {"readings", 'n'},
                           {"finished", 'n'}, {"sections", 'n'}, {"skimmed", 'n'}, {"resaved", 'a'}}) ||
      !wholeNumbers(habits, {"saved", "neverPracticed", "practiced", "missed", "readings", "finished", "sections", "skimmed"})) {
    return false;
  }
  const QJsonArray resaved = habits.value(QLatin1String("resaved")).toArray();
  if (resaved.size() > 4) return false;
  for (const QJsonValue& r : resaved) {
    if (!r.isObject() || !wellFormed(r.toObject(), {{"word", 's'}, {"days", 'n'}})) return false;
  }
  const QJsonArray interests = b.value(QLatin1String("interests")).toArray();
  if (interests.size() > 9) return false;
  for (const QJsonValue& i : interests) {
    if (!i.isObject() || !wellFormed(i.toObject(), {{"field", 's'}, {"name", 's'}, {"days", 'n'}})) return false;
  }
  if (b.contains(QLatin1String("previous"))) {
    const QJsonObject previous = b.value(QLatin1String("previous")).toObject();
    // A previous story is sent back as plain strings, unlike the reply, where four of the parts
    // are objects with "text" and "basis".
    if (!wellFormed(previous, {{"daysAgo", 'n'}, {"line", 's'}, {"opening", 's'}, {"voice", 's'}, {"works", 's'},
                               {"habit", 's'}, {"drawn", 's'}}) ||
        !wholeNumbers(previous, {"daysAgo"})) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Holds one reply. A second call before the next story request replaces the first.
void ApiServer::persona(const QJsonObject& reply) {
  std::lock_guard lock(mutex_);
  personaReply_ = reply;
}

QJsonDocument ApiServer::answerPersona(const httplib::Request& request, int& status) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body || !wellFormedPersona(*body)) return failure(status, 400, "bad_request");
  {
    // Reached only after the body has passed, so a malformed request does not use up the reply.
    // The braces release the lock before the rule-made story is built, which needs no shared
    // state.
    std::lock_guard lock(mutex_);
    // exchange() takes the reply and empties the slot in one step, so the request after this one
    // gets the rule-made story again.
    if (personaReply_) return QJsonDocument(*std::exchange(personaReply_, std::nullopt));
  }
  const qsizetype readings = body->value(QLatin1String("readings")).toArray().size();
  const qsizetype words = body->value(QLatin1String("words")).toArray().size();
  const auto part = [](const QString& text, const QString& basis) {
    return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("basis"), basis}};
  };
  // The mere presence of "previous" changes the line, which lets a test see that the earlier story
  // was sent.
  const bool again = body->contains(QLatin1String("previous"));
  return QJsonDocument(QJsonObject{
      {QStringLiteral("line"), again ? QStringLiteral("Still a reader who keeps going") : QStringLiteral("A reader who keeps going")},
      {QStringLiteral("opening"), QStringLiteral("You have read %1 pieces and kept %2 words.").arg(readings).arg(words)},
      {QStringLiteral("voice"), part(QStringLiteral("You write short, sure sentences."), QStringLiteral("Your answers."))},
      {QStringLiteral("works"), part(QStringLiteral("Reading to the end works for you."), QStringLiteral("Your finished readings."))},
      {QStringLiteral("habit"), part(QStringLiteral("You save words you never practise."), QStringLiteral("Your saved words."))},
      {QStringLiteral("drawn"), part(QStringLiteral("You are drawn to science."), QStringLiteral("Your readings' fields."))},
      {QStringLiteral("unknown"), QStringLiteral("How you sound out loud.")},
      {QStringLiteral("habitKind"), QStringLiteral("unpractised")},
      {QStringLiteral("version"), QStringLiteral("persona-test")},
  });
}

// findPage() looks up what QUrl::toString() gives, so `url` has to be spelled the way QUrl writes
// it. Serving the same address again replaces the page.
void ApiServer::page(const QString& url, Page page) {
  std::lock_guard lock(mutex_);
  pages_[url] = std::move(page);
}

// The fault waits for the next well-formed read request and is used up by it. Setting another
// before then replaces it.
void ApiServer::failRead(const ReadFault& fault) {
  std::lock_guard lock(mutex_);
  readFault_ = fault;
}

void ApiServer::setChunkDelay(int ms) {
  std::lock_guard lock(mutex_);
  chunkDelayMs_ = ms;
}

void ApiServer::reflect(const QString& answer, const QJsonObject& reply) {
  std::lock_guard lock(mutex_);
  reflections_[answer] = reply;
}

// Called from the constructor. Reading goes through onStream because its answer is a list of timed
// chunks; the other calls return one document.
void ApiServer::serveReading() {
  http_.onStream("POST", "/v1/read", [this](const httplib::Request& request) { return answerRead(request); });
  http_.onJson("POST", "/v1/preview",
               [this](const httplib::Request& request, int& status) { return answerPreview(request, status); });
  http_.onJson("POST", "/v1/question",
               [this](const httplib::Request& request, int& status) { return answerQuestion(request, status); });
  http_.onJson("POST", "/v1/build",
               [this](const httplib::Request& request, int& status) { return answerBuild(request, status); });
  http_.onJson("POST", "/v1/reflect",
               [this](const httplib::Request& request, int& status) { return answerReflect(request, status); });
  http_.onJson("POST", "/v1/persona",
               [this](const httplib::Request& request, int& status) { return answerPersona(request, status); });
}

// Works in a fixed order: check the body, take the fault and the page under the lock, refuse what
// cannot be read, build the full list of lines, and only then damage and cut it. Keeping the
// faults at the end means they act on the same lines a normal reading would have.
HttpServer::Stream ApiServer::answerRead(const httplib::Request& request) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body) return refusal(400, QStringLiteral("bad_request"));
  const QJsonObject& b = *body;
  const QString kind = b.value(QLatin1String("kind")).toString();
  // Stays false for an unknown or missing kind, so such a body ends in the same 400 as a malformed
  // one.
  bool ok = false;
  if (kind == QLatin1String("link")) {
    ok = wellFormed(b, {{"kind", 's'}, {"url", 's'}, {"start", 'n', true}, {"level", 's'}, {"exploration", 'b'},
                        {"source", 's'}, {"target", 's'}, {"part", 'o', true}});
  } else if (kind == QLatin1String("text")) {
    ok = wellFormed(b, {{"kind", 's'}, {"text", 's'}, {"title", 's'}, {"level", 's'}, {"exploration", 'b'},
                        {"source", 's'}, {"target", 's'}, {"part", 'o', true}});
  } else if (kind == QLatin1String("document")) {
    const QString type = b.value(QLatin1String("fileType")).toString();
    ok = wellFormed(b, {{"kind", 's'}, {"text", 's'}, {"title", 's'}, {"fileType", 's'}, {"level", 's'},
                        {"exploration", 'b'}, {"source", 's'}, {"target", 's'}, {"part", 'o', true}}) &&
         (type == QLatin1String("pdf") || type == QLatin1String("epub") || type == QLatin1String("txt"));
  }
  // `ok &&` keeps an earlier failure: a correct "part" cannot rescue a body that was already
  // refused.
  if (b.contains(QLatin1String("part"))) {
    const QJsonObject part = b.value(QLatin1String("part")).toObject();
    ok = ok && wellFormed(part, {{"series", 's'}, {"index", 'n'}, {"count", 'n'}});
  }
  if (!ok) return refusal(400, QStringLiteral("bad_request"));

  ReadFault fault;
  int delay = 0;
  Page source;
  {
    std::lock_guard lock(mutex_);
    // Taken before the address is looked at, so a link that is then refused as "bad_url" or
    // "unreachable" still uses up the fault.
    if (readFault_) fault = *std::exchange(readFault_, std::nullopt);
    delay = chunkDelayMs_;
    if (kind == QLatin1String("link")) {
      const QUrl url(b.value(QLatin1String("url")).toString());
      if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        return refusal(400, QStringLiteral("bad_url"));
      }
      const QUrlQuery query(url);
      // A link with both "list" and "v" names one video inside a playlist and is let through; only
      // a list without a video is refused.
      if (query.hasQueryItem(QStringLiteral("list")) && !query.hasQueryItem(QStringLiteral("v"))) {
        return refusal(422, QStringLiteral("not_one_video"));
      }
      const auto it = findPage(pages_, url);
      if (it == pages_.end()) return refusal(422, QStringLiteral("unreachable"));
      // A copy, so the lock can be dropped before the slow part and a later page() call cannot
      // change the text midway.
      source = it->second;
    } else {
      // Text and documents bring their content in the request, so no page is looked up and the
      // title and language are the sender's.
      source.kind = kind == QLatin1String("text") ? QStringLiteral("text") : QStringLiteral("document");
      source.title = b.value(QLatin1String("title")).toString();
      source.text = b.value(QLatin1String("text")).toString();
      source.language = b.value(QLatin1String("source")).toString();
      source.site = kind == QLatin1String("text") ? QStringLiteral("Pasted text")
                                                  : b.value(QLatin1String("fileType")).toString().toUpper();
    }
  }
  // Comes after the address checks: for a page that was never served the answer is "unreachable",
  // even when a fault status was set.
  if (fault.status != 0) return refusal(fault.status, fault.code);

  const bool video = source.kind == QLatin1String("video");
  if (video && source.captions.isEmpty()) return refusal(422, QStringLiteral("no_transcript"));
  QString text = source.text;
  if (video) {
    QStringList lines;
    // A video is read from its captions, and its `text` is not used here. Joined with spaces they
    // normally form one paragraph, and so one section.
    for (const StoredCaption& c : source.captions) lines << c.text;
    text = lines.join(u' ');
  }
  if (text.trimmed().isEmpty()) return refusal(422, QStringLiteral("empty_source"));
  // Counted without the white space at the ends: 79 is too short, 80 is enough. Blank text was
  // already answered with "empty_source" above.
  if (Graphemes::count(text.trimmed()) < 80) return refusal(422, QStringLiteral("too_short"));

  std::vector<std::string> lines;
  auto phase = [&lines](const char* name) {
    lines.push_back(line({{QStringLiteral("type"), QStringLiteral("phase")}, {QStringLiteral("phase"), QLatin1String(name)}}));
  };
  phase("fetch");
  phase("read");
  // A long page: its whole text goes back in pieces, and the reading is
  // its first part.
  if (kind == QLatin1String("link") && !video) {
    const QStringList parts = ReadingParts::parts(text);
    if (parts.size() > 1) {
      constexpr qsizetype kPiece = 64 * 1024;
      // mid() shortens the last piece by itself: 150000 units go out as 65536, 65536 and 18928.
      // Joined in order, the pieces give back the exact text.
      for (qsizetype at = 0; at < text.size(); at += kPiece) {
        lines.push_back(line({{QStringLiteral("type"), QStringLiteral("source")}, {QStringLiteral("text"), text.mid(at, kPiece)}}));
      }
      // Only after the loop, which must still send the whole text. From here on, sections and
      // minutes are those of the first part.
      text = parts.first();
    }
  }
  // The lines built below still follow this one, so stopping at the error is up to the reader.
  if (!fault.errorCode.isEmpty()) {
    lines.push_back(line({{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("code"), fault.errorCode}}));
  }
  if (fault.oversizedLine > 0) {
    // Plain "x" characters need no escaping, so the line can be put together by hand. It ends up
    // slightly longer than the size asked for because of the JSON around the padding.
    const std::string padding(static_cast<std::size_t>(fault.oversizedLine), 'x');
    lines.push_back("{\"type\":\"padding\",\"text\":\"" + padding + "\"}\n");
  }
  phase("write");
  const QStringList paragraphs = paragraphsOf(text);
  int sections = 0;
  // Seven paragraphs make sections of 3, 3 and 1, as mid() stops at the end of the list. The first
  // has an empty heading and the next ones are "Section 2" and "Section 3".
  for (qsizetype i = 0; i < paragraphs.size(); i += 3) {
    const QStringList group = paragraphs.mid(i, 3);
    QJsonArray list;
    for (const QString& p : group) list.append(p);
    lines.push_back(line({{QStringLiteral("type"), QStringLiteral("section")},
                          {QStringLiteral("heading"), sections == 0 ? QString() : QStringLiteral("Section %1").arg(sections + 1)},
                          {QStringLiteral("minutes"), minutesOf(group)},
                          {QStringLiteral("paragraphs"), list}}));
    ++sections;
  }
  if (video) {
    QJsonArray captions;
    for (const StoredCaption& c : source.captions) captions.append(c.toJson());
    lines.push_back(line({{QStringLiteral("type"), QStringLiteral("captions")}, {QStringLiteral("captions"), captions}}));
  }
  phase("split");
  // Without the reading the stream still ends in the ordinary way after "split". A reader has to
  // notice the missing line itself, as no broken connection tells it.
  if (!fault.noReading) {
    QJsonObject reading{{QStringLiteral("type"), QStringLiteral("reading")},
                        {QStringLiteral("title"), source.title},
                        {QStringLiteral("kind"), source.kind},
                        {QStringLiteral("origin"), source.site},
                        {QStringLiteral("minutes"), minutesOf(paragraphs)},
                        {QStringLiteral("level"), b.value(QLatin1String("level")).toString()},
                        {QStringLiteral("sourceLevel"), QStringLiteral("B2")},
                        {QStringLiteral("language"), source.language}};
    // "topic" and the video members are left out when there is no value, and are not sent as empty
    // or null.
    if (!source.topic.isEmpty()) reading.insert(QStringLiteral("topic"), source.topic);
    if (source.videoID) {
      reading.insert(QStringLiteral("videoID"), *source.videoID);
      reading.insert(QStringLiteral("captionsManual"), source.captionsManual);
    }
    lines.push_back(line(reading));
  }
  // Inserted before the cut, so cutAfterLines counts this line too. An index equal to the number
  // of lines puts it at the very end, and a larger one has no effect.
  if (fault.malformedAtLine >= 0 && fault.malformedAtLine <= static_cast<int>(lines.size())) {
    lines.insert(lines.begin() + fault.malformedAtLine, "<html>this is no json</html>\n");
  }
  HttpServer::Stream stream;
  if (fault.cutAfterLines >= 0 && fault.cutAfterLines < static_cast<int>(lines.size())) {
    lines.resize(static_cast<std::size_t>(fault.cutAfterLines));
    stream.cut = true;
  }
  // Runs last, so slowLine is an index into the final list, with any inserted line counted.
  stream.chunks = chunked(lines, delay, fault);
  return stream;
}

QJsonDocument ApiServer::answerPreview(const httplib::Request& request, int& status) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body || !wellFormed(*body, {{"url", 's'}, {"target", 's'}})) return failure(status, 400, "bad_request");
  const QUrl url(body->value(QLatin1String("url")).toString());
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    return failure(status, 400, "bad_url");
  }
  // Held until the return, because `page` below is a reference into the table and not a copy.
  std::lock_guard lock(mutex_);
  const auto it = findPage(pages_, url);
  if (it == pages_.end()) return failure(status, 422, "unreachable");
  const Page& page = it->second;
  QJsonObject preview{{QStringLiteral("title"), page.title},
                      {QStringLiteral("kind"), page.kind},
                      {QStringLiteral("minutes"), minutesOf(paragraphsOf(page.text))}};
  if (!page.site.isEmpty()) preview.insert(QStringLiteral("site"), page.site);
  if (!page.image.isEmpty()) preview.insert(QStringLiteral("image"), page.image);
  return QJsonDocument(preview);
}

QJsonDocument ApiServer::answerQuestion(const httplib::Request& request, int& status) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body || !wellFormed(*body, {{"passage", 's'}, {"source", 's'}, {"target", 's'}, {"style", 's', true}})) {
    return failure(status, 400, "bad_request");
  }
  // The member is either left out or exactly "open"; any other style is a bad request and not a
  // fallback to the plain question.
  const bool open = body->contains(QLatin1String("style"));
  if (open && body->value(QLatin1String("style")) != QLatin1String("open")) return failure(status, 400, "bad_request");
  const QString passage = body->value(QLatin1String("passage")).toString();
  // The first four words: "The tide came in at dawn" gives "The tide came in". A shorter passage
  // is taken whole.
  const QString start = passage.section(u' ', 0, 3);
  return QJsonDocument(QJsonObject{
      {QStringLiteral("question"), open ? QStringLiteral("What do you think of \"%1\"?").arg(start)
                                        : QStringLiteral("What is \"%1\" about?").arg(start)},
      {QStringLiteral("questionGloss"), QStringLiteral("(%1) %2").arg(body->value(QLatin1String("target")).toString(), start)},
      {QStringLiteral("starter"), QStringLiteral("I think")},
  });
}

QJsonDocument ApiServer::answerBuild(const httplib::Request& request, int& status) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body || !wellFormed(*body, {{"sentence", 's'}, {"source", 's'}, {"target", 's'}})) {
    return failure(status, 400, "bad_request");
  }
  const QString sentence = body->value(QLatin1String("sentence")).toString();
  // The target language in front of the unchanged sentence shows a test which language was sent.
  // The distractors are fixed and do not depend on the sentence.
  return QJsonDocument(QJsonObject{
      {QStringLiteral("translation"), QStringLiteral("[%1] %2").arg(body->value(QLatin1String("target")).toString(), sentence)},
      {QStringLiteral("distractors"), QJsonArray{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}},
  });
}

QJsonDocument ApiServer::answerReflect(const httplib::Request& request, int& status) {
  const std::optional<QJsonObject> body = jsonBody(request);
  if (!body || !wellFormed(*body, {{"section", 's'}, {"question", 's'}, {"answer", 's'}, {"source", 's'}, {"target", 's'},
                                   {"spoken", 's', true}, {"open", 's', true}})) {
    return failure(status, 400, "bad_request");
  }
  // The flags are strings and not Booleans. A flag that is off is left out, so "false" is refused
  // like any other value.
  for (const char* flag : {"spoken", "open"}) {
    if (body->contains(QLatin1String(flag)) && body->value(QLatin1String(flag)) != QLatin1String("true")) {
      return failure(status, 400, "bad_request");
    }
  }
  const QString answer = body->value(QLatin1String("answer")).toString();
  std::lock_guard lock(mutex_);
  // Matches the complete answer, capitals and spaces included. Any other answer goes to the word
  // count below.
  if (const auto it = reflections_.find(answer); it != reflections_.end()) return QJsonDocument(it->second);
  const qsizetype words = answer.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
  // Only the number of words counts: 8 or more are "clear", 3 to 7 "partial", fewer "missed". "Yes
  // it is" is therefore "partial", and a blank answer is "missed".
  const char* grasp = words >= 8 ? "clear" : words >= 3 ? "partial" : "missed";
  return QJsonDocument(QJsonObject{
      {QStringLiteral("grasp"), QLatin1String(grasp)},
      {QStringLiteral("takeaway"), QStringLiteral("Keep the main idea in one sentence.")},
      {QStringLiteral("rewrite"), QString()},
      {QStringLiteral("answerLanguage"), QStringLiteral("source")},
      {QStringLiteral("level"), QStringLiteral("B1")},
      {QStringLiteral("corrections"), QJsonArray()},
  });
}

}  // namespace dravin::test
