/*
 * Checks the JSON bodies that are sent for reading, previewing, asking, building and reflecting,
 * and how a start time is read from a video link. Bodies are built by functions that need no
 * network, so a request goes in and its members, their values and their lengths are compared
 * directly. Sources become requests first, where a link's time is already parsed, and options then
 * add level, languages and an optional part. Comparing the complete list of keys matters as much
 * as the values, because it also catches a member that should have been left out.
 */
#include <QJsonObject>

#include <gtest/gtest.h>

#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingService.h"

namespace dravin {
namespace {

// "é" as e and a combining acute, and a family of five code points joined:
// each one user-perceived character of several UTF-16 units.
const QString kCombining = QStringLiteral("e\u0301");
// The family takes 8 UTF-16 units, three emoji of two units and two joiners of one, while the e
// with its accent takes 2. A cut counted in units could split either of them.
const QString kFamily = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");

// A missing member and one that is not a string both give an empty text here, so this helper
// cannot show that a member is absent; the comparisons of keys do that.
QString text(const QJsonObject& body, const char* key) { return body.value(QLatin1String(key)).toString(); }

// There is no part in these options, so bodies made with them must not have a "part" member.
ReadOptions options() {
  return ReadOptions{QStringLiteral("B1"), false, QStringLiteral("en"), QStringLiteral("ko"), std::nullopt};
}

TEST(ReadBody, EachSourceSendsItsOwnMembers) {
  struct Case {
    const char* name;
    SourceRequest request;
    // QJsonObject returns its keys sorted, so these lists have to be alphabetical whatever order
    // the members are inserted in.
    QStringList keys;
  };
  const std::vector<Case> cases = {
      {"a link", SourceRequest::link(QUrl(QStringLiteral("https://example.org/a"))),
       {"exploration", "kind", "level", "source", "target", "url"}},
      {"a video link with its start", SourceRequest::link(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc&t=1m30s"))),
       {"exploration", "kind", "level", "source", "start", "target", "url"}},
      {"pasted text", SourceRequest::text(QStringLiteral("Some text."), QStringLiteral("Notes")),
       {"exploration", "kind", "level", "source", "target", "text", "title"}},
      {"a document", SourceRequest::document(QStringLiteral("Some text."), QStringLiteral("Book"), FileType::Epub),
       {"exploration", "fileType", "kind", "level", "source", "target", "text", "title"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadingService::readBody(c.request, options()).keys(), c.keys) << c.name;

  // The checks from here on pick cases by position: 1 is the video, 2 the pasted text and 3 the
  // document. A case inserted before them shifts these numbers. The link's 1m30s becomes 60 + 30 =
  // 90 seconds.
  const QJsonObject video = ReadingService::readBody(cases[1].request, options());
  EXPECT_EQ(video.value(QLatin1String("start")).toDouble(), 90);
  EXPECT_EQ(text(video, "kind"), QStringLiteral("link"));
  const QJsonObject document = ReadingService::readBody(cases[3].request, options());
  EXPECT_EQ(text(document, "kind"), QStringLiteral("document"));
  EXPECT_EQ(text(document, "fileType"), QStringLiteral("epub"));
  EXPECT_EQ(text(ReadingService::readBody(cases[2].request, options()), "kind"), QStringLiteral("text"));
}

TEST(ReadBody, LevelLanguagesAndPartGoAlong) {
  ReadOptions o{QStringLiteral("B2"), true, QStringLiteral("de"), QStringLiteral("en"),
                ReadingPart{QStringLiteral("series-1"), 2, 3, QStringLiteral("article")}};
  const QJsonObject body = ReadingService::readBody(SourceRequest::text(QStringLiteral("x"), QStringLiteral("t")), o);
  EXPECT_EQ(text(body, "level"), QStringLiteral("B2"));
  EXPECT_TRUE(body.value(QLatin1String("exploration")).toBool());
  EXPECT_EQ(text(body, "source"), QStringLiteral("de"));
  EXPECT_EQ(text(body, "target"), QStringLiteral("en"));
  const QJsonObject part = body.value(QLatin1String("part")).toObject();
  // The part was given four values, but its body holds three: the last one, "article", is not
  // sent.
  EXPECT_EQ(part.keys(), (QStringList{"count", "index", "series"}));
  EXPECT_EQ(part.value(QLatin1String("series")).toString(), QStringLiteral("series-1"));
  EXPECT_EQ(part.value(QLatin1String("index")).toInt(), 2);
  EXPECT_EQ(part.value(QLatin1String("count")).toInt(), 3);
}

TEST(ReadingBodies, CutsFallOnUserPerceivedCharacters) {
  // Each limit is filled with characters of several units, one more past it.
  struct Case {
    const char* name;
    QJsonObject body;
    const char* key;
    QString expected;
  };
  // One character over the limit is the smallest input that must be cut, so a limit that is off by
  // one in either direction changes the result.
  const QString longTitle = kFamily.repeated(ReadingService::kTitleLimit + 1);
  const QString longText = kCombining.repeated(ReadingService::kTextLimit + 1);
  // The sentence mixes both kinds: 239 accented letters, a family and a "z" make 241 characters,
  // of which the first 240 stay, ending with the whole family. The answer starts with three blank
  // characters that must go before the cut; cutting first would leave 597 families instead of 600.
  const std::vector<Case> cases = {
      {"a text's title", ReadingService::readBody(SourceRequest::text(QStringLiteral("x"), longTitle), options()), "title",
       kFamily.repeated(ReadingService::kTitleLimit)},
      {"a part's text", ReadingService::readBody(SourceRequest::text(longText, QStringLiteral("t")), options()), "text",
       kCombining.repeated(ReadingService::kTextLimit)},
      {"a passage", ReadingService::questionBody(kFamily.repeated(2001), false, QStringLiteral("en"), QStringLiteral("ko")),
       "passage", kFamily.repeated(2000)},
      {"a sentence", ReadingService::buildBody(kCombining.repeated(239) + kFamily + QStringLiteral("z"),
                                               QStringLiteral("en"), QStringLiteral("ko")),
       "sentence", kCombining.repeated(239) + kFamily},
      {"a section", ReadingService::reflectBody(ReflectRequest{kFamily.repeated(8001), {}, {}, {}, {}, false, false}),
       "section", kFamily.repeated(8000)},
      {"a reflection's question",
       ReadingService::reflectBody(ReflectRequest{{}, kCombining.repeated(201), {}, {}, {}, false, false}), "question",
       kCombining.repeated(200)},
      {"an answer, trimmed first",
       ReadingService::reflectBody(ReflectRequest{{}, {}, QStringLiteral("  \n") + kFamily.repeated(601), {}, {}, false, false}),
       "answer", kFamily.repeated(600)},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.body, c.key), c.expected) << c.name;
  // The part's limit holds a part and its slack whole.
  EXPECT_EQ(ReadingService::kTextLimit, ReadingParts::kPartSize + ReadingParts::kSlack);
}

TEST(ReadingBodies, QuestionBuildPreviewAndReflectHoldExactlyTheirMembers) {
  // A question that is not open sends no "style" at all, rather than a style with another value.
  EXPECT_EQ(ReadingService::questionBody(QStringLiteral("p"), false, QStringLiteral("en"), QStringLiteral("ko")).keys(),
            (QStringList{"passage", "source", "target"}));
  const QJsonObject open = ReadingService::questionBody(QStringLiteral("p"), true, QStringLiteral("en"), QStringLiteral("ko"));
  EXPECT_EQ(text(open, "style"), QStringLiteral("open"));
  EXPECT_EQ(ReadingService::buildBody(QStringLiteral("s"), QStringLiteral("en"), QStringLiteral("ko")).keys(),
            (QStringList{"sentence", "source", "target"}));
  // The address goes out in its encoded form, with the space as %20.
  EXPECT_EQ(ReadingService::previewBody(QUrl(QStringLiteral("https://example.org/a b")), QStringLiteral("ko")),
            (QJsonObject{{"url", "https://example.org/a%20b"}, {"target", "ko"}}));

  const ReflectRequest typed{QStringLiteral("S"), QStringLiteral("Q"), QStringLiteral(" A "), QStringLiteral("en"),
                             QStringLiteral("ko"), false, false};
  // The whole object is compared, so this shows both that the answer loses its outer spaces and
  // that flags which are false are left out.
  EXPECT_EQ(ReadingService::reflectBody(typed),
            (QJsonObject{{"section", "S"}, {"question", "Q"}, {"answer", "A"}, {"source", "en"}, {"target", "ko"}}));
  ReflectRequest spoken = typed;
  spoken.spoken = true;
  spoken.open = true;
  const QJsonObject body = ReadingService::reflectBody(spoken);
  // The flags are texts, not Booleans.
  EXPECT_EQ(body.value(QLatin1String("spoken")), QJsonValue(QStringLiteral("true")));
  EXPECT_EQ(body.value(QLatin1String("open")), QJsonValue(QStringLiteral("true")));
}

TEST(LinkSeconds, ReadsAVideoLinksTime) {
  struct Case {
    const char* value;
    std::optional<double> seconds;
  };
  // A bare number means seconds, and units add up: 1h2m3s is 3600 + 120 + 3 = 3723. Once a unit is
  // used the last number needs one too, so "1m30" is refused, as are signs, fractions and numbers
  // that are far too large.
  const std::vector<Case> cases = {
      {"90", 90}, {"90s", 90}, {"1m30s", 90}, {"1h2m3s", 3723}, {"2m", 120}, {"", std::nullopt},
      {"1m30", std::nullopt}, {"abc", std::nullopt}, {"-5", std::nullopt}, {"1.5", std::nullopt},
      {"99999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(linkSeconds(QString::fromLatin1(c.value)), c.seconds) << c.value;
  // A start of zero is treated as no start, so such a link is handled like one without a time.
  EXPECT_FALSE(SourceRequest::link(QUrl(QStringLiteral("https://youtu.be/abc?t=0"))).asLink()->start);
  // The time may be given as "start" as well as "t".
  EXPECT_EQ(SourceRequest::link(QUrl(QStringLiteral("https://youtu.be/abc?start=42"))).asLink()->start, 42);
}

}  // namespace
}  // namespace dravin
