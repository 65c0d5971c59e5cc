/*
 * Runs BackendClient against a backend double that takes HTTP requests and keeps its rows in
 * PostgreSQL. A test builds one or more Computers over the fixture's shared double and network
 * manager, and usually signs them in by trading a code for a session. It then makes table,
 * function or sign-out calls and compares the results with the requests, rows and tokens the
 * double saw. Faults are queued just before the call they should hit, and clock offsets are
 * changed after sign-in, so the order of steps within a test matters.
 */
#include "core/backend/BackendClient.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/backend/Pkce.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/BackendDouble.h"
#include "support/SignInBrowser.h"

namespace dravin {
namespace {

using Fault = test::HttpServer::Fault;

// Only the status and body are set. Fields such as skip and delayMs keep their defaults, so a test
// can change them afterwards, as the retry test does with skip.
Fault status(int code, std::string body = R"({"code":"PGRST301","message":"JWT expired"})") {
  Fault f;
  f.status = code;
  f.body = std::move(body);
  return f;
}

// Ids are sent in capitals, but the keyset test reads them back in lower case. A text comparison
// with an id from a reply must therefore not use this form.
QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The row's id and its owner are separate arguments, so a test can pair a new id with somebody
// else's account. No updated_at is sent; the backend stamps it.
QJsonObject captureRow(const QUuid& id, const QUuid& user, const QString& lemma) {
  return {{"id", upper(id)},       {"user_id", upper(user)},     {"lemma", lemma},
          {"raw_text", lemma},     {"captured_at", "2025-03-14T09:26:53.589Z"}};
}

// One computer's client of the double, signed in or not.
struct Computer {
  // Members are initialised in declaration order, whatever the order written here. The comma
  // expression stores the secret and then yields true, which gives the seeding a place between
  // sessionItem and client. The clock lambda holds `this`, so a Computer must stay where it was
  // built.
  Computer(test::BackendDouble& backend, QNetworkAccessManager& network, const FakeNetworkReachability& reachability,
           BackendClient::Limits limits = {}, std::optional<QByteArray> stored = std::nullopt)
      : seeded((sessionItem.setStored(std::move(stored)), true)),
        client(BackendSettings{backend.url(), backend.anonKey()}, network, reachability, sessionItem,
               [this] { return QDateTime::currentDateTimeUtc().addSecs(clockOffset); }, limits) {}

  MemorySecretItem sessionItem{QString::fromLatin1(SessionStore::kAccount)};
  bool seeded;  // the item holds what the computer kept before the client reads it
  // Seconds added to the real time whenever the client asks for it, so a test can move the clock
  // of a client that already exists. It stands before client so that it is already zero when that
  // constructor runs.
  qint64 clockOffset = 0;
  BackendClient client;
};

// Members outlive the test body, so Computers made there are destroyed before the double and the
// network manager they refer to.
class BackendClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so trust() is not reached and the test body does not run. A
    // machine without PostgreSQL reports skipped tests instead of failures.
    if (!backend.error().isEmpty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << backend.error().toStdString();
    backend.trust();
  }

  // Signs `computer` in through the browser's road, as `user` when given.
  BackendSession signIn(Computer& computer, const std::optional<test::BackendDouble::User>& user = std::nullopt) {
    // Without a user the double is told nothing. The tests with two accounts therefore sign in the
    // default one first and name the other afterwards.
    if (user) backend.signInAs(*user);
    // The verifier stays here until the exchange; the address opened in the browser carries only
    // its challenge.
    const QString verifier = Pkce::makeVerifier();
    const QString back = test::followSignIn(
        network, computer.client.authorizeURL(QStringLiteral("apple"), QStringLiteral("dravin-mac://auth-callback"),
                                              QStringLiteral("name email"), Pkce::challenge(verifier)));
    const auto session = QCoro::waitFor(computer.client.exchangeCode(test::queryItem(back, QStringLiteral("code")), verifier));
    // ASSERT macros need a function returning void, so this is an EXPECT, and a failed sign-in
    // hands back an empty session. The conditional keeps error() from being called on a success.
    EXPECT_TRUE(session.ok()) << (session.ok() ? "" : session.error().description().toStdString());
    return session.ok() ? session.value() : BackendSession{};
  }

