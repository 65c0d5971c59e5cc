/*
 * Tests the reading service's questions about a text: the JSON body it builds, the failure case
 * chosen for an error, and whole exchanges with a local API double. The body tests call askBody
 * directly and need no network. The fixture tests send real requests, with faults queued on the
 * double beforehand, and wait for the reply. A fake reachability decides whether a failed transfer
 * counts as being offline or as a server failure.
 */
#include "core/reading/ReadingService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/ApiServer.h"
#include "support/Wait.h"

namespace dravin {
namespace {

// A turn that has its answer and may therefore be sent as history.
AskTurn answered(const QString& question, const QString& answer) {
  AskTurn turn;
  turn.question = question;
  turn.answer = answer;
  return turn;
}

// The answer is left unset, which is what marks a turn as failed; the history leaves such turns
// out.
AskTurn failedTurn(const QString& question) {
  AskTurn turn;
  turn.question = question;
  return turn;
}

// Fixes everything but the earlier turns and the saved-word flag, so a test shows just what it
// varies.
QJsonObject body(const std::vector<AskTurn>& earlier, bool savedWord = false) {
  return ReadingService::askBody(QStringLiteral("Why?"), QStringLiteral("house"), QStringLiteral("A house."), earlier,
                                 savedWord, QStringLiteral("en"), QStringLiteral("ko"));
}

// Lists the questions in the order they were sent, so a comparison checks both the choice of turns
// and their order. Without a history the list is empty.
QStringList historyQuestions(const QJsonObject& object) {
  QStringList out;
  for (const QJsonValue& turn : object.value(QLatin1String("history")).toArray()) {
    out << turn.toObject().value(QLatin1String("question")).toString();
  }
  return out;
}

TEST(AskBody, HoldsTheTextTheQuestionTheContextAndTheLanguages) {
  const QJsonObject object = body({});
  EXPECT_EQ(object.value(QLatin1String("text")).toString(), QStringLiteral("house"));
  EXPECT_EQ(object.value(QLatin1String("question")).toString(), QStringLiteral("Why?"));
  EXPECT_EQ(object.value(QLatin1String("context")).toString(), QStringLiteral("A house."));
  EXPECT_EQ(object.value(QLatin1String("source")).toString(), QStringLiteral("en"));
  EXPECT_EQ(object.value(QLatin1String("target")).toString(), QStringLiteral("ko"));
  EXPECT_TRUE(object.value(QLatin1String("history")).toArray().isEmpty());
}

// Checks for the key itself, because a null value would also read as an empty string and go
// unnoticed.
TEST(AskBody, FocusIsSentOnlyForASavedWordAndNeverAsNull) {
  EXPECT_FALSE(body({}, false).contains(QLatin1String("focus")));
  EXPECT_EQ(body({}, true).value(QLatin1String("focus")).toString(), QStringLiteral("word"));
}

// The last four turns are taken first and the failed ones dropped after that. Of six turns with
// the fifth failed, the window is 3 to 6 and leaves 3, 4 and 6; turn 2 isn't brought in to fill
// the gap. If all four failed, the history is empty even though turn 1 was answered.
TEST(AskBody, HistoryKeepsTheAnsweredAmongTheLastFour) {
  struct Case {
    const char* name;
    std::vector<AskTurn> earlier;
    QStringList expected;
  };
  const std::vector<Case> cases = {
      {"no earlier turns", {}, {}},
      {"two answered", {answered("1", "a"), answered("2", "b")}, {"1", "2"}},
      {"six with the fifth failed: the third, fourth and sixth",
       {answered("1", "a"), answered("2", "b"), answered("3", "c"), answered("4", "d"), failedTurn("5"),
        answered("6", "f")},
       {"3", "4", "6"}},
      {"the last four all failed", {answered("1", "a"), failedTurn("2"), failedTurn("3"), failedTurn("4"),
                                    failedTurn("5")},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(historyQuestions(body(c.earlier)), c.expected) << c.name;
}

TEST(AskBody, CutsCountUserPerceivedCharacters) {
  // "é" written as e + combining acute, and a family emoji of five code points joined.
  const QString combining = QStringLiteral("e\u0301");
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  // 299 + 1 + 3 makes 303 perceived characters. The cut at 300 keeps the family emoji whole as the
  // last one and drops "xyz". Counted in UTF-16 units, the text would already pass 300 halfway
  // through the accented letters.
  const QString longQuestion = combining.repeated(299) + family + QStringLiteral("xyz");
  // One character over the limit of 600. Each family takes eight UTF-16 units, so a cut by units
  // would keep far fewer of them and could split one.
  const QString longText = family.repeated(601);
  const QString longContext = combining.repeated(1201);
  const QString longAnswer = family.repeated(1300);
  const QJsonObject object = ReadingService::askBody(longQuestion, longText, longContext,
                                                     {answered(longQuestion, longAnswer)}, false,
                                                     QStringLiteral("en"), QStringLiteral("ko"));
  EXPECT_EQ(object.value(QLatin1String("question")).toString(), combining.repeated(299) + family);
  EXPECT_EQ(object.value(QLatin1String("text")).toString(), family.repeated(600));
  EXPECT_EQ(object.value(QLatin1String("context")).toString(), combining.repeated(1200));
  // Earlier turns are shortened as well: the question to the same 300 as the current one, and the
  // answer to 1200.
  const QJsonObject turn = object.value(QLatin1String("history")).toArray().first().toObject();
  EXPECT_EQ(turn.value(QLatin1String("question")).toString(), combining.repeated(299) + family);
  EXPECT_EQ(turn.value(QLatin1String("answer")).toString(), family.repeated(1200));
}

// A known code in the reply decides the case, and two codes may share one, as with too_short and
// empty_source. Status 429 means Busy with no code or an unfamiliar one. The remaining errors,
// among them a time-out and an undecodable reply, fall to Server.
TEST(ReadingFailureFrom, NamesTheCaseOfEveryError) {
  using C = ReadingFailure::Case;
  struct Case {
    const char* name;
    APIError error;
    C expected;
  };
  const std::vector<Case> cases = {
      {"offline", DictionaryError::offline(), C::Offline},
      {"bad_url", DictionaryError::badResponse(400, QStringLiteral("bad_url")), C::BadURL},
      {"unreachable", DictionaryError::badResponse(422, QStringLiteral("unreachable")), C::Unreachable},
      {"no_transcript", DictionaryError::badResponse(422, QStringLiteral("no_transcript")), C::NoTranscript},
      {"not_one_video", DictionaryError::badResponse(422, QStringLiteral("not_one_video")), C::NotOneVideo},
      {"too_short", DictionaryError::badResponse(422, QStringLiteral("too_short")), C::TooShort},
      {"empty_source", DictionaryError::badResponse(422, QStringLiteral("empty_source")), C::TooShort},
      {"429 without a code", DictionaryError::badResponse(429), C::Busy},
      {"429 with another code", DictionaryError::badResponse(429, QStringLiteral("slow_down")), C::Busy},
      {"500", DictionaryError::badResponse(500), C::Server},
      {"not HTTP", DictionaryError::badResponse(-1), C::Server},
      {"undecodable", DictionaryError::decoding(QStringLiteral("no answer")), C::Server},
      {"time-out", TransportError{QNetworkReply::TimeoutError, QStringLiteral("timed out")}, C::Server},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadingFailure::from(c.error).kind(), c.expected) << c.name;
  // A stream's error line names its case the same way.
  EXPECT_EQ(ReadingFailure::fromCode(QStringLiteral("no_transcript"), 0).kind(), C::NoTranscript);
  // With no code, the status alone decides.
  EXPECT_EQ(ReadingFailure::fromCode(std::nullopt, 429).kind(), C::Busy);
  // Every case has its one line for the learner, each its own.
  QStringList lines;
  // Walks the table of all cases, so a newly added case is tested without a change here.
  for (const auto& [kind, name] : RawValues<C>::table) lines << ReadingFailure(kind).message();
  EXPECT_FALSE(lines.contains(QString()));
  // A set drops duplicates, so equal sizes mean that no two cases share a line.
  EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
}

class ReadingServiceTest : public ::testing::Test {
 protected:
  // Closes kept-alive connections while the double is still running, as the members are destroyed
  // only after this.
  void TearDown() override { network.clearConnectionCache(); }

  // Waits for the reply and returns either the answer or the failure. The service is a parameter
  // so that a test can pass one with another address or other limits.
  Result<AskReply, ReadingFailure> ask(ReadingService& service, const QString& question, bool savedWord = true,
                                       std::vector<AskTurn> earlier = {}) {
    return test::waitFor(service.reply(question, QStringLiteral("house"), QStringLiteral("The house is red."),
                                        std::move(earlier), savedWord, QStringLiteral("en"), QStringLiteral("ko")));
  }

  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  test::ApiServer api;
  // Declared last because it is built from the network, the reachability and the double's address,
  // which must exist before it and outlive it.
  ReadingService service{network, reachability, api.url()};
};

TEST_F(ReadingServiceTest, PostsTheBodyAsJsonAndDecodesTheReply) {
  const auto reply = ask(service, QStringLiteral("How can I remember it?"), true,
                         {answered(QStringLiteral("Is it a noun?"), QStringLiteral("Yes."))});
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value().kind, QStringLiteral("memory"));
  EXPECT_EQ(reply.value().terms, (QStringList{QStringLiteral("house"), QStringLiteral("home")}));
  EXPECT_EQ(reply.value().version, QStringLiteral("ask-2"));
  const auto requests = api.http().requests();
  // Exactly one request: the service neither repeats the question nor sends anything ahead of it.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/ask");
  const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object();
  // Compares what arrived at the server with the builder's own output, so this covers the sending.
  // What the builder puts in is settled by the AskBody tests.
  EXPECT_EQ(sent, ReadingService::askBody(QStringLiteral("How can I remember it?"), QStringLiteral("house"),
                                          QStringLiteral("The house is red."),
                                          {answered(QStringLiteral("Is it a noun?"), QStringLiteral("Yes."))}, true,
                                          QStringLiteral("en"), QStringLiteral("ko")));
}

TEST_F(ReadingServiceTest, OptionalMembersMayBeAbsent) {
  // Registers a reply with nothing but the answer, the one member the service insists on.
  api.ask(QStringLiteral("Bare"), QJsonObject{{QStringLiteral("answer"), QStringLiteral("Just this.")}});
  const auto reply = ask(service, QStringLiteral("Bare"), false);
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value().answer, QStringLiteral("Just this."));
  // Absent members stay unset instead of turning into empty values, so a caller can tell the two
  // apart.
  EXPECT_FALSE(reply.value().kind);
  EXPECT_FALSE(reply.value().terms);
  EXPECT_FALSE(reply.value().version);
}

TEST_F(ReadingServiceTest, FailuresComeBackAsReadingFailures) {
  test::HttpServer::Fault busy;
  busy.status = 429;
  busy.body = R"({"code":"busy"})";
  // A queued fault is used up by the next request, so each one is set just before the question it
  // should hit.
  api.failNext(busy);
  EXPECT_EQ(ask(service, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Busy);

  test::HttpServer::Fault broken;
  broken.status = 500;
  api.failNext(broken);
  EXPECT_EQ(ask(service, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Server);

  test::HttpServer::Fault malformed;
  malformed.malformed = true;
  api.failNext(malformed);
  EXPECT_EQ(ask(service, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Server);

  // This reply arrives without its answer, which counts as a failure to decode and so as Server.
  EXPECT_EQ(ask(service, QStringLiteral("Reply without an answer")).error().kind(), ReadingFailure::Case::Server);

  // Nothing listens at this address, so the connection fails. As the fake still reports a
  // connection, the case is Server, not Offline.
  ReadingService nowhere(network, reachability, api.closedUrl());
  EXPECT_EQ(ask(nowhere, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Server);
}

TEST_F(ReadingServiceTest, AFailedTransferWithoutAConnectionIsOffline) {
  // The same unreachable address as in the test before, but now without a connection, which turns
  // the case into Offline.
  reachability.setOnline(false);
  ReadingService nowhere(network, reachability, api.closedUrl());
  EXPECT_EQ(ask(nowhere, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Offline);
  reachability.setOnline(true);
  // Back online, the same kind of question goes through on the fixture's own service, so the
  // earlier failure leaves nothing behind.
  const auto reply = ask(service, QStringLiteral("Why?"));
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(reply.value().answer, QStringLiteral("About house: Why?"));
}

TEST_F(ReadingServiceTest, AnAnswerThatNeverComesTimesOut) {
  // Both limits, 200 ms idle and 400 ms overall, lie well below the 1000 ms the double waits, so
  // the service gives up first. The short limits also keep the test quick.
  ReadingService impatient(
      network, reachability, api.url(),
      ReadingService::Limits{.askIdle = std::chrono::milliseconds(200), .ask = std::chrono::milliseconds(400)});
  test::HttpServer::Fault slow;
  slow.delayMs = 1000;
  api.failNext(slow);
  EXPECT_EQ(ask(impatient, QStringLiteral("Why?")).error().kind(), ReadingFailure::Case::Server);
}

}  // namespace
}  // namespace dravin
