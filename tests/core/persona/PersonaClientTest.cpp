/*
 * Runs the persona story client against a local test server and checks both directions: the JSON
 * text it posts, and the story or failure it makes of the reply. The fixture's write() sends one
 * fixed digest and waits for the outcome, so a test first arranges the server's reply, then calls
 * write(), then looks at the recorded request or the result. Recorded requests pile up within a
 * test until they are cleared. The last two tests use no network: they turn a chapter into a row
 * and read rows back, singly and as a page with a cursor.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include "Stories.h"
#include "core/notebook/SyncClock.h"
#include "core/persona/PersonaChapterPayload.h"
#include "core/persona/PersonaStoryClient.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/ApiServer.h"
#include "support/PrintTo.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;
using C = ReadingFailure::Case;

// Two readings have no field, so that a test can see the key left out. The fingerprint does not
// match the list sizes (7 against three readings), so a story that holds {7, 40, 3} took it from
// here and not from a recount.
PersonaStoryInput digest() {
  PersonaStoryInput in;
  in.readings = {{QStringLiteral("On whales"), QStringLiteral("Science"), true},
                 {QStringLiteral("Bread"), std::nullopt, false},
                 {QStringLiteral("Tides"), std::nullopt, false}};
  in.words = {QStringLiteral("tide"), QStringLiteral("whale")};
  in.answers = {QStringLiteral("They sing."), QStringLiteral("It rises.")};
  in.traits = {QStringLiteral("breadth.wide")};
  in.forming = {QStringLiteral("reflect")};
  in.habits.saved = 2;
  in.interests = {{QStringLiteral("Science"), QStringLiteral("whales"), 4}};
  in.fingerprint = {7, 40, 3};
  return in;
}

// The top-level keys of a JSON object in the order the text has them.
QStringList keyOrder(const QByteArray& body) {
  QStringList keys;
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  // QJsonObject hands out its keys sorted by name, so parsing loses the order of the text. It is
  // recovered by sorting the keys by their offset in the raw bytes.
  std::vector<std::pair<qsizetype, QString>> at;
  // The search needs compact JSON, with no space before the colon. It takes the first match at any
  // depth, so a nested key of the same name standing earlier in the text would give the wrong
  // place. A key that is not found gets -1 and sorts to the front.
  for (const QString& key : object.keys()) at.emplace_back(body.indexOf("\"" + key.toUtf8() + "\":"), key);
  std::sort(at.begin(), at.end());
  for (const auto& [_, key] : at) keys << key;
  return keys;
}

class PersonaClient : public ::testing::Test {
 protected:
  // Runs while the server and the client still exist, so kept-alive connections are dropped before
  // the members are destroyed.
  void TearDown() override { network.clearConnectionCache(); }
  // Blocks until the client's answer is there. The source language is "en" and the target "ko",
  // which is what the stories are later checked for.
  Result<PersonaStoryClient::Written, ReadingFailure> write(std::optional<PersonaStory> previous = std::nullopt) {
    return test::waitFor(client.write(digest(), std::move(previous), QStringLiteral("en"), QStringLiteral("ko")));
  }

  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  test::ApiServer api;
  // Declared last because its initializer uses the three members above; it is also destroyed
  // first, before the things it was given.
  PersonaStoryClient client{network, reachability, api.url(), 5s, 10s};
};

TEST_F(PersonaClient, TheBodyHasTheDigestsKeysInOrderThenTheLanguages) {
  const auto written = write();
  ASSERT_TRUE(written.ok());
  const auto requests = api.http().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/persona");
  EXPECT_EQ(requests[0].headers.find("Content-Type")->second, "application/json");
  EXPECT_EQ(requests[0].headers.count("Authorization"), 0u);
  const QByteArray body = QByteArray::fromStdString(requests[0].body);
  EXPECT_EQ(keyOrder(body), (QStringList{"readings", "words", "answers", "traits", "forming", "habits", "interests",
                                         "source", "target"}));
  const QJsonObject json = QJsonDocument::fromJson(body).object();
  // "Bread" has no field: the key must be absent, not present with a null.
  EXPECT_FALSE(json.value(QLatin1String("readings")).toArray().at(1).toObject().contains(QLatin1String("field")));
  EXPECT_EQ(json.value(QLatin1String("interests")).toArray().at(0).toObject().value(QLatin1String("days")).toInt(), 4);

  const PersonaStory& story = written.value().story;
  EXPECT_EQ(story.fingerprint, (LearningThread::Fingerprint{7, 40, 3}));  // never sent, carried over
  EXPECT_EQ(story.target, QStringLiteral("ko"));
  // The test arranges no reply, so the habit kind and the version are those of the test server's
  // default one.
  EXPECT_EQ(story.habitKind, QStringLiteral("unpractised"));
  EXPECT_EQ(written.value().version, QStringLiteral("persona-test"));
  // The client stamps the story itself; 30 seconds of slack cover the time the request takes.
  EXPECT_NEAR(story.generatedAt, ReferenceTime::seconds(QDateTime::currentDateTimeUtc()), 30);
}

TEST_F(PersonaClient, APreviousStoryIsSummarisedWithWholeDaysAgo) {
  const double now = ReferenceTime::seconds(QDateTime::currentDateTimeUtc());
  const struct {
    double writtenAgo;
    int daysAgo;
  } cases[] = {{36 * 3600.0, 1}, {-5000, 0}, {86'399, 0}, {3 * 86'400.0 + 5, 3}};
  for (const auto& c : cases) {
    // Without this, at(0) below would still be the request of the first case.
    api.http().clearRequests();
    ASSERT_TRUE(write(test::story(now - c.writtenAgo)).ok());
    const QByteArray body = QByteArray::fromStdString(api.http().requests().at(0).body);
    EXPECT_EQ(keyOrder(body).last(), QStringLiteral("previous"));
    const QJsonObject previous = QJsonDocument::fromJson(body).object().value(QLatin1String("previous")).toObject();
    EXPECT_EQ(previous.value(QLatin1String("daysAgo")).toInt(), c.daysAgo) << c.writtenAgo;
    // In the summary a part is a plain string, its text alone, and not an object with text and
    // basis.
    EXPECT_EQ(previous.value(QLatin1String("works")).toString(), QStringLiteral("Finishing works."));
    EXPECT_EQ(previous.size(), 7);  // no basis
  }
  const QDateTime t = QDateTime::currentDateTimeUtc();
  PersonaStoryInput withSticks = digest();
  // The optional sticks are added after the digest is made, and body() is called directly, so
  // nothing is sent. Index 5 puts them right after "forming" and before "habits".
  withSticks.sticks = PersonaStoryInput::Sticks{QStringLiteral("phrases_vs_words"), {8, 4, {}, {}}, {9, 0, {}, {}}};
  EXPECT_EQ(keyOrder(PersonaStoryClient::body(withSticks, std::nullopt, "en", "ko", t)).indexOf("sticks"), 5);
}

TEST_F(PersonaClient, TheReplyIsTrimmedAndAnEmptyHabitKindDropped) {
  const auto part = [](const QString& text, const QString& basis) {
    return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("basis"), basis}};
  };
  const QJsonObject reply{
      {"line", "  A reader \n"},   {"opening", "\tHello "},
      {"voice", part("  ", "kept basis")},  {"works", part(" Works ", " Basis ")},
      {"habit", part("Habit", "")}, {"drawn", part("Drawn", "b")},
      {"unknown", " ? "},          {"habitKind", ""},
  };
  api.persona(reply);
  const auto written = write();
  ASSERT_TRUE(written.ok());
  const PersonaStory& s = written.value().story;
  EXPECT_EQ(s.line, QStringLiteral("A reader"));
  EXPECT_EQ(s.opening, QStringLiteral("Hello"));
  // Text that is blank after trimming empties the whole part, so its basis goes too.
  EXPECT_EQ(s.voice, (PersonaStory::Part{}));
  EXPECT_EQ(s.works, (PersonaStory::Part{QStringLiteral("Works"), QStringLiteral("Basis")}));
  EXPECT_EQ(s.unknown, QStringLiteral("?"));
  EXPECT_FALSE(s.habitKind);
  // The reply has no version, which leaves the optional empty and is not an error.
  EXPECT_FALSE(written.value().version);

  QJsonObject spaced = reply;
  // The habit kind is not trimmed. Only the empty string counts as none, so a single space comes
  // through as it is.
  spaced.insert(QStringLiteral("habitKind"), QStringLiteral(" "));
  api.persona(spaced);
  EXPECT_EQ(write().value().story.habitKind, QStringLiteral(" "));
}

TEST_F(PersonaClient, FailuresBecomeReadingFailures) {
  const QJsonObject noUnknown{{"line", "l"}, {"opening", "o"},
                              {"voice", QJsonObject{{"text", "t"}, {"basis", "b"}}}, {"works", QJsonObject{{"text", "t"}, {"basis", "b"}}},
                              {"habit", QJsonObject{{"text", "t"}, {"basis", "b"}}}, {"drawn", QJsonObject{{"text", "t"}, {"basis", "b"}}}};
  QJsonObject noBasis = noUnknown;
  // With "unknown" filled in, the missing basis of "drawn" is the one thing wrong with this reply.
  noBasis.insert(QStringLiteral("unknown"), QStringLiteral("u"));
  noBasis.insert(QStringLiteral("drawn"), QJsonObject{{"text", "t"}});
  struct Case {
    const char* what;
    // A function and not a value, so that each reply is arranged just before its own request;
    // building the table must not queue them all at once.
    std::function<void()> arrange;
    C expected;
  };
  // A code in the body outranks the status: 500 with "too_short" is TooShort, 500 with an empty
  // object is Server. Without a code the status decides, so 429 is Busy. An incomplete or
  // unreadable reply is Server as well.
  const std::vector<Case> cases{
      {"429 without a code", [&] { api.failNext({.status = 429, .body = "{}"}); }, C::Busy},
      {"500 without a code", [&] { api.failNext({.status = 500, .body = "{}"}); }, C::Server},
      {"500 too_short", [&] { api.failNext({.status = 500, .body = R"({"code":"too_short"})"}); }, C::TooShort},
      {"no unknown", [&] { api.persona(noUnknown); }, C::Server},
      {"a part without basis", [&] { api.persona(noBasis); }, C::Server},
      {"not JSON", [&] { api.failNext({.status = 0, .body = {}, .delayMs = 0, .drop = false, .malformed = true}); }, C::Server},
      {"dropped", [&] { api.failNext({.status = 0, .body = {}, .delayMs = 0, .drop = true}); }, C::Server},
  };
  for (const Case& c : cases) {
    c.arrange();
    const auto written = write();
    ASSERT_FALSE(written.ok()) << c.what;
    EXPECT_EQ(written.error().kind(), c.expected) << c.what;
  }
  reachability.setOnline(false);
  // A connection that fails is Offline when reachability says so; the dropped one above, with the
  // fake still untouched, was Server. A second client is needed because the fixture's is bound to
  // the running server.
  PersonaStoryClient closed{network, reachability, APIAddresses(api.closedUrl()), 5s, 10s};
  const auto offline = test::waitFor(closed.write(digest(), std::nullopt, "en", "ko"));
  ASSERT_FALSE(offline.ok());
  EXPECT_EQ(offline.error().kind(), C::Offline);
}

TEST(PersonaChapterRow, AChapterGoesUpWithNullsAndComesBackAsItWas) {
  // A quarter of a second is exact in binary, so the time can go through text with milliseconds
  // and still compare equal.
  PersonaChapter chapter = PersonaChapter::of(test::story(788'918'400.25), std::nullopt);
  chapter.reasons = {PersonaChapter::Reason::Missed};
  chapter.parts = {QStringLiteral("habit"), QStringLiteral("map")};
  const QUuid user = QUuid::createUuid();
  const QJsonObject row = PersonaChapterPayload(chapter, user).toJson();
  // value() gives undefined for a missing key, and isNull() is false for that, so these two lines
  // prove that the keys are sent with an explicit null.
  EXPECT_TRUE(row.value(QLatin1String("rating")).isNull());
  EXPECT_TRUE(row.value(QLatin1String("version")).isNull());
  EXPECT_FALSE(row.contains(QLatin1String("updated_at")));
  EXPECT_FALSE(row.contains(QLatin1String("needsPush")));
  EXPECT_EQ(row.value(QLatin1String("written_at")).toString(), QStringLiteral("2026-01-01T00:00:00.250Z"));
  const QJsonObject body = row.value(QLatin1String("story")).toObject();
  EXPECT_FALSE(body.contains(QLatin1String("habitKind")));
  // The story's time travels in the row's own "written_at" column instead.
  EXPECT_FALSE(body.contains(QLatin1String("generatedAt")));
  EXPECT_FALSE(body.contains(QLatin1String("target")));

  const auto back = PersonaChapterPayload::read(row);
  ASSERT_TRUE(back.chapter) << back.error.toStdString();
  PersonaChapter expected = chapter;
  // A chapter read from a row has nothing left to push, so this flag is the one allowed
  // difference.
  expected.needsPush = false;
  EXPECT_EQ(*back.chapter, expected);
}

TEST(PersonaChapterRow, PulledRowsAreReadOneByOne) {
  PersonaChapter chapter = PersonaChapter::of(test::story(789'000'000), QStringLiteral("v2"));
  const QJsonObject good = PersonaChapterPayload(chapter, QUuid::createUuid()).toJson();
  // Changes one column of a good row and gives it a new id, so that whatever happens to the row is
  // due to that column.
  const auto with = [&](const char* key, const QJsonValue& value) {
    QJsonObject row = good;
    row.insert(QLatin1String(key), value);
    row.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return row;
  };
  struct Case {
    const char* what;
    QJsonObject row;
    bool reads;
    std::function<void(const PersonaChapter&)> check;
  };
  QJsonObject noHabit = good.value(QLatin1String("story")).toObject();
  noHabit.remove(QStringLiteral("habit"));
  QJsonObject noRating = good;
  noRating.remove(QStringLiteral("rating"));
  noRating.remove(QStringLiteral("version"));
  // Values that are not known, such as the rating "meh" or the reason "length", are dropped and
  // the row still reads. A malformed time, a missing story part or a missing "parts" column
  // rejects the row. Six fractional digits are cut to milliseconds: .123456 becomes .123.
  const std::vector<Case> cases{
      {"rating and version null", good, true, [](const PersonaChapter& c) { EXPECT_FALSE(c.rating); EXPECT_EQ(c.version, QStringLiteral("v2")); }},
      {"rating and version missing", noRating, true, [](const PersonaChapter& c) { EXPECT_FALSE(c.rating); EXPECT_FALSE(c.version); }},
      {"unknown rating", with("rating", "meh"), true, [](const PersonaChapter& c) { EXPECT_FALSE(c.rating); }},
      {"known rating", with("rating", "partly"), true, [](const PersonaChapter& c) { EXPECT_EQ(c.rating, PersonaChapter::Rating::Partly); }},
      {"unknown reasons dropped", with("reasons", QJsonArray{"tone", "length", "facts"}), true,
       [](const PersonaChapter& c) {
         EXPECT_EQ(c.reasons, (QList<PersonaChapter::Reason>{PersonaChapter::Reason::Tone, PersonaChapter::Reason::Facts}));
       }},
      {"whole seconds", with("written_at", "2026-01-01T00:00:00Z"), true,
       [](const PersonaChapter& c) { EXPECT_EQ(c.story.generatedAt, 788'918'400); }},
      {"six fractional digits", with("written_at", "2026-01-01T00:00:00.123456+00:00"), true,
       [](const PersonaChapter& c) { EXPECT_EQ(c.story.generatedAt, 788'918'400.123); }},
      {"malformed time", with("written_at", "yesterday"), false, {}},
      {"story without a part", with("story", noHabit), false, {}},
      {"no parts column", [&] { QJsonObject r = good; r.remove(QStringLiteral("parts")); return r; }(), false, {}},
  };
  QJsonArray page;
  for (const Case& c : cases) {
    QJsonObject row = c.row;
    // Days run from 1 to 9 and then wrap, keeping one digit: the ninth row gets 9 February and the
    // tenth 1 February. The latest time is thus neither on the last row nor on a readable one.
    row.insert(QStringLiteral("updated_at"), QStringLiteral("2026-02-0%1T10:00:00.000001Z").arg(page.size() % 9 + 1));
    page.append(row);
    const auto read = PersonaChapterPayload::read(row);
    EXPECT_EQ(read.chapter.has_value(), c.reads) << c.what << ": " << read.error.toStdString();
    // Rows that must not read have an empty check, and calling an empty std::function throws.
    if (read.chapter && c.check) {
      EXPECT_FALSE(read.chapter->needsPush);
      c.check(*read.chapter);
    }
  }
  const PersonaChapterPayload::Page read = PersonaChapterPayload::readPage(page);
  // Ten rows, seven readable. Two of the seven share the id of the good row and both count, so a
  // page does not merge rows by id.
  EXPECT_EQ(read.chapters.size(), 7);
  EXPECT_EQ(read.skipped, 3);
  // The cursor passes the bad rows too: the latest "updated_at" is that of a row that does not read.
  EXPECT_EQ(read.cursor, SyncClock::date(QStringLiteral("2026-02-01T10:00:00.000001Z")).value().addDays(8));
}

}  // namespace
}  // namespace dravin