  // The paths of the requests since the last look, as "METHOD path".
  QStringList requests() {
    // Reading also clears the record. Tests call this once and drop the result to discard the
    // sign-in traffic, so that the next call lists only what the step under test sent.
    QStringList out;
    for (const auto& r : backend.http().requests()) out << QString::fromStdString(r.method + " " + r.path);
    backend.http().clearRequests();
    return out;
  }

  // No filter names an account here. What comes back depends on who the client is signed in as,
  // which the test with two accounts relies on.
  BackendResult<QJsonArray> selectAll(BackendClient& client, const QString& table) {
    return QCoro::waitFor(client.select(TableQuery(table)));
  }

  test::BackendDouble backend;
  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
};

TEST_F(BackendClientTest, ACodeIsTradedOnceAndOnlyWithItsVerifier) {
  Computer computer(backend, network, reachability);
  QSignalSpy events(&computer.client, &BackendClient::authStateChanged);
  const QString verifier = Pkce::makeVerifier();
  const QUrl address = computer.client.authorizeURL(QStringLiteral("apple"), QStringLiteral("dravin-mac://auth-callback"),
                                                    QStringLiteral("name email"), Pkce::challenge(verifier));
  // The fully encoded form is compared because the escapes matter: "://" must become %3A%2F%2F and
  // the space between the scopes %20.
  EXPECT_EQ(address.query(QUrl::FullyEncoded).toStdString(),
            "provider=apple&redirect_to=dravin-mac%3A%2F%2Fauth-callback&scopes=name%20email&code_challenge=" +
                Pkce::challenge(verifier).toStdString() + "&code_challenge_method=s256");

  // Another verifier than the challenge's: refused, and the code is spent.
  const QString first = test::queryItem(test::followSignIn(network, address), QStringLiteral("code"));
  // A freshly made verifier does not hash to the challenge in the address, so the backend answers
  // 400.
  const auto wrong = QCoro::waitFor(computer.client.exchangeCode(first, Pkce::makeVerifier()));
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().status, 400);
  // The right verifier comes too late: the failed attempt has already used up the code.
  EXPECT_FALSE(QCoro::waitFor(computer.client.exchangeCode(first, verifier)).ok());
  EXPECT_FALSE(computer.client.session());

  // The same address can be followed again, since the verifier behind its challenge has not
  // changed; only the code is new.
  const QString second = test::queryItem(test::followSignIn(network, address), QStringLiteral("code"));
  const auto session = QCoro::waitFor(computer.client.exchangeCode(second, verifier));
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session.value().user.email, QStringLiteral("learner@privaterelay.example"));
  EXPECT_EQ(computer.client.session(), session.value());
  // What was written to the secret item must parse back to an equal session, as the next start has
  // nothing else to go by.
  EXPECT_EQ(BackendSession::fromStored(*computer.sessionItem.stored()), session.value());
  // Three exchanges have run by now, and the two refused ones announced nothing.
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0][0].value<BackendClient::AuthEvent>(), BackendClient::AuthEvent::SignedIn);
  EXPECT_FALSE(QCoro::waitFor(computer.client.exchangeCode(second, verifier)).ok());  // spent
}

