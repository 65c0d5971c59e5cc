/*
 * Checks when Account asks for a sign-in or a language, what leaving and sync requests trigger,
 * and how the languages held by an account reach the local defaults. The gate tests build a
 * Computer with or without a backend and change its defaults; the language tests run on a backend
 * double with real tables, where rows are inserted first and adoptAccountLanguages then asks for
 * them. That call has three outcomes: true for a learning language, false for none, and nullopt
 * when there is no answer. Coroutines are run to their end with QCoro::waitFor.
 */
#include "core/account/Account.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/backend/BackendClient.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/BackendDouble.h"
#include "support/Services.h"
#include "support/AccountOverDouble.h"

namespace dravin {
namespace {

// A session kept from an earlier start (its tokens are never used here).
BackendSession keptSession() {
  BackendSession session;
  session.accessToken = QStringLiteral("access");
  session.refreshToken = QStringLiteral("refresh");
  session.expiresAt = QDateTime::currentDateTimeUtc().addSecs(3600);
  session.user.id = QUuid::createUuid();
  return session;
}

// The account is declared last, so it is destroyed first, while the services and the secret item
// that it and its client were built from still exist.
struct Computer {
  explicit Computer(bool backend, bool signedIn = false) {
    // The session is stored before the client is built over the same item, so it is there whenever
    // the client first reads it.
    if (signedIn) item.setStored(keptSession().toStored());
    // Stays null without a backend, and Account then gets a null client.
    std::unique_ptr<BackendClient> client;
    if (backend) {
      client = std::make_unique<BackendClient>(
          BackendSettings{QUrl(QStringLiteral("https://backend.invalid")), QStringLiteral("sb_publishable_x")},
          services.network, services.reachability, item);
    }
    account = std::make_unique<Account>(services.accountParts(), std::move(client));
  }
  test::Services services;
  MemorySecretItem item{QString::fromLatin1(SessionStore::kAccount)};
  std::unique_ptr<Account> account;
};

TEST(Account, TheGatesFollowTheBackendTheSignedInAccountTheLanguageAndTheSwitches) {
  // Sign-in comes before language: with a backend and nobody signed in, needsLanguage is false
  // although no language is set. Each switch forces its own gate, the sign-in one even without a
  // backend and the language one even with a language chosen.
  const struct {
    const char* name;
    bool backend;
    bool signedIn;
    bool language;
    bool signInSwitch;
    bool languageSwitch;
    bool needsSignIn;
    bool needsLanguage;
  } cases[] = {
      {"no backend, first start", false, false, false, false, false, false, true},
      {"no backend, languages chosen", false, false, true, false, false, false, false},
      {"a backend, nobody signed in", true, false, false, false, false, true, false},
      {"signed in, no language here", true, true, false, false, false, false, true},
      {"signed in with a language", true, true, true, false, false, false, false},
      {"the sign-in switch while signed in", true, true, true, true, false, true, false},
      {"the sign-in switch without a backend", false, false, true, true, false, true, false},
      {"the language switch with a language", true, true, true, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Computer computer(c.backend, c.signedIn);
    Defaults& defaults = computer.services.defaults;
    // Attached after construction, so it counts just the signals caused by the writes below.
    QSignalSpy changes(computer.account.get(), &Account::gatesChanged);
    if (c.language) defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("fr-FR"));
    if (c.signInSwitch) defaults.set(DefaultsKeys::signInSwitch, true);
    if (c.languageSwitch) defaults.set(DefaultsKeys::languageSwitch, true);
    EXPECT_EQ(computer.account->needsSignIn(), c.needsSignIn);
    EXPECT_EQ(computer.account->needsLanguage(), c.needsLanguage);
    // One signal for each default written, even if no gate moves. The sign-in switch while signed
    // in writes a language and a switch, so 1 + 1 + 0 = 2.
    EXPECT_EQ(changes.size(), int(c.language) + int(c.signInSwitch) + int(c.languageSwitch));
  }
  Computer emptyLanguage(false);
  emptyLanguage.services.defaults.set(DefaultsKeys::captureLanguage, QString());
  EXPECT_TRUE(emptyLanguage.account->needsLanguage());  // an empty language is none
}

TEST(Account, LeavingComesBeforeEverySignOutAndSyncRequestsGoToItsRequester) {
  Computer computer(false);
  Account& account = *computer.account;
  QCoro::waitFor(account.auth().signOut());  // no leave action yet: nothing happens
  int left = 0;
  account.setWillLeaveAccount([&] { ++left; });
  QCoro::waitFor(account.auth().signOut());
  EXPECT_EQ(left, 1);
  // Leaving directly runs the same action as signing out, so the count goes on from 1 to 2.
  account.leave();
  EXPECT_EQ(left, 2);
  account.sync().sync();
  EXPECT_EQ(computer.services.sync.requests, 1);
}

// The account's languages on the double's real tables.
class AccountLanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test touches an account that
    // was never made ready.
    if (!double_.ready()) GTEST_SKIP() << "PostgreSQL cannot run here: " << backend.error().toStdString();
  }

