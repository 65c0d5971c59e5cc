/*
 * Pins down the rules of a reading view with inputs and their expected results: type sizes, column
 * inset, scroll progress, what a text selection widens to, and the texts shown at a section break.
 * The code under test is called on plain values without any object, so the tests share no state
 * and can run in any order. Table tests loop over local rows, and a failing row is usually named
 * in the message. An ASSERT stands before a picked selection or an indexed button is used, because
 * an EXPECT would let the test run on into an empty optional or past the end of the list.
 */
#include <gtest/gtest.h>

#include "core/reading/ReaderLayout.h"
#include "core/reading/ReaderSelection.h"
#include "core/reading/SectionBreakContent.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

TEST(ReaderLayout, SizesRunFromSeventeenToThirtyTwoWithTheirSpacing) {
  struct Row {
    int step;
    double body;
    int heading, line, paragraph, after;
  };
  // The body sizes are whole or half points, which a double holds exactly, so the plain EXPECT_EQ
  // below is enough. A row's position equals its step, and changing one size means changing its
  // four spacings here too.
  const Row rows[] = {
      {0, 17, 22, 6, 15, 14},     {1, 18.5, 24, 7, 17, 15}, {2, 20, 26, 8, 18, 16},
      {3, 21, 27, 8, 19, 17},     {4, 22.5, 29, 9, 20, 18}, {5, 24.5, 32, 9, 22, 20},
      {6, 26.5, 34, 10, 24, 21},  {7, 29, 38, 11, 26, 23},  {8, 32, 42, 12, 29, 26},
  };
  for (const Row& row : rows) {
    const auto& s = ReaderLayout::size(row.step);
    EXPECT_EQ(s.body, row.body) << row.step;
    EXPECT_EQ(s.heading, row.heading) << row.step;
    EXPECT_EQ(s.lineSpacing, row.line) << row.step;
    EXPECT_EQ(s.paragraphSpacing, row.paragraph) << row.step;
    EXPECT_EQ(s.afterHeading, row.after) << row.step;
  }
}

TEST(ReaderLayout, AStoredStepIsHeldToTheNineSizes) {
  // Steps below 0 become 0 and steps above 8 become 8, so -1 gives 0 and 400 gives 8. A stored
  // number therefore cannot select a size outside the table.
  const std::pair<int, int> cases[] = {{-5, 0}, {-1, 0}, {0, 0}, {3, 3}, {8, 8}, {9, 8}, {400, 8}};
  for (const auto& [stored, used] : cases) EXPECT_EQ(ReaderLayout::clampStep(stored), used) << stored;
  EXPECT_EQ(ReaderLayout::kDefaultStep, 3);
}

TEST(ReaderLayout, TheColumnIsCentredAndNeverNearerThanFortyToTheSides) {
  // The expected values follow from a column of 660: at 800 wide, (800 - 660) / 2 = 70 is left on
  // each side. At 741 the half is 40.5 and the result is the whole number 40. Below 740 the
  // minimum of 40 takes over, even at width 0.
  const std::pair<int, int> cases[] = {{0, 40}, {500, 40}, {740, 40}, {741, 40}, {800, 70}, {900, 120}, {1460, 400}};
  for (const auto& [width, inset] : cases) EXPECT_EQ(ReaderLayout::sideInset(width), inset) << width;
}