TEST_F(BackendClientTest, ARefreshRotatesTheTokensAndTheOldRefreshTokenIsRefused) {
  Computer computer(backend, network, reachability);
  const BackendSession first = signIn(computer);
  const auto refreshed = QCoro::waitFor(computer.client.refreshSession());
  ASSERT_TRUE(refreshed.ok());
  EXPECT_NE(refreshed.value().refreshToken, first.refreshToken);
  EXPECT_NE(refreshed.value().accessToken, first.accessToken);
  // The new pair has to replace the old one in the store too; otherwise a restart would come back
  // with a spent refresh token.
  EXPECT_EQ(BackendSession::fromStored(*computer.sessionItem.stored()), refreshed.value());

  // A process still holding the old pair: its refresh is refused, and that
  // session ends, here and in its store.
  Computer stale(backend, network, reachability, {}, first.toStored());
  // The stored pair alone makes this client signed in. That its refresh token is spent shows only
  // when it is used.
  ASSERT_TRUE(stale.client.session());
  QSignalSpy events(&stale.client, &BackendClient::authStateChanged);
  const auto refused = QCoro::waitFor(stale.client.refreshSession());
  ASSERT_FALSE(refused.ok());
  // A refused refresh ends the session, unlike a refused table call, which leaves it in place.
  EXPECT_EQ(refused.error().status, 400);
  EXPECT_FALSE(stale.client.session());
  EXPECT_FALSE(stale.sessionItem.stored());
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0][0].value<BackendClient::AuthEvent>(), BackendClient::AuthEvent::SignedOut);
  EXPECT_TRUE(selectAll(computer.client, QStringLiteral("words")).ok());  // the new pair is fine
}

TEST_F(BackendClientTest, AnExpiringTokenIsRefreshedBeforeTheCall) {
  Computer computer(backend, network, reachability);
  const BackendSession first = signIn(computer);
  requests();
  // Two hours on, for both clocks: the old token is refused by the backend.
  computer.clockOffset = 2 * 3600;
  // The client's clock makes it refresh ahead of the call, and the backend's clock makes the old
  // token worthless. Moving only one would leave half of the case untested.
  backend.setClockOffset(2 * 3600);
  ASSERT_TRUE(selectAll(computer.client, QStringLiteral("words")).ok());
  // The token request comes first and there is a single GET, so the refresh was not prompted by a
  // 401.
  EXPECT_EQ(requests(), (QStringList{"POST /auth/v1/token", "GET /rest/v1/words"}));
  EXPECT_NE(computer.client.session()->accessToken, first.accessToken);
}

TEST_F(BackendClientTest, A401RefreshesOnceAndRetriesOnce) {
  Computer computer(backend, network, reachability);
  signIn(computer);
  requests();

  // The fault hits only the next request. The first GET gets the 401, while the refresh and the
  // repeated GET are answered normally.
  backend.failNext(status(401));
  EXPECT_TRUE(selectAll(computer.client, QStringLiteral("words")).ok());
  EXPECT_EQ(requests(), (QStringList{"GET /rest/v1/words", "POST /auth/v1/token", "GET /rest/v1/words"}));

  // Refused again after the refresh: that answer stands, with no second refresh.
  Fault afterTheRefresh = status(401);
  // Skip lets one request pass. The plain 401 takes the first GET, this fault lets the token POST
  // through, and it then hits the repeated GET.
  afterTheRefresh.skip = 1;
  backend.failNext(status(401));
  backend.failNext(afterTheRefresh);
  const auto refused = selectAll(computer.client, QStringLiteral("words"));
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().status, 401);
  // The list matches the successful case above: one refresh and one retry, even though the retry
  // failed as well.
  EXPECT_EQ(requests(), (QStringList{"GET /rest/v1/words", "POST /auth/v1/token", "GET /rest/v1/words"}));
  EXPECT_TRUE(computer.client.session());  // a refused call is no refused session
}

