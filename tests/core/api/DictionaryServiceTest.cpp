/*
 * Runs DictionaryService and the DravinAPI transport beneath it against HTTP servers inside the
 * test process. A test routes the service's hosts to a server, sets a fault for the next request
 * if it needs one, waits for the result, and then compares both the result and the requests the
 * server saw. Together the tests fix when a request is repeated, which failures become dictionary
 * errors and which stay transport errors, how large a reply may be and where a redirect may lead.
 * Faults and routes must be in place before the call that is to meet them.
 */
#include "core/api/DictionaryService.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/ApiServer.h"
#include "support/LoopbackNetwork.h"
#include "support/Wait.h"

namespace dravin {
namespace {

// The connection ends without a reply, which the client sees as RemoteHostClosedError. Unlike an
// error status this is a transport failure, so it is the fault to use for testing retries.
test::HttpServer::Fault dropped() {
  test::HttpServer::Fault f;
  f.drop = true;
  return f;
}

test::HttpServer::Fault malformed() {
  test::HttpServer::Fault f;
  f.malformed = true;
  return f;
}

// The delay has to be well above the time limit under test: 1500 ms against 150 ms below.
test::HttpServer::Fault delayed(int ms) {
  test::HttpServer::Fault f;
  f.delayMs = ms;
  return f;
}

test::HttpServer::Fault failing(int status, std::string body) {
  test::HttpServer::Fault f;
  f.status = status;
  f.body = std::move(body);
  return f;
}

// The .test domain is reserved and never resolves publicly, so these names work only through the
// routes the fixture sets.
const QString kBaseHost = QStringLiteral("api.dravin.test");
const QString kFallbackHost = QStringLiteral("fallback.dravin.test");

// GoogleTest builds a new fixture for each test, so request counts start at zero and routes and
// pending faults do not carry over. Services are made inside the test bodies and so are gone
// before the network and reachability objects they were given.
class DictionaryServiceTest : public ::testing::Test {
 protected:
  // A service on the https base host, which lands where `base` says, with
  // the second deployment on the fallback host, which lands at `fallback`.
  DictionaryService serviceOn(const QUrl& base, const QUrl& fallback) {
    network.route(kBaseHost, base);
    network.route(kFallbackHost, fallback);
    // The service is built straight into the caller's variable, with no copy or move on the way.
    return DictionaryService(network, reachability,
                             APIAddresses(QUrl(QStringLiteral("https://") + kBaseHost),
                                          QUrl(QStringLiteral("https://") + kFallbackHost)));
  }

  static APIResult<DictionaryEntry> define(DictionaryService& service, const char* word, const char* source = "en",
                                           const char* target = "ko") {
    // Blocks until the reply or the failure is there, so a test can look at the server's record
    // right after this returns.
    return test::waitFor(service.define(QString::fromUtf8(word), QLatin1String(source), QLatin1String(target)));
  }

  FakeNetworkReachability reachability{true};
  test::ApiServer server;
  // Made after the server and so gone before it: its kept-alive connections
  // close first and the server stops at once.
  test::LoopbackNetwork network;
};

TEST_F(DictionaryServiceTest, PostsTheWordAndDecodesTheEntry) {
  // The fallback leads to a closed address, so a good result must have come from the base host.
  DictionaryService service = serviceOn(server.url(), server.closedUrl());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().lemma, QStringLiteral("apple"));
  EXPECT_EQ(result.value().meaning, QString::fromUtf8("사과"));
  EXPECT_EQ(result.value().forms, QStringList{"apples"});
  EXPECT_EQ(result.value().collocations, (QStringList{"apple pie", "apple tree"}));

