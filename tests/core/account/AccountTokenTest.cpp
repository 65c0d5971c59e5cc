/*
 * Checks that an installation gets one UUID, kept in the secret store and cached in memory, and
 * that it is replaced only when the store has answered with content that is not UUID text. The
 * fixture works on an in-memory item whose reads and writes can be made to fail, and restart()
 * builds a new AccountToken over the same item to separate what is cached from what is stored. The
 * last test checks the text form without a store.
 */
#include "core/account/AccountToken.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/secrets/fake/MemorySecretItem.h"

namespace dravin {
namespace {

class AccountTokenTest : public ::testing::Test {
 protected:
  // A new process: the cache is empty, the store keeps what it had.
  void restart() { token = std::make_unique<AccountToken>(item); }

  // Declared before the token, which is constructed from it and must be destroyed first.
  MemorySecretItem item{QString::fromLatin1(AccountToken::kAccount)};
  std::unique_ptr<AccountToken> token = std::make_unique<AccountToken>(item);
};

TEST_F(AccountTokenTest, IsCreatedOnceAndStaysTheSameAcrossRestarts) {
  const auto first = token->current();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->isNull());
  const QByteArray text = AccountToken::canonicalText(*first).toUtf8();
  EXPECT_EQ(item.stored(), text);
  EXPECT_EQ(text, text.toUpper());
  // 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(text.size(), 36);

  EXPECT_EQ(token->current(), first);  // cached
  restart();
  EXPECT_EQ(token->current(), first);  // read back
  EXPECT_EQ(item.addCount(), 1);
}

TEST_F(AccountTokenTest, StoredContentIsKeptOnlyWhenItIsUuidText) {
  const QByteArray lower = "6f1c2a8e-3b4d-4e5f-9a0b-1c2d3e4f5a6b";
  struct Case {
    const char* name;
    QByteArray stored;
    bool kept;
  };
  // Parsing is strict about form but not about case: braces make 38 characters and a newline 37,
  // and both are refused. The bytes with a NUL need the explicit length 4, or the array would end
  // at the NUL.
  const Case cases[] = {
      {"lower-case text is accepted as it is", lower, true},
      {"upper-case text", lower.toUpper(), true},
      {"not a UUID", "hello", false},
      {"braces around it", "{" + lower + "}", false},
      {"a trailing newline", lower + "\n", false},
      {"bytes that are not UTF-8", QByteArray("\xff\xfe\x00\x01", 4), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item.setStored(c.stored);
    // Without this the token cached in the previous case would answer and the new content would
    // never be read.
    restart();
    const auto read = token->current();
    ASSERT_TRUE(read);
    if (c.kept) {
      EXPECT_EQ(*read, QUuid::fromString(QString::fromLatin1(lower)));
      EXPECT_EQ(item.stored(), c.stored);  // never written back
    } else {
      // Unusable content is overwritten, and the token returned is the one now stored.
      EXPECT_EQ(item.stored(), AccountToken::canonicalText(*read).toUtf8());
    }
  }
}

TEST_F(AccountTokenTest, AStoreThatCannotAnswerNeverGetsItsTokenReplaced) {
  const QByteArray stored = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
  for (const SecretStatus fault :
       {SecretStatus::Locked, SecretStatus::Denied, SecretStatus::NoService, SecretStatus::Failed}) {
    SCOPED_TRACE(secretStatusName(fault));
    item.setStored(stored);
    item.failReads(fault);
    restart();
    EXPECT_FALSE(token->current());
    EXPECT_FALSE(token->current());  // every read tries again, and writes nothing
    EXPECT_EQ(item.stored(), stored);
    EXPECT_EQ(item.addCount(), 0);

    item.failReads(std::nullopt);  // the store is back
    // The old token comes back, so the failure was neither cached nor taken for an empty store.
    EXPECT_EQ(token->current(), QUuid::fromString(QString::fromLatin1(stored)));
  }
}

TEST_F(AccountTokenTest, AStoreThatRefusesWritesGivesNoTokenUntilItAcceptsOne) {
  item.failWrites(SecretStatus::Denied);
  // A token that could not be stored is not handed out; the next start would not find it and would
  // make another.
  EXPECT_FALSE(token->current());
  EXPECT_FALSE(token->current());
  EXPECT_FALSE(item.stored());

  item.failWrites(std::nullopt);
  const auto made = token->current();
  ASSERT_TRUE(made);
  EXPECT_EQ(item.stored(), AccountToken::canonicalText(*made).toUtf8());
}

TEST_F(AccountTokenTest, ConcurrentFirstReadsMakeOneToken) {
  constexpr int kThreads = 8;
  // Sized before the threads start, so each one writes its own element and the vector never
  // reallocates.
  std::vector<std::optional<QUuid>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([this, &seen, i] { seen[i] = token->current(); });
  }
  for (auto& t : threads) t.join();
  // Needed before the comparison, since eight empty results would also be equal.
  ASSERT_TRUE(seen[0]);
  for (const auto& one : seen) EXPECT_EQ(one, seen[0]);
  EXPECT_EQ(item.addCount(), 1);
}

TEST(AccountTokenText, IsUpperCaseCanonicalAndParsesBack) {
  const QUuid uuid = QUuid::createUuid();
  const QString text = AccountToken::canonicalText(uuid);
  EXPECT_EQ(text, uuid.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(AccountToken::parse(text.toLatin1()), uuid);
  EXPECT_EQ(AccountToken::parse(text.toLower().toLatin1()), uuid);
  EXPECT_FALSE(AccountToken::parse("6f1c2a8e3b4d4e5f9a0b1c2d3e4f5a6b0000"));  // 36 characters, no hyphens
}

}  // namespace
}  // namespace dravin
