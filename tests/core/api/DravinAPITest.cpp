/*
 * Checks the parts of DravinAPI that work without a network: turning a reply into a value or an
 * error, wording errors for the learner, choosing the server addresses and moving a request to the
 * second host. A status and body go through decode, which judges the status first and parses the
 * type only for a success. The address tests pass strings directly, except one that sets
 * environment variables and has to remove them again because the process shares them.
 */
#include "core/api/DravinAPI.h"

#include <gtest/gtest.h>

#include "core/api/DictionaryEntry.h"
#include "platform/config/AppConfig.h"

namespace dravin {
namespace {

// Any JSON object decodes; used to test the status rules apart from a type.
struct AnyObject {
  QJsonObject object;
  // The shape decode expects of a type: return the value, or write the reason to `why` and return
  // nothing.
  static std::optional<AnyObject> fromJson(const QJsonDocument& document, QString& why) {
    if (!document.isObject()) {
      why = QStringLiteral("not an object");
      return std::nullopt;
    }
    return AnyObject{document.object()};
  }
};

// Takes the status first, as the tables do, while APIReply holds the body first. No status stands
// for a reply without an HTTP one.
APIReply reply(std::optional<int> status, const QByteArray& body) { return APIReply{body, status}; }

// The rows 199, 200, 299 and 300 pin both ends of the accepted range. Outside it even a decodable
// body is an error, and a code is taken over only if it is a string in a JSON object: 42 and null
// give none. A missing status is reported as -1.
TEST(DravinAPI, DecodesOnlyTwoHundredsAndNamesTheServersCode) {
  const QByteArray ok = R"({"value":1})";
  const struct {
    std::optional<int> status;
    QByteArray body;
    std::optional<DictionaryError> error;  // nothing: decoded
  } cases[] = {
      {200, ok, std::nullopt},
      {299, ok, std::nullopt},
      {201, R"({"value":1,"extra":[true]})", std::nullopt},
      {199, ok, DictionaryError::badResponse(199)},
      {300, ok, DictionaryError::badResponse(300)},
      {404, ok, DictionaryError::badResponse(404)},
      {500, R"({"code":"too_short","message":"x"})", DictionaryError::badResponse(500, QStringLiteral("too_short"))},
      {500, R"({"code":42})", DictionaryError::badResponse(500)},
      {500, R"({"code":null})", DictionaryError::badResponse(500)},
      {500, R"({"error":"x"})", DictionaryError::badResponse(500)},
      {500, "<html><body>Internal Server Error</body></html>", DictionaryError::badResponse(500)},
      {500, R"(["code"])", DictionaryError::badResponse(500)},
      {std::nullopt, ok, DictionaryError::badResponse(-1)},
  };
  for (const auto& c : cases) {
    const auto decoded = DravinAPI::decode<AnyObject>(reply(c.status, c.body));
    if (!c.error) {
      EXPECT_TRUE(decoded.ok()) << c.status.value_or(-1);
      continue;
    }
    ASSERT_TRUE(decoded.failed()) << c.status.value_or(-1);
    EXPECT_EQ(decoded.error(), *c.error) << c.status.value_or(-1) << " " << c.body.toStdString();
  }
}

// The three bodies fail at different points: the empty one despite its 204, "not json" in the
// parser, and "[1,2]" in the type, since it is valid JSON but no object.
TEST(DravinAPI, ASuccessThatIsNotTheTypeIsADecodingFailure) {
  for (const QByteArray& body : {QByteArray(), QByteArray("not json"), QByteArray("[1,2]")}) {
    const auto decoded = DravinAPI::decode<AnyObject>(reply(body.isEmpty() ? 204 : 200, body));
    ASSERT_TRUE(decoded.failed()) << body.toStdString();
    EXPECT_EQ(decoded.error().kind(), DictionaryError::Case::Decoding);
    EXPECT_FALSE(decoded.error().reason().isEmpty());
  }
  // A valid object is not enough for a real type: this entry lacks required members.
  const auto entry = DravinAPI::decode<DictionaryEntry>(reply(200, R"({"lemma":"a"})"));
  ASSERT_TRUE(entry.failed());
  EXPECT_EQ(entry.error().kind(), DictionaryError::Case::Decoding);
}

TEST(DravinAPI, ServerErrorCodeIsAStringCodeOrNothing) {
  EXPECT_EQ(DravinAPI::serverErrorCode(R"({"code":"busy"})"), QStringLiteral("busy"));
  // An empty code is still a code and must stay distinct from having none.
  EXPECT_EQ(DravinAPI::serverErrorCode(R"({"code":""})"), QString(""));
  for (const QByteArray& body : {QByteArray(), QByteArray("<h1>oops</h1>"), QByteArray(R"({"code":1})"),
                                 QByteArray(R"({"code":{}})"), QByteArray(R"("code")")}) {
    EXPECT_FALSE(DravinAPI::serverErrorCode(body)) << body.toStdString();
  }
}

// The status appears in the text, but the server's code and the decoding reason do not: "busy" and
// "x" are left out.
TEST(DravinAPI, DescriptionsAreTheLearnersLines) {
  EXPECT_EQ(DictionaryError::badResponse(503, QStringLiteral("busy")).errorDescription(),
            QString::fromUtf8("사전 서버 오류 (503)"));
  EXPECT_EQ(DictionaryError::badResponse(-1).errorDescription(), QString::fromUtf8("사전 서버 오류 (-1)"));
  EXPECT_EQ(DictionaryError::decoding(QStringLiteral("x")).errorDescription(), QString::fromUtf8("사전 응답을 읽지 못했어요."));
  EXPECT_EQ(DictionaryError::offline().errorDescription(), QString::fromUtf8("네트워크에 연결되어 있지 않아요."));
}

TEST(DravinAPI, BaseAddressFallsBackToTheDevelopmentServer) {
  const QUrl development(QStringLiteral("http://127.0.0.1:8787"));
  EXPECT_EQ(DravinAPI::developmentURL(), development);
  EXPECT_EQ(DravinAPI::baseURLFrom(QString()), development);
  // A space is not allowed in a host, so this URL is invalid and is treated like an unset one.
  EXPECT_EQ(DravinAPI::baseURLFrom(QStringLiteral("http://exa mple.com")), development);
  EXPECT_EQ(DravinAPI::baseURLFrom(QStringLiteral("https://api.example.com")), QUrl("https://api.example.com"));

  // Exactly one slash joins the parts whether or not the base ends in one, and the base path is
  // kept. QUrl::resolved would instead drop "api" from the last address.
  EXPECT_EQ(DravinAPI::appending(development, "v1/define"), QUrl("http://127.0.0.1:8787/v1/define"));
  EXPECT_EQ(DravinAPI::appending(QUrl("https://h.example/api/"), "v1/ask"), QUrl("https://h.example/api/v1/ask"));
  EXPECT_EQ(DravinAPI::appending(QUrl("https://h.example/api"), "v1/ask"), QUrl("https://h.example/api/v1/ask"));

  // Unlike the base address, the fallback has no default: unset or not https means an empty URL,
  // hence no second host.
  EXPECT_TRUE(DravinAPI::fallbackURLFrom(QString()).isEmpty());
  EXPECT_TRUE(DravinAPI::fallbackURLFrom(QStringLiteral("http://second.example")).isEmpty());
  EXPECT_EQ(DravinAPI::fallbackURLFrom(QStringLiteral("https://second.example")), QUrl("https://second.example"));
}

TEST(DravinAPI, TheConfiguredAddressesAreTheConfigurationsWhenAskedFor) {
  // Nothing is kept between askings: a process that asks again (a test
  // after another one) gets the configuration as it is then.
  for (const char* port : {"9001", "9002"}) {
    qputenv(AppConfig::kAPIBaseURL, QByteArray("http://127.0.0.1:") + port);
    qputenv(AppConfig::kAPIFallbackURL, QByteArray("https://second.example:") + port);
    const APIAddresses addresses = APIAddresses::configured();
    EXPECT_EQ(addresses.base, QUrl(QStringLiteral("http://127.0.0.1:") + QLatin1String(port)));
    EXPECT_EQ(addresses.fallback, QUrl(QStringLiteral("https://second.example:") + QLatin1String(port)));
  }
  qputenv(AppConfig::kAPIBaseURL, "");
  qputenv(AppConfig::kAPIFallbackURL, "http://not-https.example");
  EXPECT_EQ(APIAddresses::configured().base, DravinAPI::developmentURL());
  EXPECT_TRUE(APIAddresses::configured().fallback.isEmpty());
  // Later tests in this process would otherwise read the values set here.
  qunsetenv(AppConfig::kAPIBaseURL);
  qunsetenv(AppConfig::kAPIFallbackURL);
}

// The port, path, query, headers, body and both time limits move along. The 8443 stays although
// the fallback address names no port.
TEST(DravinAPI, FallbackRequestChangesOnlyTheHost) {
  const QUrl fallback(QStringLiteral("https://second.example"));
  QNetworkRequest request(QUrl(QStringLiteral("https://api.example:8443/v1/define?x=1")));
  request.setRawHeader("Content-Type", "application/json");
  request.setTransferTimeout(12000);
  const APIRequest original{request, "POST", R"({"word":"a"})", std::chrono::milliseconds(60000)};

  const auto moved = DravinAPI::onFallbackHost(original, fallback);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->request.url(), QUrl("https://second.example:8443/v1/define?x=1"));
  EXPECT_EQ(moved->method, QByteArray("POST"));
  EXPECT_EQ(moved->body, original.body);
  EXPECT_EQ(moved->timeout, original.timeout);
  EXPECT_EQ(moved->request.rawHeader("Content-Type"), QByteArray("application/json"));
  EXPECT_EQ(moved->request.transferTimeout(), 12000);

  // Works on a copy with just the URL changed, so the original serves all the cases below.
  const auto on = [&](const QString& url, const QUrl& to) {
    APIRequest r = original;
    r.request.setUrl(QUrl(url));
    return DravinAPI::onFallbackHost(r, to);
  };
  // No request results for plain http, for a scheme that merely begins like https, for one already
  // on the fallback host, where moving would change nothing, or for an empty URL.
  EXPECT_FALSE(on(QStringLiteral("http://api.example/v1/define"), fallback));
  EXPECT_FALSE(on(QStringLiteral("HTTPS-like://api.example/v1/define"), fallback));
  EXPECT_FALSE(on(QStringLiteral("https://second.example/v1/define"), fallback));
  EXPECT_FALSE(on(QString(), fallback));
  EXPECT_FALSE(on(QStringLiteral("https://api.example/v1/define"), QUrl()));  // no second deployment
}

}  // namespace
}  // namespace dravin
