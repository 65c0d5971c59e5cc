/*
 * Checks three ways to cut a text into sentences. The pieces keep all spaces, so that joining them
 * restores the text; splitting trims them and drops blank ones; and a position is turned into the
 * range of the sentence around it, whose end is exclusive.
 */
#include "core/text/Sentences.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(Sentences, PiecesJoinBackIntoTheText) {
  const QString text = QStringLiteral("  First one. Second one!  Third? ");
  const QStringList pieces = Sentences::pieces(text);
  // Spaces at the start go to the first sentence, and spaces after a sentence stay with it.
  EXPECT_EQ(pieces, (QStringList{"  First one. ", "Second one!  ", "Third? "}));
  EXPECT_EQ(pieces.join(QString()), text);
  EXPECT_TRUE(Sentences::pieces(QString()).isEmpty());
}

TEST(Sentences, SplitTrimsAndDropsEmptyOnes) {
  EXPECT_EQ(Sentences::split(QStringLiteral("  First one. Second one!  ")),
            (QStringList{"First one.", "Second one!"}));
  EXPECT_TRUE(Sentences::split(QStringLiteral("   ")).isEmpty());
  EXPECT_TRUE(Sentences::split(QString()).isEmpty());
}

TEST(Sentences, AroundFindsTheSentenceHoldingAPosition) {
  // The first sentence takes 18 units with its trailing space and the second 16, so 33 is the last
  // position inside the text and 34 already gives nothing.
  const QString text = QStringLiteral("Der Hund schläft. Die Katze nicht.");
  struct Case {
    const char* name;
    qsizetype at;
    std::optional<std::pair<qsizetype, qsizetype>> out;
  };
  const std::vector<Case> cases = {
      {"the first word", 0, std::make_pair(qsizetype(0), qsizetype(18))},
      {"inside the first", 9, std::make_pair(qsizetype(0), qsizetype(18))},
      {"the start of the second", 18, std::make_pair(qsizetype(18), qsizetype(34))},
      {"its last character", 33, std::make_pair(qsizetype(18), qsizetype(34))},
      {"the end of the text", 34, std::nullopt},
      {"before the text", -1, std::nullopt},
      {"past the text", 35, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Sentences::around(text, c.at), c.out) << c.name;
  // Offsets are UTF-16 units: a character outside the BMP counts twice.
  const QString wide = QStringLiteral("\U0001F600 ok. Next.");
  // The emoji fills 0 and 1 and " ok. " runs from 2 to 6, so the next sentence starts at 7.
  EXPECT_EQ(Sentences::around(wide, 3), std::make_pair(qsizetype(0), qsizetype(7)));
  EXPECT_EQ(Sentences::around(wide, 7), std::make_pair(qsizetype(7), qsizetype(12)));
}

}  // namespace
}  // namespace dravin