  const auto requests = server.http().requests();
  // Stops the test if there is no request, since the first one is indexed below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/define");
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object();
  // Comparing parsed objects leaves member order and spacing free, but an additional member would
  // fail.
  EXPECT_EQ(body, (QJsonObject{{"word", "apple"}, {"source", "en"}, {"target", "ko"}}));
  EXPECT_EQ(requests[0].headers.count("Authorization"), 0u);
}

TEST_F(DictionaryServiceTest, RepliesDecodeAsTheyComeOrFailAsDecoding) {
  DictionaryService service = serviceOn(server.url(), server.closedUrl());

  const auto haus = define(service, "Haus", "de", "en");  // an extra member, lists of unequal length
  ASSERT_TRUE(haus.ok());
  EXPECT_EQ(haus.value().similarNuances->size(), 3);
  EXPECT_EQ(haus.value().gender, QStringLiteral("das"));

  const auto xue = define(service, "學", "zh-Hant", "en");  // null forms, empty meaning
  ASSERT_TRUE(xue.ok());
  // A null list of forms counts as absent, and an empty meaning is accepted: a required text has
  // to be there but may be empty.
  EXPECT_FALSE(xue.value().forms);
  EXPECT_TRUE(xue.value().meaning.isEmpty());

  // Here a required member is missing or null, so the reply fails as a whole instead of giving a
  // partly filled entry.
  for (const auto& [word, source] : {std::pair{"run", "en"}, std::pair{"casa", "es"}}) {  // no synonyms; null lemma
    const auto broken = define(service, word, source, "ko");
    ASSERT_TRUE(broken.failed()) << word;
    ASSERT_TRUE(broken.error().dictionaryError()) << word;
    EXPECT_EQ(broken.error().dictionaryError()->kind(), DictionaryError::Case::Decoding) << word;
  }

  server.failNext(malformed());
  const auto malformed = define(service, "apple");
  ASSERT_TRUE(malformed.failed());
  EXPECT_EQ(malformed.error().dictionaryError()->kind(), DictionaryError::Case::Decoding);
}

TEST_F(DictionaryServiceTest, AnErrorStatusIsAnAnswerAndIsNotRetried) {
  // Both hosts lead to the same server, so its count would show a retry wherever it went.
  DictionaryService service = serviceOn(server.url(), server.url());
  server.failNext(failing(500, R"({"code":"busy"})"));
  const auto busy = define(service, "apple");
  ASSERT_TRUE(busy.failed());
  EXPECT_EQ(busy.error(), APIError(DictionaryError::badResponse(500, QStringLiteral("busy"))));
  EXPECT_EQ(server.requestCount(), 1u);

  // No fault is set this time: the 404 is the server's own reply to a word it does not know.
  const auto unknown = define(service, "qwxzv");
  ASSERT_TRUE(unknown.failed());
  EXPECT_EQ(unknown.error(), APIError(DictionaryError::badResponse(404, QStringLiteral("not_found"))));
}

// The count of one shows that the request is sent even when reachability says offline. That state
// is applied to the failure afterwards: it turns the dropped connection into the offline error and
// rules out the second attempt, which both hosts would have counted here.
TEST_F(DictionaryServiceTest, WithoutAConnectionThereIsOneAttemptAndNoWait) {
  DictionaryService service = serviceOn(server.url(), server.url());
  reachability.setOnline(false);
  server.failNext(dropped());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.failed());
  EXPECT_EQ(result.error(), APIError(DictionaryError::offline()));
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(DictionaryServiceTest, AnUnreachableHostIsTriedAgainOnTheFallbackHost) {
  DictionaryService service = serviceOn(server.closedUrl(), server.url());
  QElapsedTimer clock;
  // Started before the call, so the measured time covers the failed first attempt as well as the
  // wait.
  clock.start();
  const auto result = define(service, "apple");
  const qint64 elapsed = clock.elapsed();
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().lemma, QStringLiteral("apple"));
  EXPECT_GE(elapsed, 600);  // the retry waits 0.6 s first
  const auto requests = server.http().requests();
  ASSERT_EQ(requests.size(), 1u);  // only the fallback host was reached
  EXPECT_EQ(requests[0].path, "/v1/define");
  EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object().value("word").toString(),
            QStringLiteral("apple"));
}

// The two hosts fail in different ways, so the error tells which attempt it came from: the closed
// address cannot be connected to, while the second server accepts the request and then drops it.
// Its count of one also shows that no third attempt follows.
TEST_F(DictionaryServiceTest, TheSecondFailureIsTheOneReported) {
  test::ApiServer dropping;
  dropping.failNext(dropped());
  DictionaryService service = serviceOn(server.closedUrl(), dropping.url());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.failed());
  ASSERT_TRUE(result.error().transportError());
  EXPECT_EQ(result.error().transportError()->code, QNetworkReply::RemoteHostClosedError);
  EXPECT_EQ(dropping.requestCount(), 1u);
}

