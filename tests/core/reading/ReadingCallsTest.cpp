/*
 * Runs the reading service against a local test server and checks what comes back: finished
 * readings, previews, questions, builds, reflections, and the failure each kind of trouble turns
 * into. A test first sets up pages or faults on the server, then makes a call and waits for it,
 * and last looks at the result, the reported steps or the requests the server received. The
 * fixture holds the network manager, the reachability fake, the server and a service bound to
 * them. Faults have to be set before the call they are meant for. Tests about time use a second
 * service with much shorter limits.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingService.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/ApiServer.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using C = ReadingFailure::Case;
using namespace std::chrono_literals;

// The paragraphs are numbered from one, so no two are alike and lost or reordered text shows up in
// a comparison. The blank line between them is what later checks join with to get the same text
// back.
QString paragraphs(int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) {
    out << QStringLiteral("Paragraph %1 tells a small part of the story, in plain words a learner can follow.").arg(i);
  }
  return out.join(QStringLiteral("\n\n"));
}

// GoogleTest builds a new fixture for each test, so pages, faults and recorded requests do not
// carry over from one test to the next.
class ReadingCalls : public ::testing::Test {
 protected:
  ReadingCalls() {
    api.page(kArticle, test::ApiServer::Page{QStringLiteral("A small story"), QStringLiteral("article"), paragraphs(5),
                                              QStringLiteral("Example News"), QStringLiteral("https://example.org/cover.png")});
  }
  // Members are destroyed in reverse order, the server before the network manager. Clearing the
  // cache here closes connections that were kept open while the server still exists.
  void TearDown() override { network.clearConnectionCache(); }

  struct Made {
    Result<ReadReply, ReadingFailure> result;
    // Step numbers in the order they were reported, including those that came before a failure.
    std::vector<int> steps;
  };
  // Without a service of its own, a test uses the fixture's. The callback writes into the local
  // made, which works because waitFor returns only once the read has its result.
  Made read(const SourceRequest& request, ReadingService* on = nullptr) {
    Made made;
    ReadOptions options{QStringLiteral("B1"), false, QStringLiteral("en"), QStringLiteral("ko"), std::nullopt};
    made.result = test::waitFor((on ? *on : service).read(request, options, [&made](int step) { made.steps.push_back(step); }));
    return made;
  }
  Made readArticle(ReadingService* on = nullptr) { return read(SourceRequest::link(QUrl(kArticle)), on); }

  const QString kArticle = QStringLiteral("https://example.org/story");
  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  test::ApiServer api;
  // This member has to stay below network, reachability and api, since members are initialised in
  // the order of declaration and it uses all three. The limits are a few seconds, so a call that
  // hangs fails the test soon instead of blocking it.
  ReadingService service{network, reachability, api.url(),
                         ReadingService::Limits{.sessionIdle = 2s, .resource = 10s, .askIdle = 2s, .ask = 5s,
                                                .questionIdle = 2s, .question = 5s, .buildIdle = 2s, .build = 5s,
                                                .reflectIdle = 2s, .reflect = 5s}};
};

TEST_F(ReadingCalls, ALinkBecomesAReadingWithEveryPhaseInOrder) {
  const Made made = readArticle();
  ASSERT_TRUE(made.result.ok());
  // The whole list is compared, so a step that is skipped, repeated or out of order fails.
  EXPECT_EQ(made.steps, (std::vector<int>{0, 1, 2, 3, 4}));
  const ReadingPayloadValues& v = made.result.value().values;
  EXPECT_EQ(v.title, QStringLiteral("A small story"));
  EXPECT_EQ(v.kind, QStringLiteral("article"));
  EXPECT_EQ(v.origin, QStringLiteral("Example News"));
  EXPECT_EQ(v.level, QStringLiteral("B1"));
  ASSERT_EQ(v.sections.size(), 2);  // three paragraphs to a section
  EXPECT_EQ(v.sections[0].heading, QString());
  // The article has five paragraphs: three fill the first section and 5 - 3 = 2 are left for this
  // one.
  EXPECT_EQ(v.sections[1].paragraphs.size(), 2);
  // The article fits into one part, so no source text comes with it; the next test covers a page
  // that does not fit.
  EXPECT_FALSE(made.result.value().sourceText);

  const auto requests = api.http().requests();
  // One read makes exactly one request; the steps arrive within its answer and not through further
  // calls.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/read");
  EXPECT_EQ(requests[0].headers.find("Accept")->second, "application/x-ndjson");
}

TEST_F(ReadingCalls, ALongPageSendsItsWholeTextAndItsFirstPart) {
  // The text must be longer than one part, or there would be no source text to compare.
  const QString text = paragraphs(400);
  api.page(QStringLiteral("https://example.org/long"), test::ApiServer::Page{QStringLiteral("Long"), QStringLiteral("article"), text});
  const Made made = read(SourceRequest::link(QUrl(QStringLiteral("https://example.org/long"))));
  ASSERT_TRUE(made.result.ok());
  EXPECT_EQ(made.result.value().sourceText, text);
  QStringList written;
  for (const auto& s : made.result.value().values.sections) written += s.paragraphs;
  // The expected text comes from the same splitting function the app uses, so the test holds
  // wherever the first cut falls.
  EXPECT_EQ(written.join(QStringLiteral("\n\n")), ReadingParts::parts(text).first());
}

TEST_F(ReadingCalls, TextsAndVideosAreMadeToo) {
  const Made text = read(SourceRequest::text(paragraphs(2), QStringLiteral("My notes")));
  ASSERT_TRUE(text.result.ok());
  EXPECT_EQ(text.result.value().values.kind, QStringLiteral("text"));
  EXPECT_EQ(text.result.value().values.title, QStringLiteral("My notes"));

  test::ApiServer::Page video{QStringLiteral("A talk"), QStringLiteral("video")};
  video.videoID = QStringLiteral("dQw4w9WgXcQ");
  video.captionsManual = true;
  // The first value runs 0, 2, 4 and so on up to 38, and each line has its own number, so
  // comparing the lists below notices a caption that is missing or moved.
  for (int i = 0; i < 20; ++i) video.captions << StoredCaption{i * 2.0, 2.0, QStringLiteral("Line %1 of the talk.").arg(i)};
  api.page(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), video);
  const Made made = read(SourceRequest::link(QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"))));
  ASSERT_TRUE(made.result.ok());
  const ReadingPayloadValues& v = made.result.value().values;
  EXPECT_EQ(v.kind, QStringLiteral("video"));
  EXPECT_EQ(v.videoID, QStringLiteral("dQw4w9WgXcQ"));
  EXPECT_TRUE(v.captionsManual);
  EXPECT_EQ(v.captions, video.captions);
}

TEST_F(ReadingCalls, RefusalsNameTheirCase) {
  // The page is registered without captions. Left unregistered, the address would give
  // Unreachable, like the unknown page below, and not NoTranscript.
  test::ApiServer::Page silent{QStringLiteral("Silent"), QStringLiteral("video")};
  silent.videoID = QStringLiteral("abc");
  api.page(QStringLiteral("https://www.youtube.com/watch?v=abc"), silent);
  struct Case {
    const char* name;
    SourceRequest request;
    C expected;
  };
  // Text of nothing but spaces is refused in the same way as text that is too short, not with a
  // case of its own.
  const std::vector<Case> cases = {
      {"not a web link", SourceRequest::link(QUrl(QStringLiteral("ftp://example.org/x"))), C::BadURL},
      {"no such page", SourceRequest::link(QUrl(QStringLiteral("https://example.org/none"))), C::Unreachable},
      {"a video without captions", SourceRequest::link(QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc"))),
       C::NoTranscript},
      {"a playlist", SourceRequest::link(QUrl(QStringLiteral("https://www.youtube.com/playlist?list=PL1"))), C::NotOneVideo},
      {"too short", SourceRequest::text(QStringLiteral("Hi."), QStringLiteral("t")), C::TooShort},
      {"empty", SourceRequest::text(QStringLiteral("   "), QStringLiteral("t")), C::TooShort},
  };
  for (const Case& c : cases) {
    const Made made = read(c.request);
    // The error may be read only when there is one, so a call that succeeds unexpectedly stops the
    // test here.
    ASSERT_FALSE(made.result.ok()) << c.name;
    EXPECT_EQ(made.result.error().kind(), c.expected) << c.name;
  }
}

TEST_F(ReadingCalls, ABrokenStreamIsAFailure) {
  using Fault = test::ApiServer::ReadFault;
  struct Case {
    const char* name;
    Fault fault;
    C expected;
  };
  // Damage to the stream counts as a server failure, including a stream that ends without a
  // reading. A status of 429 and an error code sent by the server keep their own case. The limit
  // for a line is 1024 * 1024 = 1048576, so the oversized one is a single unit over.
  const std::vector<Case> cases = {
      {"a busy server", Fault{.status = 429, .code = QStringLiteral("busy")}, C::Busy},
      {"a server error", Fault{.status = 500}, C::Server},
      {"a stream cut after two lines", Fault{.cutAfterLines = 2}, C::Server},
      {"a malformed line", Fault{.malformedAtLine = 3}, C::Server},
      {"a line over a mebibyte", Fault{.oversizedLine = 1024 * 1024 + 1}, C::Server},
      {"no reading at the end", Fault{.noReading = true}, C::Server},
      {"the server giving up", Fault{.errorCode = QStringLiteral("unreachable")}, C::Unreachable},
  };
  for (const Case& c : cases) {
    // A fault is used up by one read, so it is set again for each case.
    api.failRead(c.fault);
    const Made made = readArticle();
    ASSERT_FALSE(made.result.ok()) << c.name;
    EXPECT_EQ(made.result.error().kind(), c.expected) << c.name;
  }
  // A line just within the limit is read past.
  api.failRead(Fault{.oversizedLine = 1024 * 1024 - 32});
  EXPECT_TRUE(readArticle().result.ok());
}

TEST_F(ReadingCalls, AStalledStreamTimesOutButASlowOneDoesNot) {
  // The idle limit of 300 ms is well below the 1000 ms pause before the third line, while the 5 s
  // limit is too long to be what ends the read.
  ReadingService impatient(network, reachability, api.url(), ReadingService::Limits{.sessionIdle = 300ms, .resource = 5s});
  api.failRead(test::ApiServer::ReadFault{.slowLine = 3, .slowMs = 1000});
  QElapsedTimer clock;
  clock.start();
  const Made stalled = readArticle(&impatient);
  ASSERT_FALSE(stalled.result.ok());
  EXPECT_EQ(stalled.result.error().kind(), C::Server);
  // Ending before 900 ms shows that the client gave up by itself, as the late line would not have
  // come before 1000 ms.
  EXPECT_LT(clock.elapsed(), 900);
  // The steps before the stall were seen.
  EXPECT_EQ(stalled.steps, (std::vector<int>{0, 1, 2}));

  // Lines 100 ms apart keep the stream alive past its idle limit as a whole.
  api.setChunkDelay(100);
  // Each gap of 100 ms is below the idle limit of 300 ms, and each line that arrives starts the
  // wait anew.
  EXPECT_TRUE(readArticle(&impatient).result.ok());
}

TEST_F(ReadingCalls, AFailedTransferWithoutAConnectionIsOffline) {
  reachability.setOnline(false);
  // Nothing answers at the closed address, so the transfer fails, and the reachability state set
  // above makes that failure Offline and not Server.
  ReadingService nowhere(network, reachability, api.closedUrl());
  const Made made = readArticle(&nowhere);
  ASSERT_FALSE(made.result.ok());
  EXPECT_EQ(made.result.error().kind(), C::Offline);
}

TEST_F(ReadingCalls, PreviewQuestionBuildAndReflect) {
  const auto preview = test::waitFor(service.preview(QUrl(kArticle), QStringLiteral("ko")));
  ASSERT_TRUE(preview.ok());
  EXPECT_EQ(preview.value().title, QStringLiteral("A small story"));
  EXPECT_EQ(preview.value().site, QStringLiteral("Example News"));
  EXPECT_EQ(preview.value().image, QStringLiteral("https://example.org/cover.png"));
  EXPECT_EQ(preview.value().kind, QStringLiteral("article"));
  EXPECT_EQ(test::waitFor(service.preview(QUrl(QStringLiteral("https://example.org/none")), QStringLiteral("ko")))
                .error()
                .kind(),
            C::Unreachable);

  const auto open = test::waitFor(service.question(QStringLiteral("Cats sleep a lot during the day."), true,
                                                    QStringLiteral("en"), QStringLiteral("ko")));
  ASSERT_TRUE(open.ok());
  // The test server quotes the first four words of the passage, which shows that the passage
  // reached it.
  EXPECT_EQ(open.value().question, QStringLiteral("What do you think of \"Cats sleep a lot\"?"));
  EXPECT_EQ(open.value().starter, QStringLiteral("I think"));

  const auto build = test::waitFor(service.build(QStringLiteral("The cat sleeps."), QStringLiteral("en"), QStringLiteral("ko")));
  ASSERT_TRUE(build.ok());
  // The prefix is the target language, so this also checks that the language was sent.
  EXPECT_EQ(build.value().translation, QStringLiteral("[ko] The cat sleeps."));
  EXPECT_EQ(build.value().distractors.size(), 3);

  ReflectRequest answer{QStringLiteral("The section."), QStringLiteral("What was the main idea of this section?"),
                        QStringLiteral("It says that cats sleep most of the day and play at night."),
                        QStringLiteral("en"), QStringLiteral("ko"), true, false};
  const auto checked = test::waitFor(service.reflect(answer));
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(checked.value().grasp, Reflection::Grasp::Clear);
  EXPECT_EQ(checked.value().rating().level, QStringLiteral("B1"));

  // This sets the reply for one particular answer. Its grasp, "confused", does not make a valid
  // reflection, and a reply that cannot be used is reported as a server failure even though the
  // call itself went through.
  api.reflect(QStringLiteral("Nope."), QJsonObject{{QStringLiteral("grasp"), QStringLiteral("confused")},
                                                  {QStringLiteral("takeaway"), QStringLiteral("x")}});
  answer.answer = QStringLiteral("Nope.");
  EXPECT_EQ(test::waitFor(service.reflect(answer)).error().kind(), C::Server);

  for (const char* path : {"/v1/preview", "/v1/question", "/v1/build", "/v1/reflect"}) {
    bool seen = false;
    // The list also holds the requests of the calls above that failed, so the check is that a path
    // occurs, not how often.
    for (const auto& r : api.http().requests()) seen = seen || r.path == path;
    EXPECT_TRUE(seen) << path;
  }
}

TEST_F(ReadingCalls, CallsMeetTheirServersFailures) {
  test::HttpServer::Fault busy;
  busy.status = 429;
  // Three faults serve the three calls below, one for each. A call that tried again by itself
  // would use up more than one, and a later call would then succeed.
  api.failNext(busy, 3);
  EXPECT_EQ(test::waitFor(service.question(QStringLiteral("p"), false, QStringLiteral("en"), QStringLiteral("ko"))).error().kind(),
            C::Busy);
  EXPECT_EQ(test::waitFor(service.build(QStringLiteral("s"), QStringLiteral("en"), QStringLiteral("ko"))).error().kind(), C::Busy);
  EXPECT_EQ(test::waitFor(service.preview(QUrl(kArticle), QStringLiteral("ko"))).error().kind(), C::Busy);

  test::HttpServer::Fault slow;
  // The answer comes after 800 ms, later than both limits of the service below, 200 ms idle and
  // 400 ms in all, so the build ends as a server failure.
  slow.delayMs = 800;
  api.failNext(slow);
  ReadingService impatient(network, reachability, api.url(),
                           ReadingService::Limits{.buildIdle = 200ms, .build = 400ms});
  EXPECT_EQ(test::waitFor(impatient.build(QStringLiteral("s"), QStringLiteral("en"), QStringLiteral("ko"))).error().kind(),
            C::Server);
}

}  // namespace
}  // namespace dravin
