#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "app/shell/TrayGlyph.h"

namespace dravin {
namespace {

// The reference drawings live beside this test; DRAVIN_WRITE_GOLDEN=1
// draws them anew (look at them before committing).
QString goldenPath(bool lit, int size) {
  return QStringLiteral(DRAVIN_SOURCE_DIR "/tests/app/shell/golden/glyph-%1-%2.png")
      .arg(lit ? QStringLiteral("lit") : QStringLiteral("unlit"))
      .arg(size);
}

class EachSize : public ::testing::TestWithParam<int> {};

TEST_P(EachSize, MatchesItsReferenceDrawing) {
  const int size = GetParam();
  for (const bool lit : {false, true}) {
    const QImage drawn = TrayGlyph::image(lit, size);
    if (qEnvironmentVariableIntValue("DRAVIN_WRITE_GOLDEN") == 1) {
      QDir().mkpath(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/app/shell/golden"));
      ASSERT_TRUE(drawn.save(goldenPath(lit, size)));
    }
    const QImage golden(goldenPath(lit, size));
    ASSERT_FALSE(golden.isNull()) << goldenPath(lit, size).toStdString();
    EXPECT_EQ(drawn.size(), QSize(size, size));
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), golden.convertToFormat(QImage::Format_ARGB32))
        << (lit ? "lit " : "unlit ") << size;
  }
}

TEST_P(EachSize, LitAddsOnlyTheTwoStrokesAtTheUpperLeft) {
  const int size = GetParam();
  const QImage unlit = TrayGlyph::image(false, size).convertToFormat(QImage::Format_ARGB32);
  const QImage lit = TrayGlyph::image(true, size).convertToFormat(QImage::Format_ARGB32);
  // The strokes span x 0.3 to 2.2 and y 10.2 to 13.9 of 18 units (y up):
  // with their width and smoothing, within the box x < 3.3, y > 9.1.
  const qreal unit = size / 18.0;
  int changed = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (lit.pixel(x, y) == unlit.pixel(x, y)) continue;
      ++changed;
      EXPECT_LT(x, 3.3 * unit) << x << "," << y;
      EXPECT_LT(y, (18 - 9.1) * unit) << x << "," << y;
      EXPECT_GE(qAlpha(lit.pixel(x, y)), qAlpha(unlit.pixel(x, y))) << "strokes only add ink";
    }
  }
  EXPECT_GT(changed, 0);
}

TEST_P(EachSize, IsBlackOnClear) {
  const QImage image = TrayGlyph::image(true, GetParam()).convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) == 0) continue;
      ++inked;
      EXPECT_EQ(qRed(p) | qGreen(p) | qBlue(p), 0);
    }
  }
  EXPECT_GT(inked, GetParam() * 2);
  EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << "the corners stay clear";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EachSize, ::testing::Values(16, 22, 24, 32));

TEST(TrayGlyph, TheIconIsAMaskOfEverySize) {
  for (const bool lit : {false, true}) {
    const QIcon icon = TrayGlyph::icon(lit);
    EXPECT_TRUE(icon.isMask());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}}));
  }
}

}  // namespace
}  // namespace dravin
