/*
 * Tests how successive dictation results, each a text with timed segments and a final flag, become
 * one transcript with spoken time and a pause count. take() replaces the current text while a
 * result grows, and adds to it when a result starts over or follows a final one. closeTask() ends
 * a task, so that the next one's times, counted afresh, are added to the total.
 */
#include "core/review/DictationTranscript.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

using Segments = std::vector<DictationTranscript::Segment>;

TEST(DictationTranscript, GrowingResultsStayOnePiece) {
  DictationTranscript t;
  t.take(QStringLiteral("I think"), {{0.1, 0.4}, {0.5, 0.8}}, false);
  t.take(QStringLiteral("I think that"), {{0.1, 0.4}, {0.5, 0.8}, {0.9, 1.1}}, false);
  t.take(QStringLiteral("I think that is"), {{0.1, 0.4}, {0.5, 0.8}, {0.9, 1.1}, {1.2, 1.4}}, false);
  EXPECT_EQ(t.current(), QStringLiteral("I think that is"));
  EXPECT_EQ(t.text(), QStringLiteral("I think that is"));
  EXPECT_EQ(t.pauses(), 0);
  // Measured from the first start to the last end, 1.4 - 0.1; adding up the segments alone would
  // give 1.0.
  EXPECT_NEAR(t.spokenSeconds(), 1.3, 1e-9);
}

TEST(DictationTranscript, ARestartHoldsTheEarlierText) {
  DictationTranscript t;
  t.take(QStringLiteral("the cat sat on the mat"), {{0, 1}, {1.1, 2}}, false);
  t.take(QStringLiteral("a dog"), {{0, 0.5}}, false);
  EXPECT_EQ(t.text(), QStringLiteral("the cat sat on the mat a dog"));
  // The restart itself counts as the pause; the gap of 0.1 s in the first result is too short.
  EXPECT_EQ(t.pauses(), 1);
  // A shorter result that is the start of the current text is no restart.
  DictationTranscript u;
  u.take(QStringLiteral("one two three four"), {{0, 1}}, false);
  u.take(QStringLiteral("one two"), {{0, 0.5}}, false);
  EXPECT_EQ(u.text(), QStringLiteral("one two"));
}

TEST(DictationTranscript, AFinalResultIsNotRepeated) {
  DictationTranscript t;
  t.take(QStringLiteral("hello there"), {{0, 1}}, true);
  t.take(QStringLiteral("Hello there my friend"), {{0, 1}, {1.2, 2}}, false);
  EXPECT_EQ(t.text(), QStringLiteral("hello there my friend"));
  // The repeat is cut by characters: "İ" lower-cases to two code units, and
  // the repeat in the next result is spelled that way.
  DictationTranscript turkish;
  turkish.take(QStringLiteral("İyi"), {{0, 1}}, true);
  turkish.take(QStringLiteral("i\u0307yi günler"), {{0, 1}, {1.2, 2}}, false);
  EXPECT_EQ(turkish.text(), QStringLiteral("İyi günler"));
}

TEST(DictationTranscript, EmptyResultsAndZeroSegmentsChangeNothing) {
  DictationTranscript t;
  t.take(QStringLiteral("good morning"), {{0, 1}}, false);
  t.take(QString(), {{0, 0}}, false);
  EXPECT_EQ(t.text(), QStringLiteral("good morning"));
  EXPECT_NEAR(t.spokenSeconds(), 1.0, 1e-9);
}

TEST(DictationTranscript, SilencesOverASecondArePauses) {
  DictationTranscript t;
  // The gap is 2.5 - 1 = 1.5 s. The second transcript below has a gap of exactly 1 s, which does
  // not count.
  t.take(QStringLiteral("one two"), {{0, 1}, {2.5, 3}}, false);
  EXPECT_EQ(t.pauses(), 1);
  DictationTranscript u;
  u.take(QStringLiteral("one two"), {{0, 1}, {2.0, 3}}, false);
  EXPECT_EQ(u.pauses(), 0);
}

TEST(DictationTranscript, TasksAddUp) {
  DictationTranscript t;
  t.take(QStringLiteral("first part"), {{0.5, 2.0}}, true);
  t.closeTask();
  t.take(QStringLiteral("second part"), {{0.2, 1.2}}, false);
  EXPECT_EQ(t.text(), QStringLiteral("first part second part"));
  // The tasks give 2.0 - 0.5 = 1.5 and 1.2 - 0.2 = 1.0; the change of task adds the one pause.
  EXPECT_NEAR(t.spokenSeconds(), 2.5, 1e-9);
  EXPECT_EQ(t.pauses(), 1);
}

}  // namespace
}  // namespace dravin