TEST(ReaderLayout, OnlyAScrollOfMoreThanTheStepCounts) {
  struct Case {
    double shown, reported;
    bool counts;
  };
  // The distance must be strictly more than 0.005, in either direction: from 0.5, a report of
  // 0.496 is 0.004 away and is ignored, while 0.494 is 0.006 away and counts.
  const Case cases[] = {
      {0, 0.005, false}, {0, 0.0051, true}, {0.5, 0.496, false}, {0.5, 0.494, true}, {0.3, 0.3, false}, {0, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ReaderLayout::countsAsScroll(c.shown, c.reported), c.counts) << c.shown << " " << c.reported;
}

TEST(ReaderLayout, FractionsAndProgress) {
  // With nothing left to scroll, a range of zero or less, the fraction is 1 whatever the offset,
  // which also avoids a division by zero. Otherwise it is offset over range, 50 / 200 = 0.25, held
  // between 0 and 1.
  EXPECT_EQ(ReaderLayout::scrollFraction(0, 0), 1);  // all of it fits
  EXPECT_EQ(ReaderLayout::scrollFraction(30, -5), 1);
  EXPECT_EQ(ReaderLayout::scrollFraction(50, 200), 0.25);
  EXPECT_EQ(ReaderLayout::scrollFraction(300, 200), 1);
  EXPECT_EQ(ReaderLayout::scrollFraction(-3, 200), 0);

  struct Case {
    int index;
    double scrolled;
    int sections;
    double progress;
  };
  // Progress is (index + scrolled) / sections, so half of the second of four sections gives (1 +
  // 0.5) / 4 = 0.375. Zero sections are treated like one, giving 0.4 instead of dividing by zero.
  const Case cases[] = {{0, 0, 4, 0}, {1, 0.5, 4, 0.375}, {3, 1, 4, 1}, {0, 0.4, 1, 0.4}, {0, 0.4, 0, 0.4}, {2, 0, 2, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ReaderLayout::progress(c.index, c.scrolled, c.sections), c.progress) << c.index << "/" << c.sections;
  }
}

TEST(ReaderSelection, ASelectionWidensToWholeWordsWithItsSentenceAndParagraph) {
  const QString thai = QStringLiteral("ฉันชอบกินข้าวมาก");
  struct Case {
    QString text;
    QString selected;  // the first occurrence is selected
    // Offsets and lengths are UTF-16 units, as in QString, so an emoji outside the basic plane
    // counts as two.
    qsizetype from;    // into `selected`
    qsizetype length;
    QString word;
    std::optional<QString> sentence;
    QString paragraph;
  };
  // A selection inside a word grows to its edges, and one across two words takes both: five units
  // from the second letter of "two three" cover "wo th" and give "two three". A line break ends a
  // paragraph, which keeps "Heading" out of the first result.
  const Case cases[] = {
      {QStringLiteral("Heading\nThe cat sat on the mat. It slept."), QStringLiteral("sat"), 1, 1, QStringLiteral("sat"),
       QStringLiteral("The cat sat on the mat."), QStringLiteral("The cat sat on the mat. It slept.")},
      {QStringLiteral("We don't stop here."), QStringLiteral("don't"), 0, 2, QStringLiteral("don't"),
       QStringLiteral("We don't stop here."), QStringLiteral("We don't stop here.")},
      {QStringLiteral("One two three."), QStringLiteral("two three"), 1, 5, QStringLiteral("two three"),
       QStringLiteral("One two three."), QStringLiteral("One two three.")},
      // Emoji and combining marks before the word keep the offsets in step.
      {QStringLiteral("😀🎉 Café au lait. Then tea follows."), QStringLiteral("tea"), 0, 3, QStringLiteral("tea"),
       QStringLiteral("Then tea follows."), QStringLiteral("😀🎉 Café au lait. Then tea follows.")},
      // Thai has no spaces: ICU's dictionary finds the word.
      {thai, QStringLiteral("กิน"), 1, 1, QStringLiteral("กิน"), thai, thai},
  };
  for (const Case& c : cases) {
    // For "sat" the word starts at 16 and the offset adds 1, so pick gets the range 17 to 18, the
    // letter "a". The selected text has to occur in the full text, or indexOf gives -1 and the
    // range is wrong.
    const qsizetype at = c.text.indexOf(c.selected) + c.from;
    const auto pick = ReaderSelection::pick(c.text, at, at + c.length);
    ASSERT_TRUE(pick) << c.selected.toStdString();
    EXPECT_EQ(pick->word, c.word);
    EXPECT_EQ(pick->sentence, c.sentence) << c.word.toStdString();
    EXPECT_EQ(pick->paragraph, c.paragraph);
  }
}

TEST(ReaderSelection, ASentenceOverFourHundredCharactersIsNotSent) {
  // "Word " is 5 characters and the full stop 1, so letters - 6 filler characters make up the
  // rest: 394 for a length of 400. The length must be at least 6.
  const auto sentenceOf = [](int letters) {
    QString s = QStringLiteral("Word ");
    s += QString(letters - 6, QLatin1Char('a'));
    s += QLatin1Char('.');
    return s;  // `letters` characters
  };
  for (const auto& [letters, sent] : {std::pair{400, true}, std::pair{401, false}}) {
    // The second sentence makes the paragraph ten characters longer than the first. At 400 the
    // paragraph is already 410 long and the sentence is still returned, so the limit applies to
    // the sentence alone.
    const QString text = sentenceOf(letters) + QStringLiteral(" Next one.");
    ASSERT_EQ(sentenceOf(letters).size(), letters);
    const auto pick = ReaderSelection::pick(text, 0, 2);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->word, QStringLiteral("Word"));
    // Going over the limit drops just the sentence; the word and the whole paragraph are still
    // returned.
    EXPECT_EQ(pick->sentence.has_value(), sent) << letters;
    EXPECT_EQ(pick->paragraph, text);
  }
  EXPECT_FALSE(ReaderSelection::pick(QStringLiteral("abc"), 1, 1));  // a click without a selection
}

