/*
 * Covers the small pieces that practice cards are made of: sorting a text into word, phrase or
 * sentence, picking the sentence, detail and source to show for a word, and naming items for
 * storage and analytics. The tally at the end builds on these items, since an item's kind and
 * family decide how an answer is counted.
 */
#include "core/review/PracticeText.h"

#include <gtest/gtest.h>

#include "core/review/Choices.h"
#include "core/review/ReviewItem.h"
#include "core/review/WordBank.h"
#include "core/review/PracticeFixtures.h"

namespace dravin {
namespace {

using test::at;
using test::savedWord;

// Outer spaces are trimmed first. A text without inner spaces is a word, even the Japanese
// sentence with its full stop. With spaces, a final mark makes a sentence at any length; without
// one, eight words do and seven are still a phrase.
TEST(TextKind, ClassifiesBySpacesFinalMarkAndLength) {
  const struct {
    const char* text;
    TextKind kind;
  } cases[] = {
      {"serendipity", TextKind::Word},
      {"  serendipity\t", TextKind::Word},
      {"take off", TextKind::Phrase},
      {"Let it be.", TextKind::Sentence},
      {"one two three four five six seven eight", TextKind::Sentence},
      {"one two three four five six seven", TextKind::Phrase},
      {"a  b", TextKind::Phrase},
      {"今日は天気がいいですね。", TextKind::Word},
      {"Why not?", TextKind::Sentence},
  };
  for (const auto& c : cases) EXPECT_EQ(textKind(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(JoinedAsSentences, JoinsWithOneSpaceAndKeepsEmptyPieces) {
  // A space is added only when there is already text before it. The empty piece in the middle
  // therefore leaves two spaces, while an empty piece at the start leaves none.
  EXPECT_EQ(joinedAsSentences({"A.", "", "B."}), QStringLiteral("A.  B."));
  EXPECT_EQ(joinedAsSentences({}), QString());
  EXPECT_EQ(joinedAsSentences({"", "B."}), QStringLiteral("B."));
}

// Each getter tries the best source first and falls back: the sentence from a capture, then the
// dictionary example, then nothing; the source from the capture's topic, then a fixed name. The
// stages below add one source at a time.
TEST(PracticeText, SourceSentenceAndDetailFallBack) {
  auto bare = std::make_shared<Word>(QStringLiteral("quiet"), at(3, 1));
  EXPECT_EQ(practiceSentence(*bare), QString());
  EXPECT_EQ(practiceDetail(*bare), QString());
  EXPECT_EQ(practiceSource(*bare), QStringLiteral("Your notebook"));

  auto withMeaning = std::make_shared<Word>(QStringLiteral("quiet"), at(3, 1));
  withMeaning->definition.meaning = QStringLiteral("making little noise");  // definition still pending: no sense
  EXPECT_EQ(practiceDetail(*withMeaning), QStringLiteral("making little noise"));

  auto ready = savedWord(QStringLiteral("quiet"), QStringLiteral("making little noise"), at(3, 1));
  ready.edit()->definition.pos = QStringLiteral("adj.");
  ready.edit()->definition.example = QStringLiteral("A quiet street.");
  // Once the definition is ready, the part of speech goes in front of the meaning.
  EXPECT_EQ(practiceDetail(*ready), QStringLiteral("adj. making little noise"));
  EXPECT_EQ(practiceSentence(*ready), QStringLiteral("A quiet street."));
  test::captureOf(ready, QStringLiteral("quiet"), at(3, 2), QStringLiteral("Keep quiet, please.")).edit()->topic =
      QStringLiteral("Travel");
  // The learner's own captured sentence wins over the dictionary example set above.
  EXPECT_EQ(practiceSentence(*ready), QStringLiteral("Keep quiet, please."));
  EXPECT_EQ(practiceSource(*ready), QStringLiteral("Travel"));
}

TEST(ReviewItem, IdentifiersAnalyticsNamesAndFamilies) {
  auto phrase = savedWord(QStringLiteral("take off"), QStringLiteral("leave the ground"), at(3, 1));
  const Choices choices{{"a", "b", "c", "d"}, 0};
  // An id is a prefix plus the lemma, so one word can appear in several kinds of item without
  // their ids colliding.
  EXPECT_EQ(ReviewItem::word(phrase, choices).id(), QStringLiteral("word:take off"));
  EXPECT_EQ(ReviewItem::expression(phrase, QStringLiteral("x"), choices).id(), QStringLiteral("expression:take off"));
  EXPECT_EQ(ReviewItem::speakIdea(phrase).id(), QStringLiteral("speak:idea:take off"));

  auto r = test::reading(QStringLiteral("Bridges"), {{QStringLiteral("Text.")}}, 1, at(3, 1));
  // Readings are identified by their UUID in upper case without braces, 36 characters long. A
  // change in case or braces would give the same reading a different id.
  const QString id = r->id.toString(QUuid::WithoutBraces).toUpper();
  ASSERT_EQ(id.size(), 36);
  EXPECT_EQ(ReviewItem::mainLesson(r).id(), QStringLiteral("content:") + id);
  EXPECT_EQ(ReviewItem::speakLesson(r).id(), QStringLiteral("speak:content:") + id);
  EXPECT_EQ(ReviewItem::listen(r, {}).id(), QStringLiteral("listen:") + id);

  // The analytics names are a separate set from the id prefixes: a listen item has the id prefix
  // listen but is reported as dictation.
  const struct {
    ReviewItem item;
    const char* type;
    ReviewFamily family;
  } cases[] = {
      {ReviewItem::word(phrase, choices), "word", ReviewFamily::Recall},
      {ReviewItem::explainIdea(phrase), "idea_explain", ReviewFamily::Understand},
      {ReviewItem::mainLesson(r), "content", ReviewFamily::Understand},
      {ReviewItem::agree(phrase), "idea_agree", ReviewFamily::Reflect},
      {ReviewItem::listen(r, {}), "dictation", ReviewFamily::Listen},
      {ReviewItem::speakLesson(r), "content_speak", ReviewFamily::Speak},
      {ReviewItem::translate(BuildSentence{QStringLiteral("translate:x"), {}, {}, {}, {}, {}}), "sentence_build",
       ReviewFamily::Translate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.item.analyticsType(), QString::fromLatin1(c.type));
    EXPECT_EQ(c.item.family(), c.family) << c.type;
  }
  // A translate item takes over the id of its sentence unchanged, with no further prefix added.
  EXPECT_EQ(ReviewItem::translate(BuildSentence{QStringLiteral("translate:x"), {}, {}, {}, {}, {}}).id(),
            QStringLiteral("translate:x"));
  // An unknown raw value gives no family instead of a default one. The raw value for this family
  // is speak.
  EXPECT_EQ(fromRaw<ReviewFamily>(QStringLiteral("speaking")), std::nullopt);
}

TEST(ReviewTally, CountsCheckedAnswersOnlyForCheckedKinds) {
  auto sentence = savedWord(QStringLiteral("Let it be."), QStringLiteral("x"), at(3, 1));
  auto r = test::reading(QStringLiteral("R"), {{QStringLiteral("Text.")}}, 1, at(3, 1));
  ReviewTally tally;
  // No verdict: the answer counts for its family, but not as checked.
  tally.note(ReviewItem::listen(r, {}), std::nullopt);
  EXPECT_EQ(tally.answered, 1);
  EXPECT_EQ(tally.checked, 0);
  EXPECT_EQ(tally.byFamily.value(ReviewFamily::Listen), 1);
  // A verdict passed for an agree item is ignored, since that kind has no right answer.
  tally.note(ReviewItem::agree(sentence), true);
  EXPECT_EQ(tally.checked, 0);
  EXPECT_EQ(tally.right, 0);
  EXPECT_EQ(tally.byFamily.value(ReviewFamily::Reflect), 1);
  tally.note(ReviewItem::explainIdea(sentence), std::nullopt);
  tally.note(ReviewItem::mainLesson(r), std::nullopt);
  EXPECT_EQ(tally.byFamily.value(ReviewFamily::Understand), 2);
  tally.note(ReviewItem::listen(r, {}), true);
  tally.note(ReviewItem::listen(r, {}), false);
  // Six notes were made, but only the last two listen answers had a verdict that counts: one
  // right, one wrong.
  EXPECT_EQ(tally.answered, 6);
  EXPECT_EQ(tally.checked, 2);
  EXPECT_EQ(tally.right, 1);
  // Families without an answer have no entry at all. Reading value() for them would give 0 and
  // hide the difference.
  EXPECT_FALSE(tally.byFamily.contains(ReviewFamily::Recall));
}

}  // namespace
}  // namespace dravin
