/*
 * Tests the rules for readings that belong to a series: which count as parts, how a list shows a
 * series once, how many minutes are left, and how the next part is cut from the held text. The
 * cover tint's choice is checked here too. Readings are built in memory without a notebook; just
 * the last test writes a held text, into a temporary folder.
 */
#include <gtest/gtest.h>

#include "core/reading/HeldSource.h"
#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingSeries.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// With the defaults the reading stands alone, with no series id and an index and count of 0. Part
// indexes start at 1.
store::Ref<StoredReading> reading(const QString& title, std::optional<QString> series = std::nullopt, int index = 0,
                                  int count = 0) {
  auto r = std::make_shared<StoredReading>();
  r->title = title;
  r->seriesID = std::move(series);
  r->partIndex = index;
  r->partCount = count;
  return r;
}

QStringList titles(const std::vector<store::Ref<StoredReading>>& list) {
  QStringList out;
  for (const auto& r : list) out << r->title;
  return out;
}

// A part needs both a series id and a count above 1; either one by itself isn't enough. A next
// part also needs an index below the count, so part 2 of 2 has none.
TEST(ReadingSeries, PartsAndTheirNext) {
  struct Case {
    const char* name;
    store::Ref<StoredReading> r;
    bool part;
    bool next;
  };
  const std::vector<Case> cases = {
      {"no series", reading(QStringLiteral("a")), false, false},
      {"a series of one part", reading(QStringLiteral("a"), QStringLiteral("s"), 1, 1), false, false},
      {"two parts without a series id", reading(QStringLiteral("a"), std::nullopt, 1, 2), false, false},
      {"part 1 of 2", reading(QStringLiteral("a"), QStringLiteral("s"), 1, 2), true, true},
      {"part 2 of 2", reading(QStringLiteral("a"), QStringLiteral("s"), 2, 2), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPart(*c.r), c.part) << c.name;
    EXPECT_EQ(hasNextPart(*c.r), c.next) << c.name;
  }
}

// A series keeps the place of its first entry in the list but shows its furthest part: "s part 3"
// stands where "s part 1" was. On a tie the earlier entry wins, as with the two copies of t part
// 2. A reading without a series, or alone in one, stays as it is.
TEST(ReadingSeries, CollapsingPartsShowsEachSeriesOnceWhereItFirstStands) {
  const std::vector<store::Ref<StoredReading>> list{
      reading(QStringLiteral("x")),
      reading(QStringLiteral("s part 1"), QStringLiteral("s"), 1, 3),
      reading(QStringLiteral("y")),
      reading(QStringLiteral("s part 3"), QStringLiteral("s"), 3, 3),
      reading(QStringLiteral("t part 2 first"), QStringLiteral("t"), 2, 2),
      reading(QStringLiteral("t part 2 again"), QStringLiteral("t"), 2, 2),
      reading(QStringLiteral("u alone"), QStringLiteral("u"), 1, 1),
      reading(QStringLiteral("s part 2"), QStringLiteral("s"), 2, 3),
  };
  EXPECT_EQ(titles(collapsingParts(list)),
            (QStringList{"x", "s part 3", "y", "t part 2 first", "u alone"}));
  EXPECT_TRUE(collapsingParts({}).empty());
}

// The section being read counts by its unread share, rounded up, and the later ones count in full,
// a length of 0 counting as 1. With 90 % of the 4-minute section read, 0.4 rounds up to 1, and 1 +
// 1 + 3 gives 5.
TEST(ReadingSeries, MinutesLeft) {
  auto r = reading(QStringLiteral("a"));
  EXPECT_EQ(minutesLeft(*r), 0);  // no sections
  r.edit()->sections = {StoredSection{std::nullopt, 4, {}}, StoredSection{std::nullopt, 0, {}}, StoredSection{std::nullopt, 3, {}}};
  struct Case {
    const char* name;
    int index;
    double progress;
    int expected;
  };
  const std::vector<Case> cases = {
      {"at the start", 0, 0, 4 + 1 + 3},
      {"half the first section", 0, 0.5, 2 + 1 + 3},
      {"a share rounds up", 0, 0.9, 1 + 1 + 3},
      {"a section of 0 minutes counts 1", 1, 0, 1 + 3},
      {"the last section nearly read", 2, 0.99, 1},
      {"the last section read", 2, 1, 1},
      {"progress beyond 1 counts 1", 2, 1.7, 1},
      {"a negative progress counts 0", 2, -0.2, 3},
      {"an index beyond the sections is the last", 9, 0, 3},
      {"not a number counts 0", 2, std::nan(""), 3},
  };
  for (const Case& c : cases) {
    r.edit()->sectionIndex = c.index;
    r.edit()->sectionProgress = c.progress;
    EXPECT_EQ(minutesLeft(*r), c.expected) << c.name;
  }
  // A finished reading has nothing left, whatever its position says: the last case above left it
  // at 3 minutes.
  r.edit()->finishedAt = QDateTime::currentDateTimeUtc();
  EXPECT_EQ(minutesLeft(*r), 0);
}