TEST(ReaderSelection, WordsAndTrimming) {
  // An apostrophe inside a word keeps it whole, a dash without spaces separates two words, and a
  // number counts as a word.
  EXPECT_EQ(ReaderSelection::words(QStringLiteral("It's 3 o'clock, and—well—we go!")),
            (QStringList{QStringLiteral("It's"), QStringLiteral("3"), QStringLiteral("o'clock"), QStringLiteral("and"),
                         QStringLiteral("well"), QStringLiteral("we"), QStringLiteral("go")}));
  // Only the ends are trimmed, so the space in "two words." survives. Text made of punctuation
  // alone comes out empty.
  const std::pair<QString, QString> trims[] = {
      {QStringLiteral(" \n«word», "), QStringLiteral("word")},
      {QStringLiteral("two words."), QStringLiteral("two words")},
      {QStringLiteral("…!?"), QString()},
  };
  for (const auto& [in, out] : trims) EXPECT_EQ(ReaderSelection::trimmedWord(in), out);
}

TEST(SectionBreakContent, EachSituationHasItsTextsAndWaysOn) {
  using A = SectionBreakContent::Action;
  // The index counts from zero, so index 1 reads as "Section 2". The three minute values differ,
  // which lets the texts below show which one was used.
  SectionBreakContent::Facts base{.index = 1, .sections = 4, .nextPart = {}, .title = QStringLiteral("The Sea"),
                                  .sectionMinutes = 3, .nextSectionMinutes = 5, .totalMinutes = 12, .saved = 0, .asked = 0};

  // Not the last section.
  auto c = SectionBreakContent::of(base);
  EXPECT_EQ(c.art, QStringLiteral("V2DinoBookmark"));
  EXPECT_EQ(c.headline, QStringLiteral("Nice work."));
  EXPECT_EQ(c.subline, QStringLiteral("You finished Section 2"));
  EXPECT_EQ(c.figures.at(0).text, QStringLiteral("3 min read"));
  ASSERT_EQ(c.buttons.size(), 2);
  EXPECT_EQ(c.buttons[0].title, QStringLiteral("Continue Reading"));
  EXPECT_EQ(c.buttons[0].subtitle, QStringLiteral("Next section · ~5 min"));
  EXPECT_TRUE(c.buttons[0].primary);
  EXPECT_EQ(c.buttons[0].action, A::ContinueReading);
  EXPECT_EQ(c.buttons[1].title, QStringLiteral("Make it yours"));
  EXPECT_EQ(c.buttons[1].subtitle, QStringLiteral("1 min reflection"));
  EXPECT_FALSE(c.buttons[1].primary);
  EXPECT_EQ(c.last, QStringLiteral("Not now"));
  EXPECT_FALSE(c.note);

  // The last section with an available next part: part 2 of 3 is next.
  auto last = base;
  // Index 3 of 4 sections is the last. The part's index counts from one and names the next part,
  // so 2 means that part 1 was just finished.
  last.index = 3;
  last.nextPart = ReadingNextPart{.index = 2, .count = 3, .available = true};
  c = SectionBreakContent::of(last);
  EXPECT_EQ(c.art, QStringLiteral("V2DinoBookmark"));
  EXPECT_EQ(c.headline, QStringLiteral("That's Part 1."));
  EXPECT_EQ(c.subline, QStringLiteral("Part 1 of 3 · The Sea"));
  EXPECT_EQ(c.figures.at(0).text, QStringLiteral("12 min read"));  // the reading's minutes on the last section
  ASSERT_EQ(c.buttons.size(), 2);
  EXPECT_EQ(c.buttons[0].title, QStringLiteral("Continue to Part 2"));
  EXPECT_EQ(c.buttons[0].subtitle, QStringLiteral("Part 2 of 3 · written at your level"));
  EXPECT_TRUE(c.buttons[0].needsNetwork);
  EXPECT_EQ(c.buttons[0].action, A::ContinueToPart);
  EXPECT_FALSE(c.buttons[1].needsNetwork);
  EXPECT_EQ(c.last, QStringLiteral("Not now"));

  // The next part can only be made elsewhere.
  last.nextPart->available = false;
  c = SectionBreakContent::of(last);
  EXPECT_EQ(c.headline, QStringLiteral("That's Part 1."));
  // Without a part to continue to, the reflection is the sole button and becomes the primary one,
  // and the closing choice changes from "Not now" to "Done".
  ASSERT_EQ(c.buttons.size(), 1);
  EXPECT_EQ(c.buttons[0].title, QStringLiteral("Make it yours"));
  EXPECT_EQ(c.buttons[0].subtitle, QStringLiteral("Write what stayed with you · 1 min"));
  EXPECT_TRUE(c.buttons[0].primary);
  EXPECT_EQ(c.note, QStringLiteral("Part 2 can be made on the device you added this on."));
  EXPECT_EQ(c.last, QStringLiteral("Done"));

  // A reading of one section, and no next part: the whole thing.
  auto whole = base;
  whole.index = 0;
  whole.sections = 1;
  c = SectionBreakContent::of(whole);
  EXPECT_EQ(c.art, QStringLiteral("V2DinoCheer"));
  EXPECT_EQ(c.headline, QStringLiteral("That's the whole thing."));
  EXPECT_EQ(c.subline, QStringLiteral("You finished The Sea"));
  EXPECT_EQ(c.figures.at(0).text, QStringLiteral("12 min read"));
  ASSERT_EQ(c.buttons.size(), 1);
  EXPECT_EQ(c.buttons[0].action, A::Reflect);
  EXPECT_FALSE(c.note);
  EXPECT_EQ(c.last, QStringLiteral("Done"));
}

TEST(SectionBreakContent, OnlyOneTakesTheSingular) {
  struct Case {
    int count;
    QString saved, asked;
  };
  // Zero takes the plural just as two does; "saved" reads the same for each count.
  const Case cases[] = {
      {0, QStringLiteral("0 saved"), QStringLiteral("0 questions asked")},
      {1, QStringLiteral("1 saved"), QStringLiteral("1 question asked")},
      {2, QStringLiteral("2 saved"), QStringLiteral("2 questions asked")},
  };
  for (const Case& c : cases) {
    const auto content = SectionBreakContent::of({.index = 0, .sections = 2, .nextPart = {}, .title = {},
                                                   .sectionMinutes = 1, .nextSectionMinutes = 1, .totalMinutes = 2,
                                                   .saved = c.count, .asked = c.count});
    EXPECT_EQ(content.figures.at(1), (SectionBreakContent::Figure{QStringLiteral("bookmark"), c.saved}));
    EXPECT_EQ(content.figures.at(2), (SectionBreakContent::Figure{QStringLiteral("bubble.left"), c.asked}));
  }
}

}  // namespace
}  // namespace dravin
