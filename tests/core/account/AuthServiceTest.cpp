/*
 * Runs whole browser sign-ins through AuthService against a backend double. signInWithBrowser
 * opens an address in a fake browser, the test follows that address to the way back,
 * handleCallback hands the result in, and the task is waited for last. Waiting sooner would block
 * until the time limit, since the code arrives through handleCallback. The fixture keeps the
 * services, the browser and the stored session while start() replaces the service, which is how a
 * test plays a relaunch. Results are checked on the service and in the backend's tables, and the
 * last test searches all the log output for secrets.
 */
#include "core/account/AuthService.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <mutex>

#include "platform/browser/fake/FakeBrowser.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/BackendDouble.h"
#include "support/Services.h"
#include "support/SignInBrowser.h"

namespace dravin {
namespace {

using Failure = AuthService::AuthFailure::Kind;

// Needs no fixture, because readCallback is static and works on text alone. These rows run even
// where the backend cannot.
TEST(AuthCallback, OnlyTheCallbackAddressWithACodeOrAnErrorIsTaken) {
  const struct {
    const char* name;
    QString text;
    // With both code and error empty the text must be refused as a whole. A row with a code and a
    // fragment is therefore refused, not read for its code. The oversized row is 32 characters of
    // prefix and 2100 of code, 2132 in all.
    std::optional<QString> code;
    std::optional<QString> error;
  } cases[] = {
      {"a code", QStringLiteral("dravin-mac://auth-callback?code=abc123"), QStringLiteral("abc123"), {}},
      {"a code and a slash", QStringLiteral("dravin-mac://auth-callback/?code=abc123"), QStringLiteral("abc123"), {}},
      {"an error", QStringLiteral("dravin-mac://auth-callback?error=access_denied&error_description=No"), {},
       QStringLiteral("access_denied")},
      {"tokens in the fragment (implicit flow)",
       QStringLiteral("dravin-mac://auth-callback#access_token=eyJ.x.y&refresh_token=r&token_type=bearer"), {}, {}},
      {"a code with a fragment", QStringLiteral("dravin-mac://auth-callback?code=abc#access_token=eyJ"), {}, {}},
      {"an oversized address", QStringLiteral("dravin-mac://auth-callback?code=") + QString(2100, QLatin1Char('a')), {}, {}},
      {"another host", QStringLiteral("dravin-mac://evil-callback?code=abc123"), {}, {}},
      {"another path", QStringLiteral("dravin-mac://auth-callback/other?code=abc123"), {}, {}},
      {"another scheme", QStringLiteral("https://auth-callback?code=abc123"), {}, {}},
      {"credentials in the address", QStringLiteral("dravin-mac://user@auth-callback?code=abc123"), {}, {}},
      {"neither code nor error", QStringLiteral("dravin-mac://auth-callback?state=x"), {}, {}},
      {"an empty code", QStringLiteral("dravin-mac://auth-callback?code="), {}, {}},
      {"not an address", QStringLiteral("reopen"), {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto callback = AuthService::readCallback(c.text);
    EXPECT_EQ(callback.has_value(), c.code.has_value() || c.error.has_value());
    // A refused row has nothing more to compare, and reading through an empty optional would be
    // undefined.
    if (!callback) continue;
    // The member a row does not name must come back empty: for the access_denied row the code is
    // compared with an empty text.
    EXPECT_EQ(callback->code, c.code.value_or(QString()));
    EXPECT_EQ(callback->error, c.error.value_or(QString()));
  }
}

// The service over the double, with the browser a test stands in for.
class AuthServiceTest : public ::testing::Test {
 protected:
  // GTEST_SKIP returns from SetUp at once and the test body is not run, so no test meets the null
  // auth that this path leaves.
  void SetUp() override {
    if (!backend.error().isEmpty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << backend.error().toStdString();
    backend.trust();
    // Set before start() so that the first test can see the service remove it while it is being
    // built.
    services.defaults.set(DefaultsKeys::legacyNeedsSignIn, true);
    start();
  }

  // Every client made here works on the fixture's sessionItem, so a session saved by one service
  // is found by the next.
  std::unique_ptr<BackendClient> newClient() {
    return std::make_unique<BackendClient>(BackendSettings{backend.url(), backend.anonKey()}, services.network,
                                           services.reachability, sessionItem);
  }
  void start(std::chrono::milliseconds timeout = AuthService::kSignInTimeout) {
    // Destroys the old service before the new one is built. Assignment alone would build the new
    // one first, and for a moment two services would share one stored session.
    auth.reset();
    auth = std::make_unique<AuthService>(
        AuthService::Parts{services.defaults, services.analytics, services.accountToken, browser, timeout}, newClient());
  }

  // The browser's part: the sign-in page, then the way back.
  QString browse() {
    // A fatal ASSERT cannot be used in a function that returns a value, so the empty list is
    // reported here and guarded against again in the next line, where last() would be undefined.
    EXPECT_FALSE(browser.opened.isEmpty());
    // Follows the newest address. When one sign-in has replaced another, this is the page of the
    // one still waiting.
    return browser.opened.isEmpty() ? QString() : test::followSignIn(services.network, browser.opened.last());
  }

  Result<Done, AuthService::AuthFailure> signIn() {
    // A QCoro task starts running when it is called, so the browser has its address before
    // browse() looks for it.
    auto task = auth->signInWithBrowser();
    EXPECT_TRUE(auth->handleCallback(browse()));
    return QCoro::waitFor(std::move(task));
  }

  // Members are destroyed in reverse order: auth is declared last and goes first, while the
  // browser, the session item and the services it was built with still exist.
  test::BackendDouble backend;
  test::Services services;
  MemorySecretItem sessionItem{QString::fromLatin1(SessionStore::kAccount)};
  FakeBrowser browser;
  std::unique_ptr<AuthService> auth;
};

TEST_F(AuthServiceTest, SignsInThroughTheBrowserAndRegistersTheInstallation) {
  EXPECT_FALSE(services.defaults.contains(DefaultsKeys::legacyNeedsSignIn));
  // The spy watches this one instance. The start() further down destroys it, so the signal counts
  // are checked before then.
  QSignalSpy changes(auth.get(), &AuthService::userIDChanged);
  auto task = auth->signInWithBrowser();
  // True without any event loop having run: the call gets as far as opening the browser before it
  // returns.
  EXPECT_TRUE(auth->isSigningIn());
  ASSERT_EQ(browser.opened.size(), 1);
  EXPECT_EQ(browser.opened[0].path(), QStringLiteral("/auth/v1/authorize"));
  const QString back = browse();
  EXPECT_TRUE(back.startsWith(QStringLiteral("dravin-mac://auth-callback?code=")));
  EXPECT_TRUE(auth->handleCallback(back));
  EXPECT_FALSE(auth->handleCallback(back));  // once
  const auto result = QCoro::waitFor(std::move(task));
  ASSERT_TRUE(result.ok()) << result.error().cause.toStdString();

  // The test created no user of its own, so this is the account the double signs in until signInAs
  // names another.
  const QJsonArray users = backend.query(QStringLiteral("select id from auth.users where email = 'learner@privaterelay.example'"));
  const QUuid account = QUuid::fromString(users[0].toObject().value("id").toString());
  EXPECT_EQ(auth->userID(), account);
  EXPECT_FALSE(auth->isSigningIn());
  EXPECT_EQ(auth->displayName(), QStringLiteral("Mina Park"));
  EXPECT_EQ(changes.size(), 1);
  const QJsonArray installs = backend.rows(QStringLiteral("install_tokens"));
  ASSERT_EQ(installs.size(), 1);
  // The row's text is put in upper case first, so the letter case the database returns plays no
  // part in the comparison.
  EXPECT_EQ(installs[0].toObject().value("token").toString().toUpper(),
            AccountToken::canonicalText(*services.accountToken.current()));
  // Compared as UUIDs, not as text, so braces and letter case do not matter.
  EXPECT_EQ(QUuid::fromString(installs[0].toObject().value("user_id").toString()), account);

  // A refresh of the same account's tokens changes nothing observable.
  ASSERT_TRUE(QCoro::waitFor(auth->client()->refreshSession()).ok());
  // Still the one signal from the sign-in: new tokens for the same account are not a change of
  // user.
  EXPECT_EQ(changes.size(), 1);

  // The next start finds the account at once; a second account signing in
  // on this installation takes the installation's row over.
  start();
  EXPECT_EQ(auth->userID(), account);
  // Chooses who the next trip through the browser signs in. The session open at this moment still
  // belongs to the first account.
  backend.signInAs(backend.createUser(QStringLiteral("second@privaterelay.example")));
  QCoro::waitFor(auth->signOut());
  ASSERT_TRUE(signIn().ok());
  const QJsonArray moved = backend.rows(QStringLiteral("install_tokens"));
  // One row and not two: the installation keeps its row, and what changes is the user_id in it.
  ASSERT_EQ(moved.size(), 1);
  EXPECT_EQ(QUuid::fromString(moved[0].toObject().value("user_id").toString()), auth->userID());
  EXPECT_NE(auth->userID(), account);
}

TEST_F(AuthServiceTest, ACallbackIsTakenOnlyWhileASignInWaitsAndOnlyWorksWithItsVerifier) {
  // Somebody else's sign-in on the same backend: their code, their verifier.
  FakeBrowser otherBrowser;
  // A separate item and browser keep the other sign-in's session and page apart from the
  // fixture's.
  MemorySecretItem otherItem{QString::fromLatin1(SessionStore::kAccount)};
  AuthService other(AuthService::Parts{services.defaults, services.analytics, services.accountToken, otherBrowser},
                    std::make_unique<BackendClient>(BackendSettings{backend.url(), backend.anonKey()}, services.network,
                                                    services.reachability, otherItem));
  backend.signInAs(backend.createUser(QStringLiteral("intruder@privaterelay.example")));
  auto theirs = other.signInWithBrowser();
  const QString foreign = test::followSignIn(services.network, otherBrowser.opened.last());
  // Cancelled after its code was fetched and before it was handed in, so the code has not been
  // exchanged yet. It also lets the wait below end at once.
  other.cancelSignIn();
  EXPECT_FALSE(QCoro::waitFor(std::move(theirs)).ok());

  // Nothing waits here: a web page handing it over signs nobody in.
  EXPECT_FALSE(auth->handleCallback(foreign));
  EXPECT_FALSE(auth->isSignedIn());

  // While one waits, a code made for another verifier is refused by the backend.
  auto mine = auth->signInWithBrowser();
  // True says that a sign-in was waiting and took the callback, not that the code is good. The
  // exchange decides that, and its refusal arrives through the task as Underlying.
  EXPECT_TRUE(auth->handleCallback(foreign));
  const auto result = QCoro::waitFor(std::move(mine));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, Failure::Underlying);
  EXPECT_FALSE(auth->isSignedIn());
  // The installation is registered after a successful exchange, so a refused code leaves no row.
  EXPECT_TRUE(backend.rows(QStringLiteral("install_tokens")).isEmpty());
}

TEST_F(AuthServiceTest, CancellingTheTimeLimitOrANewSignInEndItAsCancelled) {
  auto cancelled = auth->signInWithBrowser();
  // Ends the waiting task, so the wait below returns without a callback.
  auth->cancelSignIn();
  EXPECT_EQ(QCoro::waitFor(std::move(cancelled)).error().kind, Failure::Cancelled);
  EXPECT_FALSE(auth->isSigningIn());

  auto first = auth->signInWithBrowser();
  // Starting again does not fail and does not join the first sign-in: it ends the first as
  // cancelled and waits for its own callback.
  auto second = auth->signInWithBrowser();
  EXPECT_EQ(QCoro::waitFor(std::move(first)).error().kind, Failure::Cancelled);
  EXPECT_TRUE(auth->handleCallback(browse()));
  EXPECT_TRUE(QCoro::waitFor(std::move(second)).ok());
  // Without this the session would still be stored, the next start() would find it, and the last
  // check of this test could not tell a late callback from an old sign-in.
  QCoro::waitFor(auth->signOut());

  // A short limit in a new service. No callback is given below before the wait, so the timer is
  // what ends the task.
  start(std::chrono::milliseconds(200));
  auto late = auth->signInWithBrowser();
  EXPECT_EQ(QCoro::waitFor(std::move(late)).error().kind, Failure::Cancelled);
  EXPECT_FALSE(auth->handleCallback(browse()));  // the browser came back too late
  EXPECT_FALSE(auth->isSignedIn());
}

TEST_F(AuthServiceTest, ASignInFailsWithoutABrowserOrWhenTheProviderRefuses) {
  // The fake now reports that it could not open the address. The sign-in fails as Underlying, not
  // as Cancelled, because nobody gave up on it.
  browser.opens = false;
  EXPECT_EQ(QCoro::waitFor(auth->signInWithBrowser()).error().kind, Failure::Underlying);
  EXPECT_FALSE(auth->isSigningIn());
  browser.opens = true;

  // The refusal comes back as a callback with an error in place of a code. signIn() expects that
  // callback to be taken too, and the task then fails.
  backend.failNextAuthorize(QStringLiteral("access_denied"));
  const auto refused = signIn();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, Failure::Underlying);
  EXPECT_FALSE(auth->isSignedIn());

  // A null client stands for a build without backend settings. The calls below must answer
  // Unconfigured or nothing, without reaching for the client.
  AuthService unconfigured(AuthService::Parts{services.defaults, services.analytics, services.accountToken, browser}, nullptr);
  EXPECT_EQ(QCoro::waitFor(unconfigured.signInWithBrowser()).error().kind, Failure::Unconfigured);
  EXPECT_EQ(QCoro::waitFor(unconfigured.deleteAccount()).error().kind, Failure::Unconfigured);
  EXPECT_FALSE(QCoro::waitFor(unconfigured.accessToken()));
  EXPECT_FALSE(unconfigured.displayName());
}

TEST_F(AuthServiceTest, ASignInSucceedsEvenWhenTheInstallationCannotBeRegistered) {
  // The steps of signIn() are written out here because the fault has to be set between the
  // browser's trip and the callback. Set any earlier, the browser's own requests would use it up.
  auto task = auth->signInWithBrowser();
  const QString back = browse();
  test::HttpServer::Fault refused;
  refused.status = 500;
  refused.body = R"({"code":"XX000","message":"down"})";
  refused.skip = 1;  // the code's exchange passes, the registration fails
  backend.failNext(refused);
  EXPECT_TRUE(auth->handleCallback(back));
  EXPECT_TRUE(QCoro::waitFor(std::move(task)).ok());
  EXPECT_TRUE(auth->isSignedIn());
  // Shows that the fault did hit the registration: the user is signed in although no row was
  // written.
  EXPECT_TRUE(backend.rows(QStringLiteral("install_tokens")).isEmpty());
}

TEST_F(AuthServiceTest, SigningOutRunsTheHookFirstAndEndsTheSessionEvenWhenTheBackendFails) {
  ASSERT_TRUE(signIn().ok());
  QStringList order;
  auth->setPrepareForSignOut([&]() -> QCoro::Task<void> {
    // The flag is formatted as a number, so a hook that runs while the session is still there
    // writes "hook, signed in: 1".
    order << QStringLiteral("hook, signed in: %1").arg(auth->isSignedIn());
    co_return;
  });
  QObject::connect(auth.get(), &AuthService::userIDChanged, [&](const std::optional<QUuid>& id) {
    // Only the change to no user is noted, which gives the list exactly two entries in the order
    // they happened.
    if (!id) order << QStringLiteral("signed out");
  });
  test::HttpServer::Fault down;
  down.status = 500;
  // Meets the request that signing out sends. The session on this side has to end all the same.
  backend.failNext(down);
  QCoro::waitFor(auth->signOut());
  EXPECT_EQ(order, (QStringList{"hook, signed in: 1", "signed out"}));
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_FALSE(auth->client()->session());
  // The stored copy must go as well, or the next start would sign the user back in from it.
  EXPECT_FALSE(sessionItem.stored());
  start();
  EXPECT_FALSE(auth->isSignedIn());  // not signed back in at the next start
}

TEST_F(AuthServiceTest, DeletingTheAccountSkipsThePushHookAndRunsTheAfterDeletionHookOnce) {
  int pushes = 0;
  int forgets = 0;
  auth->setPrepareForSignOut([&]() -> QCoro::Task<void> {
    ++pushes;
    co_return;
  });
  auth->setDidDeleteAccount([&] { ++forgets; });

  // Signed out: nothing asked, nothing run.
  backend.http().clearRequests();
  EXPECT_TRUE(QCoro::waitFor(auth->deleteAccount()).ok());
  // The requests were cleared just before, so zero means the call did not reach the backend at
  // all.
  EXPECT_EQ(backend.http().requestCount(), 0u);
  EXPECT_EQ(forgets, 0);

  ASSERT_TRUE(signIn().ok());
  test::HttpServer::Fault down;
  down.status = 500;
  // Used up by the first deletion, so the second attempt below goes through.
  backend.failNext(down);
  const auto failed = QCoro::waitFor(auth->deleteAccount());
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind, Failure::Underlying);
  // A failed deletion keeps the session, which is what makes trying again possible.
  EXPECT_TRUE(auth->isSignedIn());
  EXPECT_EQ(forgets, 0);

  ASSERT_TRUE(QCoro::waitFor(auth->deleteAccount()).ok());
  EXPECT_FALSE(auth->isSignedIn());
  EXPECT_FALSE(sessionItem.stored());
  // Zero although the account ended signed out: deletion does not run the sign-out hook.
  EXPECT_EQ(pushes, 0);
  EXPECT_EQ(forgets, 1);
  EXPECT_TRUE(auth->prepareForSignOut());  // put back for the next sign-out
  EXPECT_TRUE(backend.query(QStringLiteral("select id from auth.users where email = 'learner@privaterelay.example'")).isEmpty());
}

TEST_F(AuthServiceTest, TheDisplayNameIsTheAccountsTrimmedTextOrNone) {
  const struct {
    const char* name;
    // Values of the wrong type count as no name: the number 42 is not turned into the text "42".
    QJsonObject metadata;
    std::optional<QString> shown;
  } cases[] = {
      {"a name", {{"display_name", "  Mina Park\n"}}, QStringLiteral("Mina Park")},
      {"spaces only", {{"display_name", "   "}}, std::nullopt},
      {"a number", {{"display_name", 42}}, std::nullopt},
      {"no such key", {{"full_name", "Mina Park"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes a different user per row from its name, "a name" becoming "a.name" before the @, so no
    // two rows share an account.
    backend.signInAs(backend.createUser(QString::fromLatin1(c.name).replace(' ', '.') + "@example.test", c.metadata));
    ASSERT_TRUE(signIn().ok());
    EXPECT_EQ(auth->displayName(), c.shown);
    QCoro::waitFor(auth->signOut());
  }
}

TEST_F(AuthServiceTest, TheAccessTokenIsRefreshedWhenItExpires) {
  EXPECT_FALSE(QCoro::waitFor(auth->accessToken()));
  // Set before signing in, so that the first token already has this short life.
  backend.setTokenLifetime(30);  // inside the refresh margin: every ask refreshes
  ASSERT_TRUE(signIn().ok());
  const QString first = auth->client()->session()->accessToken;
  const auto token = QCoro::waitFor(auth->accessToken());
  ASSERT_TRUE(token);
  EXPECT_NE(*token, first);
  // The refreshed token is also kept in the client's session, not just returned to the caller.
  EXPECT_EQ(*token, auth->client()->session()->accessToken);
}

// Every line logged, with every category switched on.
struct LogCapture {
  LogCapture() {
    // Set before the handler is installed. Qt takes a plain function pointer, so the lambda cannot
    // capture the object and finds it through this static.
    self = this;
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& message) {
      // Qt calls the handler on whichever thread logs, so the list needs a lock.
      std::lock_guard lock(self->mutex);
      self->lines << QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + message;
    });
    QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
  }
  ~LogCapture() {
    QLoggingCategory::setFilterRules(QString());
    // A handler left in place would go on writing through self into a destroyed object.
    qInstallMessageHandler(previous);
  }
  QString all() {
    std::lock_guard lock(mutex);
    return lines.join(QLatin1Char('\n'));
  }
  // One capture at a time: a second one alive would take over the lines of the first.
  static inline LogCapture* self = nullptr;
  QtMessageHandler previous = nullptr;
  std::mutex mutex;
  QStringList lines;
};

TEST_F(AuthServiceTest, NoLogLineHoldsATokenTheCodeOrTheCallback) {
  LogCapture log;
  auto task = auth->signInWithBrowser();
  const QString back = browse();
  // Searched for by itself as well, since a line could quote the code without the rest of the
  // address.
  const QString code = test::queryItem(back, QStringLiteral("code"));
  EXPECT_TRUE(auth->handleCallback(back));
  EXPECT_FALSE(auth->handleCallback(back));  // logged as ignored
  ASSERT_TRUE(QCoro::waitFor(std::move(task)).ok());
  // A copy, because the refresh below replaces the session and the old tokens are searched for as
  // well as the new.
  const BackendSession first = *auth->client()->session();
  ASSERT_TRUE(QCoro::waitFor(auth->client()->refreshSession()).ok());
  const BackendSession second = *auth->client()->session();
  test::HttpServer::Fault down;
  down.status = 500;
  down.body = R"({"error":"server_error","error_description":"down"})";
  backend.failNext(down);
  QCoro::waitFor(auth->signOut());
  // A failed transfer quotes its address; a refused token is logged too.
  backend.refuseConnections();
  EXPECT_FALSE(QCoro::waitFor(auth->accessToken()));
  backend.acceptConnections();

  const QString lines = log.all();
  // With nothing captured, every check below would pass without proving anything.
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& secret : {code, first.accessToken, first.refreshToken, second.accessToken, second.refreshToken,
                                back, browser.opened.last().toString(), backend.anonKey()}) {
    // Prints the first 12 characters at most, so a failing test does not put the whole secret in
    // its own output.
    EXPECT_FALSE(lines.contains(secret)) << "logged: " << secret.left(12).toStdString() << "…";
  }
  // Catches a sign-in address quoted in part, which the comparison with the whole address would
  // miss.
  EXPECT_FALSE(lines.contains(QStringLiteral("code_challenge=")));
}

}  // namespace
}  // namespace dravin