TEST_F(BackendClientTest, CallsThatNeedARefreshTogetherShareOne) {
  Computer computer(backend, network, reachability);
  signIn(computer);
  requests();
  computer.clockOffset = 2 * 3600;
  backend.setClockOffset(2 * 3600);
  // All three calls are started before any is waited for, so each finds the token expired while
  // the shared refresh is still pending. Waiting for them one by one would let the first finish
  // its refresh, and the test would prove nothing.
  auto a = computer.client.select(TableQuery(QStringLiteral("words")));
  auto b = computer.client.select(TableQuery(QStringLiteral("captures")));
  auto c = computer.client.select(TableQuery(QStringLiteral("sentences")));
  EXPECT_TRUE(QCoro::waitFor(std::move(a)).ok());
  EXPECT_TRUE(QCoro::waitFor(std::move(b)).ok());
  EXPECT_TRUE(QCoro::waitFor(std::move(c)).ok());
  // Only the token requests are counted, because the order of the three GETs is not fixed. A
  // second refresh with the same token would be refused, since refreshing rotates it, and that
  // would end the session.
  EXPECT_EQ(requests().count(QStringLiteral("POST /auth/v1/token")), 1);
  EXPECT_TRUE(computer.client.session());
}

TEST_F(BackendClientTest, ARowOfAnotherAccountIsRefusedWith403) {
  Computer mine(backend, network, reachability);
  Computer theirs(backend, network, reachability);
  const BackendSession me = signIn(mine);
  const BackendSession them = signIn(theirs, backend.createUser(QStringLiteral("other@privaterelay.example")));
  const QUuid id = QUuid::createUuid();
  // The first field names the columns that decide whether a row already exists. The second keeps
  // an existing row instead of merging into it, and the third is set where a test reads the
  // written rows back.
  const BackendClient::Upsert byID{QStringLiteral("id"), false, false};
  ASSERT_TRUE(QCoro::waitFor(mine.client.upsert(QStringLiteral("captures"), {captureRow(id, me.user.id, "mine")}, byID)).ok());

  // Overwriting it, or writing a row in my name: refused.
  const auto overwrite = QCoro::waitFor(
      theirs.client.upsert(QStringLiteral("captures"), {captureRow(id, them.user.id, "theirs")}, byID));
  // The row carries the writer's own user id, but the id already belongs to a row of the other
  // account, so the merge is refused.
  ASSERT_FALSE(overwrite.ok());
  EXPECT_EQ(overwrite.error().status, 403);
  EXPECT_EQ(overwrite.error().code, QStringLiteral("42501"));
  const auto forged = QCoro::waitFor(theirs.client.upsert(
      QStringLiteral("captures"), {captureRow(QUuid::createUuid(), me.user.id, "forged")}, byID));
  ASSERT_FALSE(forged.ok());
  EXPECT_EQ(forged.error().status, 403);

  // Reading or deleting it: they see nothing and remove nothing.
  EXPECT_EQ(selectAll(theirs.client, QStringLiteral("captures")).value().size(), 0);
  EXPECT_TRUE(QCoro::waitFor(theirs.client.remove(TableQuery(QStringLiteral("captures")).where(Filter::eq("id", upper(id))))).ok());
  const auto kept = selectAll(mine.client, QStringLiteral("captures"));
  ASSERT_EQ(kept.value().size(), 1);
  EXPECT_EQ(kept.value()[0].toObject().value("lemma").toString(), QStringLiteral("mine"));

  // Signed out, the public key alone can neither read nor write.
  Computer nobody(backend, network, reachability);
  // Without a session the request is still answered by the backend, with 401, where a signed-in
  // stranger gets 403.
  const auto unread = selectAll(nobody.client, QStringLiteral("captures"));
  ASSERT_FALSE(unread.ok());
  EXPECT_EQ(unread.error().status, 401);
  const auto anonymous = QCoro::waitFor(
      nobody.client.upsert(QStringLiteral("captures"), {captureRow(QUuid::createUuid(), me.user.id, "x")}, byID));
  ASSERT_FALSE(anonymous.ok());
  EXPECT_EQ(anonymous.error().status, 401);
}