// A service made with a plain http address has no second host to move to, so the retry repeats the
// same URL: one dropped request and one answered make two.
TEST_F(DictionaryServiceTest, APlainHttpServerIsRetriedAtTheSameAddress) {
  DictionaryService service(network, reachability, server.url());  // the development server's form
  server.failNext(dropped());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(DictionaryServiceTest, TheApplicationsSessionWithItsIdleTimeOutServes) {
  // An ordinary manager is enough here because the server's own URL is used and no host needs
  // routing. It is declared before the service so that it outlives it.
  QNetworkAccessManager session;
  DictionaryService service(session, reachability, server.url(), DictionaryService::kSessionTimeout);
  const auto result = define(service, "apple");
  EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
  session.clearConnectionCache();  // lets the server stop at once
}

// Two separate limits are tested, and both must report a time-out although reachability says
// offline, where another transport failure would become the offline error.
TEST_F(DictionaryServiceTest, ATimeOutIsATimeOutEvenWithoutAConnection) {
  reachability.setOnline(false);
  server.failNext(delayed(1500));
  QNetworkRequest idle(server.url(QStringLiteral("v1/define")));
  // This limit is Qt's: it runs out when no bytes move for 150 ms. The zero in the request below
  // leaves it as the one limit that can end the transfer.
  idle.setTransferTimeout(150);
  const auto stalled = test::waitFor(DravinAPI::send({idle, "POST", "{}", std::chrono::milliseconds(0)},
                                                      network, reachability, QUrl()));
  ASSERT_TRUE(stalled.failed());
  ASSERT_TRUE(stalled.error().transportError());
  EXPECT_EQ(stalled.error().transportError()->code, QNetworkReply::TimeoutError);

  server.failNext(delayed(1500));
  const QNetworkRequest whole(server.url(QStringLiteral("v1/define")));
  // Now the URL request has no transfer limit, and the 150 ms in the APIRequest bounds the whole
  // exchange.
  const auto late = test::waitFor(DravinAPI::send({whole, "POST", "{}", std::chrono::milliseconds(150)},
                                                   network, reachability, QUrl()));
  ASSERT_TRUE(late.failed());
  ASSERT_TRUE(late.error().transportError());
  EXPECT_EQ(late.error().transportError()->code, QNetworkReply::TimeoutError);
}

// At this level a 503 is a success carrying a status and a body. Turning it into an error is left
// to the decoding step, so the body must come through untouched.
TEST_F(DictionaryServiceTest, SendReturnsEveryStatusAsItCame) {
  server.failNext(failing(503, R"({"code":"maintenance"})"));
  QNetworkRequest request(server.url(QStringLiteral("v1/define")));
  const auto sent = test::waitFor(DravinAPI::send({request, "POST", "{}", std::chrono::milliseconds(0)},
                                                   network, reachability, QUrl()));
  ASSERT_TRUE(sent.ok());
  EXPECT_EQ(sent.value().httpStatus, 503);
  EXPECT_EQ(sent.value().data, QByteArray(R"({"code":"maintenance"})"));
}

// A valid entry for "apple" whose compact JSON is exactly `bytes` long.
QJsonObject appleOfSize(qsizetype bytes) {
  QJsonObject entry{{"lemma", "apple"}, {"pos", "n."},      {"meaning", "사과"},
                    {"example", "An apple."}, {"synonyms", QJsonArray{}}, {"wordFamily", QJsonArray{}},
                    {"padding", ""}};
  // Measures the entry with empty padding, then makes up the difference with letters that take one
  // byte each. If the base were 150 bytes, asking for 1000 would add 850. The size asked for must
  // not be below the base, as padding cannot shorten the entry.
  const qsizetype base = QJsonDocument(entry).toJson(QJsonDocument::Compact).size();
  entry.insert(QStringLiteral("padding"), QString(bytes - base, QLatin1Char('x')));
  return entry;
}

// The limit is inclusive: 1048576 bytes are read and one more is refused. The refusal counts as a
// decoding failure, not a transport failure, which is why no retry follows and two calls make two
// requests.
TEST_F(DictionaryServiceTest, AReplyOverTheLimitIsRefusedBeforeItIsDecoded) {
  DictionaryService service(network, reachability, server.url());
  ASSERT_EQ(DictionaryService::kReplyLimit, 1024 * 1024);

  server.define(QStringLiteral("apple"), QStringLiteral("en"), QStringLiteral("ko"), appleOfSize(DictionaryService::kReplyLimit));
  const auto atTheLimit = define(service, "apple");
  EXPECT_TRUE(atTheLimit.ok()) << "a reply of exactly the limit is read";

  server.define(QStringLiteral("apple"), QStringLiteral("en"), QStringLiteral("ko"),
                appleOfSize(DictionaryService::kReplyLimit + 1));
  const auto over = define(service, "apple");
  ASSERT_TRUE(over.failed());
  ASSERT_TRUE(over.error().dictionaryError());
  EXPECT_EQ(over.error().dictionaryError()->kind(), DictionaryError::Case::Decoding);
  EXPECT_EQ(server.requestCount(), 2u) << "a refused reply is not asked for again";

  // An error status with an oversized body is that status, without a code read from it.
  server.failNext(failing(500, R"({"code":"busy","padding":")" + std::string(2 * 1024 * 1024, 'x') + R"("})"));
  const auto busy = define(service, "apple");
  ASSERT_TRUE(busy.failed());
  EXPECT_EQ(busy.error(), APIError(DictionaryError::badResponse(500)));
}

TEST_F(DictionaryServiceTest, AStreamedReplyWithoutALengthIsStoppedAtTheLimit) {
  // Declared before the server, whose thread reads them until it stops.
  std::atomic<int> chunksSent{0};
  // Spaces are legal before a JSON value, so nothing in the content itself is wrong while the
  // stream is running.
  const std::string chunk(64 * 1024, ' ');
  test::HttpServer streaming;
  // A chunked reply announces no length, so the limit has to be applied while bytes arrive. The
  // provider runs after this handler has returned, and therefore uses only variables of the test
  // body, not the request or response.
  streaming.raw().Post("/v1/define", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
      // 64 MiB at most, in 64 KiB chunks: far past the limit, and a bound should the client read on.
      if (chunksSent >= 1024) {
        sink.done();
        return true;
      }
      ++chunksSent;
      // Writing fails once the client has closed the connection, and returning that result ends
      // the stream.
      return sink.write(chunk.data(), chunk.size());
    });
  });
  DictionaryService service(network, reachability, streaming.url());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.failed());
  ASSERT_TRUE(result.error().dictionaryError());
  EXPECT_EQ(result.error().dictionaryError()->kind(), DictionaryError::Case::Decoding);
  // Reading all the spaces would also end in a decoding error, so this count is what proves the
  // early stop. The limit equals 16 chunks; the wide margin leaves room for data already in socket
  // buffers.
  EXPECT_LT(chunksSent.load(), 1024) << "the transfer stopped before the server's end";
  // The streaming server is destroyed before the fixture's network, so the connections are closed
  // here by hand.
  network.clearConnectionCache();
}

