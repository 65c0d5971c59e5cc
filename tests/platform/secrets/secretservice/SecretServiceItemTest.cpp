#include "platform/secrets/SecretServiceItem.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/account/AccountToken.h"
#include "support/SecretItemChecks.h"
#include "support/KeyringDaemon.h"

namespace dravin {
namespace {

const QString kService = QString::fromLatin1(SecretItem::kService);
const QString kAccount = QString::fromLatin1(AccountToken::kAccount);

// QtKeychain reaches the store through libsecret, whose connection to it is
// the process's and answers on the thread that made it: as the application
// does, the binary makes one SecretService (one keychain thread) for all its
// cases, and each case starts and stops its own daemon.
class OneSecretService : public ::testing::Environment {
 public:
  void SetUp() override { service = std::make_unique<SecretService>(); }
  void TearDown() override { service.reset(); }
  static inline std::unique_ptr<SecretService> service;
};
[[maybe_unused]] ::testing::Environment* const kOneSecretService =
    ::testing::AddGlobalTestEnvironment(new OneSecretService);

class SecretServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(keyring.start(), QString()); }

  test::KeyringDaemon keyring;
  SecretService& service = *OneSecretService::service;
  SecretServiceItem item{service, kAccount};
};

TEST(SecretServiceWithoutDaemon, ReportsNoServiceRatherThanNotFound) {
  SecretServiceItem item(*OneSecretService::service, QStringLiteral("dravin.test"));
  EXPECT_EQ(item.read().status, SecretStatus::NoService);
  EXPECT_EQ(item.write("x"), SecretStatus::NoService);
}

TEST_F(SecretServiceTest, WriteReplacesTheOneItemAndReadGivesItsBytes) {
  test::expectWriteReplacesTheData(item, "last");
  EXPECT_EQ(keyring.lookup(kService, kAccount), QByteArray("last"));  // plain text for other tools
  EXPECT_EQ(keyring.itemCount(kService, kAccount), 1);
}

TEST_F(SecretServiceTest, ALockedStoreIsNotMistakenForAnEmptyOne) {
  ASSERT_EQ(item.write("kept"), SecretStatus::Ok);
  ASSERT_EQ(keyring.lockDefaultCollection(), QString());

  EXPECT_EQ(item.read().status, SecretStatus::Locked);
  EXPECT_NE(item.write("other"), SecretStatus::Ok);
}

TEST_F(SecretServiceTest, TheInstallationTokenSurvivesRestartsAndAnUnusableStore) {
  // Each AccountToken is the token of one process.
  auto process = std::make_unique<AccountToken>(item);
  const auto token = process->current();
  ASSERT_TRUE(token);
  EXPECT_EQ(keyring.lookup(kService, kAccount), AccountToken::canonicalText(*token).toUtf8());

  // A new login (the daemon replaced under the running process) and a new
  // process: the same token.
  keyring.stop();
  ASSERT_EQ(keyring.start(), QString());
  process = std::make_unique<AccountToken>(item);
  EXPECT_EQ(process->current(), token);

  // Locked: no token, and nothing written over the stored one.
  ASSERT_EQ(keyring.lockDefaultCollection(), QString());
  process = std::make_unique<AccountToken>(item);
  EXPECT_FALSE(process->current());

  // No secret service at all: the same.
  keyring.stop();
  process = std::make_unique<AccountToken>(item);
  EXPECT_FALSE(process->current());

  ASSERT_EQ(keyring.start(), QString());
  process = std::make_unique<AccountToken>(item);
  EXPECT_EQ(process->current(), token);
  EXPECT_EQ(keyring.itemCount(kService, kAccount), 1);
}

TEST_F(SecretServiceTest, LowerCaseTokenTextIsAcceptedAndLeftAsItIs) {
  const QByteArray lower = "6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b";
  ASSERT_EQ(item.write(lower), SecretStatus::Ok);
  AccountToken token(item);
  EXPECT_EQ(token.current(), QUuid::fromString(QString::fromLatin1(lower)));
  EXPECT_EQ(keyring.lookup(kService, kAccount), lower);
}

}  // namespace
}  // namespace dravin