TEST_F(BackendClientTest, UpsertsMergeOrKeepAndTheServerStampsEachStatementOnce) {
  Computer computer(backend, network, reachability);
  const BackendSession me = signIn(computer);
  // Each row claims an updated_at in 1999, so a stamp the server took from the client would be
  // easy to recognise.
  const auto setting = [&](const QString& key, const QString& value) {
    return QJsonObject{{"user_id", upper(me.user.id)}, {"key", key}, {"value", value},
                       {"changed_at", "2025-03-14T09:26:53.589Z"}, {"updated_at", "1999-01-01T00:00:00Z"}};
  };
  const BackendClient::Upsert merge{QStringLiteral("user_id,key"), false, true};
  const auto stored = QCoro::waitFor(computer.client.upsert(
      QStringLiteral("account_settings"),
      {setting("language.learning", "fr-FR"), setting("language.meaning", "en"), setting("streak.goal", "3")}, merge));
  ASSERT_TRUE(stored.ok());
  ASSERT_EQ(stored.value().size(), 3);
  const QString stamp = stored.value()[0].toObject().value("updated_at").toString();
  EXPECT_FALSE(stamp.startsWith(QStringLiteral("1999")));  // the client's value is not taken
  // The three rows went in with one statement and must share one stamp.
  for (const auto& row : stored.value()) EXPECT_EQ(row.toObject().value("updated_at").toString(), stamp);

  ASSERT_TRUE(QCoro::waitFor(computer.client.upsert(QStringLiteral("account_settings"),
                                                    {setting("language.learning", "de-DE")}, merge))
                  .ok());
  // The same conflict columns as merge, but an existing row wins: "ko" must not replace "en".
  const BackendClient::Upsert keep{QStringLiteral("user_id,key"), true, false};
  ASSERT_TRUE(QCoro::waitFor(computer.client.upsert(QStringLiteral("account_settings"),
                                                    {setting("language.meaning", "ko")}, keep))
                  .ok());
  const auto rows = QCoro::waitFor(computer.client.select(
      TableQuery(QStringLiteral("account_settings")).order(QStringLiteral("key"))));
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows.value().size(), 3);
  // Sorting by key fixes the positions: language.learning is row 0, language.meaning row 1 and
  // streak.goal row 2.
  EXPECT_EQ(rows.value()[0].toObject().value("value").toString(), QStringLiteral("de-DE"));  // merged
  // Comparing as text follows time here, since both stamps have the same layout and offset.
  EXPECT_GT(rows.value()[0].toObject().value("updated_at").toString(), stamp);               // stamped again
  EXPECT_EQ(rows.value()[1].toObject().value("value").toString(), QStringLiteral("en"));     // kept
  // A kept row is not stamped again either, so an ignored write does not look like a change.
  EXPECT_EQ(rows.value()[1].toObject().value("updated_at").toString(), stamp);
}