  void signIn() { ASSERT_TRUE(double_.signIn()); }
  // Writes a settings row straight into the table, without going through Account. Call signIn()
  // first, because the user ID is dereferenced. The four arguments go in with one arg() call, so a
  // percent sign in one value is not taken for a later placeholder.
  void hold(const QString& key, const QString& value, const QString& changedAt = QStringLiteral("2025-03-14T09:26:53.589Z")) {
    const QString user = AccountToken::canonicalText(*account->auth().userID());
    backend.execute(QStringLiteral("insert into public.account_settings (user_id, key, value, changed_at) "
                                   "values ('%1', '%2', '%3', '%4')")
                        .arg(user, key, value, changedAt));
  }

  // Must stay the first member: the three references below bind to its parts.
  test::AccountOverDouble double_;
  test::BackendDouble& backend = double_.backend;
  test::Services& services = double_.services;
  std::unique_ptr<Account>& account = double_.account;
};

TEST_F(AccountLanguagesTest, NotSignedInNothingIsAsked) {
  // Drops what the setup requested, so the count of 0 belongs to the call below alone.
  backend.http().clearRequests();
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::nullopt);
  EXPECT_EQ(backend.http().requestCount(), 0u);
}

TEST_F(AccountLanguagesTest, AnAccountWithALearningLanguageGivesItToThisComputer) {
  signIn();
  hold(QStringLiteral("language.learning"), QStringLiteral("es-ES"));
  hold(QStringLiteral("language.meaning"), QStringLiteral("ko"));
  hold(QStringLiteral("streak.goal"), QStringLiteral("5"));  // not asked for
  QSignalSpy changed(&services.accountSettings, &AccountSettings::didChange);
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::optional<bool>(true));
  EXPECT_EQ(services.defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("es-ES"));
  EXPECT_EQ(services.defaults.value(DefaultsKeys::definitionLanguage), QStringLiteral("ko"));
  EXPECT_FALSE(services.defaults.contains(DefaultsKeys::streakGoal));
  // Two languages were merged, yet the change is announced once.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_FALSE(account->needsLanguage());
}

TEST_F(AccountLanguagesTest, OnlyAMeaningLanguageOrNoneIsNoLearningLanguage) {
  signIn();
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::optional<bool>(false));
  hold(QStringLiteral("language.meaning"), QStringLiteral("de"));
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::optional<bool>(false));
  // The meaning language is adopted even though the answer was false; just the learning language
  // decides the answer and the gate.
  EXPECT_EQ(services.defaults.value(DefaultsKeys::definitionLanguage), QStringLiteral("de"));
  EXPECT_TRUE(account->needsLanguage());
}

TEST_F(AccountLanguagesTest, AnEmptyLearningLanguageCannotKeepThePageWaiting) {
  signIn();
  // A null QString becomes '' inside the quotes, so the row exists with empty text and is not an
  // SQL NULL.
  hold(QStringLiteral("language.learning"), QString());
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::optional<bool>(false));
  EXPECT_TRUE(account->needsLanguage());
}

TEST_F(AccountLanguagesTest, AFailedQuestionIsUnknownAndMergesNothing) {
  signIn();
  hold(QStringLiteral("language.learning"), QStringLiteral("es-ES"));
  // Refused only after the sign-in, so the failure hits the question about languages.
  backend.refuseConnections();
  // Not false: the caller must be able to tell an account without a language from one that could
  // not be asked.
  EXPECT_EQ(QCoro::waitFor(account->adoptAccountLanguages()), std::nullopt);
  backend.acceptConnections();
  // The account does hold es-ES, so its absence here shows that the failed call wrote nothing.
  EXPECT_FALSE(services.defaults.contains(DefaultsKeys::captureLanguage));
}

}  // namespace
}  // namespace dravin
