/*
 * Checks that the ids of deleted readings gather in the defaults file, outlast a restart and leave
 * when they are cleared.
 */
#include "core/sync/ReadingSync.h"

#include <gtest/gtest.h>

#include "platform/defaults/DefaultsKeys.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

TEST(ReadingSync, DeletionsWaitInTheQueueUntilCleared) {
  test::TempDir dir;
  const QString path = dir.path(QStringLiteral("defaults.json"));
  auto defaults = std::make_unique<Defaults>(path);
  ReadingSync sync(*defaults);
  EXPECT_TRUE(sync.pendingDeletions().isEmpty());

  const QUuid a = QUuid::createUuid();
  const QUuid b = QUuid::createUuid();
  sync.queue({a});
  // The second call repeats an id, which is still held once.
  sync.queue({b, a});
  EXPECT_EQ(sync.pendingDeletions(), (QSet<QUuid>{a, b}));

  // Written in upper case, kept across a restart; a text that is no id is
  // passed over and gone at the next write.
  defaults = std::make_unique<Defaults>(path);
  ReadingSync again(*defaults);
  QStringList stored = defaults->value(DefaultsKeys::pendingReadingDeletions);
  for (const QString& text : stored) EXPECT_EQ(text, text.toUpper());
  stored << QStringLiteral("not an id");
  defaults->set(DefaultsKeys::pendingReadingDeletions, stored);
  EXPECT_EQ(again.pendingDeletions(), (QSet<QUuid>{a, b}));
  // The unknown id is ignored. The write that removes the first id also drops the text that is no
  // id, leaving one entry.
  again.cleared({a, QUuid::createUuid()});
  EXPECT_EQ(defaults->value(DefaultsKeys::pendingReadingDeletions), QStringList{b.toString(QUuid::WithoutBraces).toUpper()});
  again.cleared({b});
  // An emptied queue stays under its key as an empty list; the key itself is not removed.
  EXPECT_TRUE(defaults->contains(DefaultsKeys::pendingReadingDeletions));
  EXPECT_TRUE(defaults->value(DefaultsKeys::pendingReadingDeletions).isEmpty());
}

}  // namespace
}  // namespace dravin