TEST_F(BackendClientTest, KeysetPagesWalkTiedTimestampsInKeyOrder) {
  Computer computer(backend, network, reachability);
  const BackendSession me = signIn(computer);
  // With every row on one time, a cursor of time alone would lose rows: after the first page of
  // two, nothing is later than the stamp and the other three never appear. The id has to break the
  // tie.
  backend.tieTimestamps(QDateTime::fromString(QStringLiteral("2026-03-14T09:26:53.589Z"), Qt::ISODateWithMs));
  QStringList ids;
  for (int i = 0; i < 5; ++i) {
    const QUuid id = QUuid::createUuid();
    ids << id.toString(QUuid::WithoutBraces);
    // One statement each, all stamped with the same time.
    ASSERT_TRUE(QCoro::waitFor(computer.client.upsert(QStringLiteral("captures"),
                                                      {captureRow(id, me.user.id, QStringLiteral("w%1").arg(i))},
                                                      {QStringLiteral("id"), false, false}))
                    .ok());
  }
  // Lower-case ids of equal length sort as text in the same order as the database sorts them as
  // UUIDs.
  ids.sort();

  QStringList seen;
  QString cursor = QStringLiteral("1970-01-01T00:00:00.000Z");
  // The all-zero id sorts before every generated one and the time lies before every stamp, so the
  // first page starts at the beginning.
  QString key = QUuid().toString(QUuid::WithoutBraces);
  // Five rows in pages of two come as 2, 2 and 1, and the fourth page is empty and ends the walk.
  // The bound stops a cursor that fails to advance from looping forever.
  for (int page = 0; page < 5; ++page) {
    // The sort columns must be those of the cursor, in the same order; otherwise the last row of a
    // page would not mark where the next begins.
    const auto rows = QCoro::waitFor(computer.client.select(TableQuery(QStringLiteral("captures"))
                                                                .after(QStringLiteral("updated_at"), cursor,
                                                                       QStringLiteral("id"), key)
                                                                .order(QStringLiteral("updated_at"))
                                                                .order(QStringLiteral("id"))
                                                                .limit(2)));
    ASSERT_TRUE(rows.ok()) << rows.error().description().toStdString();
    if (rows.value().isEmpty()) break;
    for (const auto& row : rows.value()) seen << row.toObject().value("id").toString();
    const QJsonObject last = rows.value().last().toObject();
    cursor = last.value("updated_at").toString();  // "2026-03-14T09:26:53.589+00:00": a "+" inside
    key = last.value("id").toString();
  }
  // Comparing whole lists catches a skipped row, a repeated one and a wrong order alike.
  EXPECT_EQ(seen, ids);
}

