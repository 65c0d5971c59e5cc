/*
 * Turns timed captions into listening practice in three steps: cut a window out of the recording,
 * choose up to three lines fit for dictation, and work out the clip to play for a line. The
 * captions are built by hand with round times, so the expected values can be worked out on paper.
 */
#include "core/review/ListenMaterial.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

StoredCaption line(double start, double duration, const char* text) {
  return StoredCaption{start, duration, QString::fromUtf8(text)};
}

QList<double> starts(const QList<StoredCaption>& captions) {
  QList<double> out;
  for (const auto& c : captions) out << c.start;
  return out;
}

TEST(ListenMaterial, WindowTakesTheCaptionsStartingInTheShare) {
  ListenMaterial material;
  for (int i = 0; i < 10; ++i) material.captions << line(i * 10.0, 10.0, "a b c d.");
  // The ten captions last 100 s, so a share of 0.2 ends at 20 s, and the caption starting exactly
  // there stays out. Shares outside 0 to 1 are accepted: -1 acts like 0.
  EXPECT_EQ(starts(material.window(0, 0.2)), (QList<double>{0, 10}));
  EXPECT_EQ(starts(material.window(-1, 0.2)), (QList<double>{0, 10}));
  EXPECT_EQ(starts(material.window(0.85, 3)).size(), 1);
  EXPECT_TRUE(ListenMaterial{}.window(0, 1).isEmpty());
}

TEST(ListenMaterial, DictationLinesAreFitAndSpread) {
  // Unfit: a sound label, three words, fifteen words, under a second.
  const QList<StoredCaption> unfit{line(0, 2, "[music] one two three"), line(3, 2, "one two three"),
                                   line(6, 2, "w w w w w w w w w w w w w w w"), line(9, 0.9, "one two three four.")};
  EXPECT_TRUE(ListenMaterial::dictationLines(unfit).isEmpty());

  // Seven candidates running into each other, two of them whole sentences:
  // fewer than three good lines, so the three come from all seven.
  QList<StoredCaption> seven;
  for (int i = 0; i < 7; ++i) seven << line(i * 2.0, 2.0, i == 2 || i == 4 ? "one two three four." : "one two three four");
  seven << line(14.0, 2.0, "[applause]");
  EXPECT_EQ(starts(ListenMaterial::dictationLines(seven)), (QList<double>{2, 6, 10}));

  QList<StoredCaption> nine;
  for (int i = 0; i < 9; ++i) nine << line(i * 3.0, 2.0, "one two three four");  // a pause after each
  // Picks come from the middle of three equal parts: of nine lines, indexes 1, 4 and 7; of the
  // seven above, 1, 3 and 5.
  EXPECT_EQ(starts(ListenMaterial::dictationLines(nine)), (QList<double>{3, 12, 21}));
  EXPECT_EQ(ListenMaterial::dictationLines(nine.mid(0, 3)).size(), 3);
}

TEST(ListenMaterial, ClipStopsBeforeTheNextCaption) {
  ListenMaterial material;
  material.captions = {line(0.05, 2, "a"), line(12.0, 2.0, "b"), line(13.5, 1, "c"), line(20, 1, "d"),
                       line(20.2, 1, "e")};
  const struct {
    int line;
    double start;
    double end;
  } cases[] = {{1, 11.9, 13.45}, {0, 0, 2.0}, {3, 19.9, 20.5}};
  // A clip starts 0.1 s early, but not below 0. It ends 0.05 s before the caption's own end or the
  // next start, whichever is earlier: 13.5 gives 13.45. The fourth caption would end at 20.15, so
  // a minimum of 0.5 s after its start applies.
  for (const auto& c : cases) {
    const auto clip = material.clip(material.captions[c.line]);
    EXPECT_NEAR(clip.start, c.start, 1e-9) << c.line;
    EXPECT_NEAR(clip.end, c.end, 1e-9) << c.line;
  }
}

}  // namespace
}  // namespace dravin