// A server whose "v1/define" answers `status` with a Location header.
struct Redirecting {
  // The location is worked out anew for each request and receives this object, so it can depend on
  // the server's state. The handler keeps a pointer to this object, which therefore must stay
  // where it was built; the atomic member already rules out copying and moving.
  explicit Redirecting(int status, std::function<std::string(const Redirecting&)> location) {
    http.raw().Post("/v1/define", [this, status, location](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.status = status;
      res.set_header("Location", location(*this));
    });
  }
  test::HttpServer http;
  // Raised on the server's thread and read by the test, hence atomic.
  std::atomic<int> hits{0};
};

// HTTP requires 307 and 308 to keep the method and body, so the target must see the same POST. The
// two servers differ in port, which does not count as another host.
TEST_F(DictionaryServiceTest, ARedirectOnTheSameHostIsFollowedWithItsMethodAndBody) {
  const QUrl target = server.url(QStringLiteral("v1/define"));
  for (int status : {307, 308}) {
    // The target server is shared by both rounds; without this the second round would find two
    // requests.
    server.http().clearRequests();
    Redirecting moved(status, [&](const Redirecting&) { return target.toString().toStdString(); });
    DictionaryService service(network, reachability, moved.http.url());
    const auto result = define(service, "apple");
    ASSERT_TRUE(result.ok()) << status << ": " << result.error().description().toStdString();
    EXPECT_EQ(result.value().lemma, QStringLiteral("apple"));
    const auto requests = server.http().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object().value("word").toString(),
              QStringLiteral("apple"));
    network.clearConnectionCache();  // lets the redirecting server stop at once
  }
}