TEST_F(BackendClientTest, FilterValuesMeanExactlyThemselves) {
  Computer computer(backend, network, reachability);
  const BackendSession me = signIn(computer);
  // These values hold characters that mean something in a filter or a URL: commas, brackets,
  // quotes, a backslash, percent, ampersand and plus. The plain "a" and "b" are there so that an
  // "a,b" split at its comma would match the wrong rows.
  const QStringList lemmas{QStringLiteral("a,b"), QStringLiteral("x)"), QStringLiteral("\"q\""),
                           QStringLiteral("back\\slash"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("and(b.eq.a)"), QStringLiteral("50% & more=+")};
  QJsonArray rows;
  for (const QString& lemma : lemmas) {
    rows.append(QJsonObject{{"user_id", upper(me.user.id)}, {"lemma", lemma},
                            {"first_captured_at", "2025-03-14T09:26:53.589Z"},
                            {"last_captured_at", "2025-03-14T09:26:53.589Z"}});
  }
  ASSERT_TRUE(QCoro::waitFor(computer.client.upsert(QStringLiteral("words"), rows, {QStringLiteral("user_id,lemma"), false, false})).ok());

  const auto lemmasOf = [](const BackendResult<QJsonArray>& result) {
    QStringList out;
    for (const auto& row : result.value()) out << row.toObject().value("lemma").toString();
    // The queries ask for no order, so both sides are sorted before they are compared.
    out.sort();
    return out;
  };
  for (const QString& lemma : lemmas) {
    SCOPED_TRACE(lemma.toStdString());
    const auto equal = QCoro::waitFor(computer.client.select(
        TableQuery(QStringLiteral("words")).columns(QStringLiteral("lemma")).where(Filter::eq("lemma", lemma))));
    ASSERT_TRUE(equal.ok()) << equal.error().description().toStdString();
    EXPECT_EQ(lemmasOf(equal), QStringList{lemma});
    QStringList pair{lemma, QStringLiteral("b")};
    // For the lemma "b" the pair would be b twice, while the reply holds that row once.
    pair.removeDuplicates();
    const auto member = QCoro::waitFor(computer.client.select(
        TableQuery(QStringLiteral("words")).where(Filter::in("lemma", pair)).where(Filter::eq("user_id", upper(me.user.id)))));
    ASSERT_TRUE(member.ok()) << member.error().description().toStdString();
    pair.sort();
    EXPECT_EQ(lemmasOf(member), pair);
  }

  // A time with "+" in it, in a group and alone.
  const auto later = QCoro::waitFor(computer.client.select(
      TableQuery(QStringLiteral("words")).where(Filter::gt("first_captured_at", "2025-03-14T10:26:53.000+01:00"))));
  ASSERT_TRUE(later.ok()) << later.error().description().toStdString();
  // 10:26:53.000+01:00 is 09:26:53.000 in UTC, 589 milliseconds before the rows' time, so all
  // eight are later.
  EXPECT_EQ(later.value().size(), lemmas.size());

  // Deleting three of them leaves exactly the rest.
  ASSERT_TRUE(QCoro::waitFor(computer.client.remove(TableQuery(QStringLiteral("words"))
                                                        .where(Filter::eq("user_id", upper(me.user.id)))
                                                        .where(Filter::in("lemma", {lemmas[0], lemmas[1], lemmas[3]}))))
                  .ok());
  // Positions 0, 1 and 3 were deleted. That "a" and "b" remain shows the list did not break "a,b"
  // in two.
  QStringList rest{lemmas[2], lemmas[4], lemmas[5], lemmas[6], lemmas[7]};
  rest.sort();
  EXPECT_EQ(lemmasOf(selectAll(computer.client, QStringLiteral("words"))), rest);
}

TEST_F(BackendClientTest, AFailedTransferIsAnErrorAndAReplyLostAfterTheCommitLosesNoRow) {
  // The limits are small so that the table reply cap and the timeout are quickly reached, while
  // sign-in replies keep ample room.
  Computer computer(backend, network, reachability, BackendClient::Limits{.authReplyBytes = 256 * 1024,
                                                                          .tableReplyBytes = 2000,
                                                                          .functionReplyBytes = 1024,
                                                                          .timeout = std::chrono::milliseconds(1500)});
  const BackendSession me = signIn(computer);
  const BackendClient::Upsert byID{QStringLiteral("id"), false, false};

  Fault lost;
  lost.lostAfterHandler = true;
  backend.failNext(lost);
  const auto upserted = QCoro::waitFor(computer.client.upsert(QStringLiteral("captures"), {captureRow(QUuid::createUuid(), me.user.id, "kept")}, byID));
  // The client cannot tell a lost reply from a lost request, so it reports a transport error
  // although the row exists. A caller that repeats the upsert with the same id merges into that
  // row instead of adding another.
  ASSERT_FALSE(upserted.ok());
  EXPECT_EQ(upserted.error().kind, BackendError::Kind::Transport);
  EXPECT_EQ(backend.rows(QStringLiteral("captures")).size(), 1);  // committed all the same

  Fault malformed;
  malformed.malformed = true;
  backend.failNext(malformed);
  EXPECT_EQ(selectAll(computer.client, QStringLiteral("captures")).error().kind, BackendError::Kind::Decoding);

  Fault slow;
  // Twice the client's timeout of 1500 ms, so the client gives up first.
  slow.delayMs = 3000;
  backend.failNext(slow);
  EXPECT_EQ(selectAll(computer.client, QStringLiteral("captures")).error().kind, BackendError::Kind::Transport);

  // More rows than the reply may hold: stopped, never decoded.
  QJsonArray many;
  // With the row kept above there are 21. Their two 36-character ids alone take 1512 characters,
  // and the field names and times push the reply past 2000 bytes.
  for (int i = 0; i < 20; ++i) many.append(captureRow(QUuid::createUuid(), me.user.id, QStringLiteral("w%1").arg(i)));
  ASSERT_TRUE(QCoro::waitFor(computer.client.upsert(QStringLiteral("captures"), many, byID)).ok());
  const auto big = selectAll(computer.client, QStringLiteral("captures"));
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error().kind, BackendError::Kind::Decoding);

  backend.refuseConnections();
  EXPECT_EQ(selectAll(computer.client, QStringLiteral("words")).error().kind, BackendError::Kind::Transport);
  backend.acceptConnections();
  // The same client works again once connections are accepted, so none of the failures above cost
  // it its session.
  EXPECT_TRUE(selectAll(computer.client, QStringLiteral("words")).ok());
}

