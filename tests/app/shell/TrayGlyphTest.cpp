#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "app/shell/TrayGlyph.h"
#include "platform/colorscheme/ColorScheme.h"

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

TEST_P(EachSize, IsDrawnInItsInkOnClear) {
  for (const QColor& ink : {QColor(Qt::black), QColor(Qt::white), QColor(0x23, 0x26, 0x29)}) {
    const QImage image = TrayGlyph::image(true, GetParam(), ink).convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) == 0) continue;
        ++inked;
        // Smoothed edges are the ink, part clear: the colour stays the ink's
        // (within the rounding of a faint pixel's premultiplied colour).
        if (qAlpha(p) < 64) continue;
        EXPECT_NEAR(qRed(p), ink.red(), 2) << ink.name().toStdString() << " at " << x << "," << y;
        EXPECT_NEAR(qGreen(p), ink.green(), 2) << ink.name().toStdString() << " at " << x << "," << y;
        EXPECT_NEAR(qBlue(p), ink.blue(), 2) << ink.name().toStdString() << " at " << x << "," << y;
      }
    }
    EXPECT_GT(inked, GetParam() * 2);
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << "the corners stay clear";
  }
  EXPECT_EQ(TrayGlyph::image(true, GetParam()), TrayGlyph::image(true, GetParam(), Qt::black)) << "dark by default";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EachSize, ::testing::Values(16, 22, 24, 32));

TEST(TrayGlyph, TheIconHasEverySizeInItsInk) {
  for (const bool lit : {false, true}) {
    const QIcon icon = TrayGlyph::icon(lit, Qt::white);
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {24, 24}, {32, 32}}));
    for (const int size : TrayGlyph::kSizes)
      EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                TrayGlyph::image(lit, size, Qt::white).convertToFormat(QImage::Format_ARGB32))
          << size;
  }
}

// The ink for each colour scheme the desktop may ask for, and for none.
struct InkCase {
  const char* name;
  std::optional<ColorScheme> scheme;
  QColor desktopText;
  QColor expected;
};

class EachScheme : public ::testing::TestWithParam<InkCase> {};

TEST_P(EachScheme, PicksTheInkThePanelExpects) {
  EXPECT_EQ(TrayGlyph::ink(GetParam().scheme, GetParam().desktopText).rgba(), GetParam().expected.rgba());
}

const QColor kLight(TrayGlyph::kLightInk);
const QColor kDark(TrayGlyph::kDarkInk);
const QColor kBreezeDarkText(0xfc, 0xfc, 0xfc);

INSTANTIATE_TEST_SUITE_P(
    Schemes, EachScheme,
    ::testing::Values(
        // What the desktop prefers wins over its palette, either way.
        InkCase{"PreferDarkOverALightPalette", ColorScheme::PreferDark, QColor(Qt::black), kLight},
        InkCase{"PreferLightOverADarkPalette", ColorScheme::PreferLight, kBreezeDarkText, kDark},
        // No preference, or no portal: the desktop palette's window text.
        InkCase{"NoPreferenceTakesThePalette", ColorScheme::NoPreference, kBreezeDarkText, kBreezeDarkText},
        InkCase{"NoPortalTakesThePalette", std::nullopt, kBreezeDarkText, kBreezeDarkText},
        InkCase{"NoPortalOnALightDesktop", std::nullopt, QColor(0x23, 0x26, 0x29), QColor(0x23, 0x26, 0x29)},
        InkCase{"ATranslucentTextIsDrawnOpaque", std::nullopt, QColor(0xfc, 0xfc, 0xfc, 0x80), kBreezeDarkText},
        InkCase{"NothingKnownIsDark", std::nullopt, QColor(), kDark}),
    [](const ::testing::TestParamInfo<InkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dravin