// The relative location resolves to the same URL again. The first request and three followed
// redirects make four hits, and the fourth 307 is then reported as an ordinary error status.
TEST_F(DictionaryServiceTest, ARedirectLoopEndsAfterAFewRedirects) {
  Redirecting loop(307, [](const Redirecting&) { return std::string("/v1/define"); });
  DictionaryService service(network, reachability, loop.http.url());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.failed());
  EXPECT_EQ(result.error(), APIError(DictionaryError::badResponse(307)));
  EXPECT_EQ(loop.hits.load(), 1 + DravinAPI::kMaxRedirects);
  EXPECT_EQ(DravinAPI::kMaxRedirects, 3);
  network.clearConnectionCache();
}

// A refused redirect is itself the answer: its 302 is reported, it is not retried, and nothing
// arrives at the server it might have led to.
TEST_F(DictionaryServiceTest, ARedirectToAnotherHostOrSchemeIsNotFollowed) {
  struct Case {
    const char* name;
    QString location;
  };
  // The port is known only once the server runs, so the locations are put together here.
  const int port = server.url().port();
  const Case cases[] = {
      {"another host name for the same server", QStringLiteral("http://localhost:%1/v1/define").arg(port)},
      {"another address", server.closedUrl(QStringLiteral("v1/define")).toString()},
      {"another scheme", QStringLiteral("https://127.0.0.1:%1/v1/define").arg(port)},
  };
  for (const auto& c : cases) {
    server.http().clearRequests();
    Redirecting away(302, [&](const Redirecting&) { return c.location.toStdString(); });
    DictionaryService service(network, reachability, away.http.url());
    const auto result = define(service, "apple");
    ASSERT_TRUE(result.failed()) << c.name;
    EXPECT_EQ(result.error(), APIError(DictionaryError::badResponse(302))) << c.name;
    EXPECT_EQ(away.hits.load(), 1) << c.name;
    EXPECT_EQ(server.requestCount(), 0u) << c.name;
    network.clearConnectionCache();
  }
}

// Calls the rule directly, without a network. The scheme must stay the same and the whole host
// must equal the request's own or the fallback's; matching a prefix would let
// api.dravin.test.evil.test through. The port may change, as 8443 shows.
TEST(DravinAPIRedirects, StayWithTheSameSchemeAndTheServersHosts) {
  const QUrl from(QStringLiteral("https://api.dravin.test/v1/define"));
  const QUrl fallback(QStringLiteral("https://fallback.dravin.test"));
  struct Case {
    const char* to;
    bool followed;
  };
  const Case cases[] = {
      {"https://api.dravin.test/v2/define", true},
      {"https://api.dravin.test:8443/v1/define", true},
      {"https://fallback.dravin.test/v1/define", true},
      {"http://api.dravin.test/v1/define", false},
      {"http://fallback.dravin.test/v1/define", false},
      {"https://evil.test/v1/define", false},
      {"https://api.dravin.test.evil.test/v1/define", false},
      {"file:///etc/passwd", false},
      {"https:///v1/define", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DravinAPI::followsRedirect(from, QUrl(QString::fromLatin1(c.to)), fallback), c.followed) << c.to;
  }
  EXPECT_FALSE(DravinAPI::followsRedirect(from, QUrl(QStringLiteral("https://fallback.dravin.test/")), QUrl()))
      << "without a fallback host only the request's own";
}

}  // namespace
}  // namespace dravin