TEST_F(BackendClientTest, SigningOutForgetsTheSessionWhateverTheBackendSays) {
  Computer computer(backend, network, reachability);
  const BackendSession me = signIn(computer);
  backend.failNext(status(500, R"({"error":"unexpected_failure"})"));
  // The spy is made after signing in, so the single event it must see is the sign-out.
  QSignalSpy events(&computer.client, &BackendClient::authStateChanged);
  const auto failure = QCoro::waitFor(computer.client.signOut(BackendClient::SignOutScope::Global));
  // signOut returns an optional error: a value means the backend failed, but the local session is
  // gone either way.
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->status, 500);
  EXPECT_FALSE(computer.client.session());
  EXPECT_FALSE(computer.sessionItem.stored());
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0][0].value<BackendClient::AuthEvent>(), BackendClient::AuthEvent::SignedOut);

  // When the backend takes it, every session of the account ends there too.
  Computer other(backend, network, reachability);
  const BackendSession second = signIn(other, backend.createUser(QStringLiteral("other@privaterelay.example")));
  EXPECT_EQ(backend.liveRefreshTokens(second.user.id), 1);
  const auto accepted = QCoro::waitFor(other.client.signOut(BackendClient::SignOutScope::Global));
  // Empty means success here. The message is evaluated only when the check fails, and then there
  // is an error to describe.
  EXPECT_FALSE(accepted) << accepted->description().toStdString();
  // The count falls from one to zero on the backend, which clearing the local store alone could
  // not do.
  EXPECT_EQ(backend.liveRefreshTokens(second.user.id), 0);
  EXPECT_FALSE(other.client.session());
}

TEST_F(BackendClientTest, TheDeleteAccountFunctionRemovesTheAccountWithItsRows) {
  Computer mine(backend, network, reachability);
  Computer theirs(backend, network, reachability);
  const BackendSession me = signIn(mine);
  const BackendSession them = signIn(theirs, backend.createUser(QStringLiteral("other@privaterelay.example")));
  const BackendClient::Upsert byID{QStringLiteral("id"), false, false};
  ASSERT_TRUE(QCoro::waitFor(mine.client.upsert(QStringLiteral("captures"), {captureRow(QUuid::createUuid(), me.user.id, "mine")}, byID)).ok());
  ASSERT_TRUE(QCoro::waitFor(theirs.client.upsert(QStringLiteral("captures"), {captureRow(QUuid::createUuid(), them.user.id, "theirs")}, byID)).ok());

  const auto deleted = QCoro::waitFor(mine.client.invoke(QStringLiteral("delete-account")));
  ASSERT_TRUE(deleted.ok()) << deleted.error().description().toStdString();
  const QJsonArray left = backend.rows(QStringLiteral("captures"));
  // The other account's row is there to show that the deletion stops at the caller's own data.
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].toObject().value("lemma").toString(), QStringLiteral("theirs"));
  EXPECT_EQ(backend.query(QStringLiteral("select id from auth.users where id = '%1'").arg(upper(me.user.id))).size(), 0);

  Computer nobody(backend, network, reachability);
  // Clears the record so that the empty list below speaks for the signed-out call alone.
  requests();
  // A function call without a session fails inside the client and sends nothing, whereas a table
  // call in that state goes out and gets a 401.
  EXPECT_EQ(QCoro::waitFor(nobody.client.invoke(QStringLiteral("delete-account"))).error().kind,
            BackendError::Kind::SignedOut);
  EXPECT_TRUE(requests().isEmpty());
}

}  // namespace
}  // namespace dravin
