#include "core/sync/ReadingSync.h"

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using store::Ref;

TEST(ReadingSync, DeletionsWaitInTheQueueUntilCleared) {
  test::NotebookStore notebook;
  auto& ctx = notebook.context();
  test::TempDir dir;
  const QString path = dir.path(QStringLiteral("defaults.json"));
  auto defaults = std::make_unique<Defaults>(path);
  ReadingSync sync(*defaults);
  EXPECT_TRUE(sync.pendingDeletions().isEmpty());

  auto first = ctx.insert(std::make_shared<StoredReading>());
  auto second = ctx.insert(std::make_shared<StoredReading>());
  const QUuid a = first->id;
  const QUuid b = second->id;
  auto ask = std::make_shared<StoredAsk>();
  ask->readingID = a;
  ctx.insert(ask);
  auto capture = std::make_shared<Capture>();
  capture->readingID = a;
  ctx.insert(capture);
  auto reflection = std::make_shared<StoredReflection>();
  reflection->readingID = a;
  ctx.insert(reflection);
  ASSERT_TRUE(ctx.save());

  sync.remove(first, ctx);
  sync.remove(second, ctx);
  ASSERT_TRUE(ctx.save());
  EXPECT_EQ(sync.pendingDeletions(), (QSet<QUuid>{a, b}));
  EXPECT_EQ(ctx.count<StoredReading>(), 0);
  EXPECT_EQ(ctx.count<StoredAsk>(), 0);
  EXPECT_EQ(ctx.count<Capture>(), 1);
  EXPECT_EQ(ctx.count<StoredReflection>(), 1);

  // Written in upper case, kept across a restart; a text that is no id is
  // passed over and gone at the next write.
  defaults = std::make_unique<Defaults>(path);
  ReadingSync again(*defaults);
  QStringList stored = defaults->value(DefaultsKeys::pendingReadingDeletions);
  for (const QString& text : stored) EXPECT_EQ(text, text.toUpper());
  stored << QStringLiteral("not an id");
  defaults->set(DefaultsKeys::pendingReadingDeletions, stored);
  EXPECT_EQ(again.pendingDeletions(), (QSet<QUuid>{a, b}));
  again.cleared({a, QUuid::createUuid()});
  EXPECT_EQ(defaults->value(DefaultsKeys::pendingReadingDeletions), QStringList{b.toString(QUuid::WithoutBraces).toUpper()});
  again.cleared({b});
  EXPECT_TRUE(defaults->contains(DefaultsKeys::pendingReadingDeletions));
  EXPECT_TRUE(defaults->value(DefaultsKeys::pendingReadingDeletions).isEmpty());
}

}  // namespace
}  // namespace dravin
