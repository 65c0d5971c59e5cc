#include "core/api/DictionaryService.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/ApiServer.h"
#include "support/LoopbackNetwork.h"

namespace dravin {
namespace {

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

const QString kBaseHost = QStringLiteral("api.dravin.test");
const QString kFallbackHost = QStringLiteral("fallback.dravin.test");

class DictionaryServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second deployment, read once per process: every test names the same one.
    qputenv("DravinAPIFallbackURL", "https://fallback.dravin.test");
  }

  // A service on the https base host, which lands where `base` says.
  DictionaryService serviceOn(const QUrl& base, const QUrl& fallback) {
    network.route(kBaseHost, base);
    network.route(kFallbackHost, fallback);
    return DictionaryService(network, reachability, QUrl(QStringLiteral("https://") + kBaseHost));
  }

  static APIResult<DictionaryEntry> define(DictionaryService& service, const char* word, const char* source = "en",
                                           const char* target = "ko") {
    return QCoro::waitFor(service.define(QString::fromUtf8(word), QLatin1String(source), QLatin1String(target)));
  }

  FakeNetworkReachability reachability{true};
  test::ApiServer server;
  // Made after the server and so gone before it: its kept-alive connections
  // close first and the server stops at once.
  test::LoopbackNetwork network;
};

TEST_F(DictionaryServiceTest, PostsTheWordAndDecodesTheEntry) {
  DictionaryService service = serviceOn(server.url(), server.closedUrl());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(result.value().lemma, QStringLiteral("apple"));
  EXPECT_EQ(result.value().meaning, QString::fromUtf8("사과"));
  EXPECT_EQ(result.value().forms, QStringList{"apples"});
  EXPECT_EQ(result.value().collocations, (QStringList{"apple pie", "apple tree"}));

  const auto requests = server.http().requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/define");
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object();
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
  EXPECT_FALSE(xue.value().forms);
  EXPECT_TRUE(xue.value().meaning.isEmpty());

  for (const auto& [word, source] : {std::pair{"run", "en"}, std::pair{"casa", "es"}}) {  // no synonyms; null lemma
    const auto broken = define(service, word, source, "ko");
    ASSERT_TRUE(broken.failed()) << word;
    ASSERT_TRUE(broken.error().dictionaryError()) << word;
    EXPECT_EQ(broken.error().dictionaryError()->kind(), DictionaryError::Case::decoding) << word;
  }

  server.failNext(malformed());
  const auto malformed = define(service, "apple");
  ASSERT_TRUE(malformed.failed());
  EXPECT_EQ(malformed.error().dictionaryError()->kind(), DictionaryError::Case::decoding);
}

TEST_F(DictionaryServiceTest, AnErrorStatusIsAnAnswerAndIsNotRetried) {
  DictionaryService service = serviceOn(server.url(), server.url());
  server.failNext(failing(500, R"({"code":"busy"})"));
  const auto busy = define(service, "apple");
  ASSERT_TRUE(busy.failed());
  EXPECT_EQ(busy.error(), APIError(DictionaryError::badResponse(500, QStringLiteral("busy"))));
  EXPECT_EQ(server.requestCount(), 1u);

  const auto unknown = define(service, "qwxzv");
  ASSERT_TRUE(unknown.failed());
  EXPECT_EQ(unknown.error(), APIError(DictionaryError::badResponse(404, QStringLiteral("not_found"))));
}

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

TEST_F(DictionaryServiceTest, APlainHttpServerIsRetriedAtTheSameAddress) {
  DictionaryService service(network, reachability, server.url());  // the development server's form
  server.failNext(dropped());
  const auto result = define(service, "apple");
  ASSERT_TRUE(result.ok()) << result.error().description().toStdString();
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(DictionaryServiceTest, TheApplicationsSessionWithItsIdleTimeOutServes) {
  QNetworkAccessManager session;
  DictionaryService service(session, reachability, server.url(), DictionaryService::kSessionTimeout);
  const auto result = define(service, "apple");
  EXPECT_TRUE(result.ok()) << result.error().description().toStdString();
  session.clearConnectionCache();  // lets the server stop at once
}

TEST_F(DictionaryServiceTest, ATimeOutIsATimeOutEvenWithoutAConnection) {
  reachability.setOnline(false);
  server.failNext(delayed(1500));
  QNetworkRequest idle(server.url(QStringLiteral("v1/define")));
  idle.setTransferTimeout(150);
  const auto stalled = QCoro::waitFor(DravinAPI::send({idle, "POST", "{}", std::chrono::milliseconds(0)},
                                                      network, reachability));
  ASSERT_TRUE(stalled.failed());
  ASSERT_TRUE(stalled.error().transportError());
  EXPECT_EQ(stalled.error().transportError()->code, QNetworkReply::TimeoutError);

  server.failNext(delayed(1500));
  const QNetworkRequest whole(server.url(QStringLiteral("v1/define")));
  const auto late = QCoro::waitFor(DravinAPI::send({whole, "POST", "{}", std::chrono::milliseconds(150)},
                                                   network, reachability));
  ASSERT_TRUE(late.failed());
  ASSERT_TRUE(late.error().transportError());
  EXPECT_EQ(late.error().transportError()->code, QNetworkReply::TimeoutError);
}

TEST_F(DictionaryServiceTest, SendReturnsEveryStatusAsItCame) {
  server.failNext(failing(503, R"({"code":"maintenance"})"));
  QNetworkRequest request(server.url(QStringLiteral("v1/define")));
  const auto sent = QCoro::waitFor(DravinAPI::send({request, "POST", "{}", std::chrono::milliseconds(0)},
                                                   network, reachability));
  ASSERT_TRUE(sent.ok());
  EXPECT_EQ(sent.value().httpStatus, 503);
  EXPECT_EQ(sent.value().data, QByteArray(R"({"code":"maintenance"})"));
}

}  // namespace
}  // namespace dravin