TEST(CoverTint, ChosenByTheSumOfCodePoints) {
  using T = CoverTint::Tint;
  // "a" is 97: 97 % 6 = 1. A character outside the BMP counts once, by its
  // code point (U+1F600 = 128512, % 6 = 4), not by its two UTF-16 units.
  EXPECT_EQ(CoverTint::of(QStringLiteral("a")), T::Purple);
  EXPECT_EQ(CoverTint::of(QStringLiteral("\U0001F600")), T::Flame);
  EXPECT_EQ(CoverTint::of(QString()), T::Forest);
  // 97 + 98 is 195, and 195 % 6 is 3. An empty title sums to 0 and so takes the first tint.
  EXPECT_EQ(CoverTint::of(QStringLiteral("ab")), static_cast<T>((97 + 98) % 6));
}

TEST(NextPart, IsCutFromTheHeldSource) {
  test::TempDir dir;
  const HeldSource held(dir.path(QStringLiteral("ReadingSources")));
  QString text;
  // Grows just past three part sizes. Cuts fall at sentence ends slightly before the limit, and
  // the splitter's slack lets the third part take the small remainder, so the count stays at 3.
  for (int i = 0; text.size() < 3 * ReadingParts::kPartSize; ++i) text += QStringLiteral("Sentence %1 is here. ").arg(i);
  const QStringList parts = ReadingParts::parts(text);
  ASSERT_EQ(parts.size(), 3);

  auto first = reading(QStringLiteral("Long"), QStringLiteral("series-1"), 1, 3);
  first.edit()->kindRaw = QStringLiteral("article");
  // The series has more parts, but nothing is held for it yet, so there is nothing to cut from.
  // Both functions must agree on that.
  EXPECT_FALSE(canMakeNextPart(*first, held));
  EXPECT_FALSE(nextPartRequest(*first, held));
  ASSERT_TRUE(held.write(QStringLiteral("series-1"), text));
  EXPECT_TRUE(canMakeNextPart(*first, held));

  const std::optional<NextPart> next = nextPartRequest(*first, held);
  ASSERT_TRUE(next);
  // partIndex starts at 1 and the list at 0, so part 1's own index picks the second entry as the
  // next text.
  EXPECT_EQ(next->request, SourceRequest::text(parts[1], QStringLiteral("Long")));
  EXPECT_EQ(next->part, (ReadingPart{QStringLiteral("series-1"), 2, 3, QStringLiteral("article")}));

  // Shares the held text of the first reading through its series id. Its kind and file type make
  // the next request a document again instead of plain text.
  auto document = reading(QStringLiteral("Book"), QStringLiteral("series-1"), 2, 3);
  document.edit()->kindRaw = QStringLiteral("document");
  document.edit()->fileTypeRaw = QStringLiteral("epub");
  const std::optional<NextPart> third = nextPartRequest(*document, held);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->request, SourceRequest::document(parts[2], QStringLiteral("Book"), FileType::Epub));
  EXPECT_EQ(third->part.index, 3);

  // The held text is still there, but part 3 of 3 has no successor.
  auto last = reading(QStringLiteral("Long"), QStringLiteral("series-1"), 3, 3);
  EXPECT_FALSE(canMakeNextPart(*last, held));
  EXPECT_FALSE(nextPartRequest(*last, held));
}

}  // namespace
}  // namespace dravin
