#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/backend/BackendClient.h"
#include "core/backend/Pkce.h"
#include "platform/secrets/SecretServiceItem.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/BackendDouble.h"
#include "support/KeyringDaemon.h"
#include "support/SignInBrowser.h"

namespace dravin {
namespace {

const QString kService = QString::fromLatin1(SecretItem::kService);
const QString kAccount = QString::fromLatin1(SessionStore::kAccount);

// The session in the desktop's real secret store (a gnome-keyring of the
// test's own), read back with secret-tool.
class SessionSecretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!backend.error().isEmpty()) GTEST_SKIP() << "PostgreSQL cannot run here: " << backend.error().toStdString();
    backend.trust();
  }

  std::unique_ptr<BackendClient> client() {
    return std::make_unique<BackendClient>(BackendSettings{backend.url(), backend.anonKey()}, network, reachability, item);
  }

  BackendSession signIn(BackendClient& c) {
    const QString verifier = Pkce::makeVerifier();
    const QString back = test::followSignIn(
        network, c.authorizeURL(QStringLiteral("apple"), QStringLiteral("dravin-mac://auth-callback"),
                                QStringLiteral("name email"), Pkce::challenge(verifier)));
    const auto session = QCoro::waitFor(c.exchangeCode(test::queryItem(back, QStringLiteral("code")), verifier));
    EXPECT_TRUE(session.ok());
    return session.ok() ? session.value() : BackendSession{};
  }

  test::BackendDouble backend;
  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  test::KeyringDaemon keyring;
  SecretService service;
  SecretServiceItem item{service, kAccount};
};

// No file this test's home holds mentions the tokens.
void expectNoFileHolds(const QStringList& secrets) {
  for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                              QStandardPaths::GenericCacheLocation}) {
    QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray content = file.readAll();
      for (const QString& secret : secrets) EXPECT_FALSE(content.contains(secret.toUtf8())) << file.fileName().toStdString();
    }
  }
}

// One walk through the store's states in one process, as the application
// lives through them: the desktop's store is shared by the whole process,
// so its cases cannot be told apart into separate runs of one binary.
TEST_F(SessionSecretTest, TheSessionLivesOnlyInTheSecretServiceOrInMemory) {
  // No secret service yet: signed in for this run only, and nothing on disk.
  auto first = client();
  const BackendSession unkept = signIn(*first);
  EXPECT_TRUE(first->session());
  EXPECT_TRUE(QCoro::waitFor(first->select(TableQuery(QStringLiteral("words")))).ok());
  expectNoFileHolds({unkept.accessToken, unkept.refreshToken});
  first.reset();
  EXPECT_FALSE(client()->session());

  // The store starts (after the process did): the session goes there, and
  // the next start finds it.
  ASSERT_EQ(keyring.start(), QString());
  const BackendSession session = signIn(*client());
  const auto stored = keyring.lookup(kService, kAccount);
  ASSERT_TRUE(stored);
  EXPECT_EQ(BackendSession::fromStored(*stored), session);
  expectNoFileHolds({session.accessToken, session.refreshToken});
  EXPECT_EQ(client()->session(), session);

  // Locked: signed out for this run, and the kept session is not touched.
  ASSERT_EQ(keyring.lockDefaultCollection(), QString());
  EXPECT_FALSE(client()->session());
  keyring.stop();
  ASSERT_EQ(keyring.start(), QString());  // a new login unlocks it
  EXPECT_EQ(BackendSession::fromStored(*keyring.lookup(kService, kAccount)), session);

  // Signing out removes it even when the backend fails.
  auto next = client();
  ASSERT_TRUE(next->session());
  test::HttpServer::Fault down;
  down.status = 503;
  down.body = R"({"error":"unavailable"})";
  backend.failNext(down);
  EXPECT_TRUE(QCoro::waitFor(next->signOut(BackendClient::SignOutScope::Global)));
  EXPECT_FALSE(keyring.lookup(kService, kAccount));
  EXPECT_EQ(keyring.itemCount(kService, kAccount), 0);
  EXPECT_FALSE(client()->session());
}

}  // namespace
}  // namespace dravin
