/*
 * Checks the drawn tray picture pixel by pixel and the rules that choose its ink. The size tests
 * compare TrayGlyph::image with stored drawings, compare lit with unlit, and look at the colour of
 * the inked pixels. The icon tests then hold TrayGlyph::icon against those same images, first as
 * drawn sizes and then through a temporary icon theme. A last table covers TrayGlyph::ink, from
 * the desktop's scheme and text colour to the colour expected.
 */
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QDir>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/shell/TrayGlyph.h"
#include "platform/colorscheme/ColorScheme.h"

namespace dravin {
namespace {

// The reference drawings live beside this test; DRAVIN_WRITE_GOLDEN=1
// draws them anew (look at them before committing).
QString goldenPath(bool lit, int size) {
  // The state fills %1 and the size %2, so the lit picture at 22 pixels is glyph-lit-22.png. The
  // path lies in the source tree, not the build tree, so that redrawn files can be committed.
  return QStringLiteral(DRAVIN_SOURCE_DIR "/tests/app/shell/golden/glyph-%1-%2.png")
      .arg(lit ? QStringLiteral("lit") : QStringLiteral("unlit"))
      .arg(size);
}

class EachSize : public ::testing::TestWithParam<int> {};

TEST_P(EachSize, MatchesItsReferenceDrawing) {
  const int size = GetParam();
  for (const bool lit : {false, true}) {
    const QImage drawn = TrayGlyph::image(lit, size);
    // An unset or non-numeric variable reads as 0 and writes nothing. After a write, the
    // comparison below reads back the file just saved, so a run without the variable is what tests
    // the drawing.
    if (qEnvironmentVariableIntValue("DRAVIN_WRITE_GOLDEN") == 1) {
      QDir().mkpath(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/app/shell/golden"));
      ASSERT_TRUE(drawn.save(goldenPath(lit, size)));
    }
    const QImage golden(goldenPath(lit, size));
    // A missing or unreadable file gives a null image; stopping here names the path instead of
    // reporting a mismatch of pixels.
    ASSERT_FALSE(golden.isNull()) << goldenPath(lit, size).toStdString();
    EXPECT_EQ(drawn.size(), QSize(size, size));
    // Both sides are brought to one format first, because the drawn image and the loaded PNG may
    // store their pixels differently.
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
  // Counts the differing pixels, so that two identical pictures, which would pass all the checks
  // inside the loop, still fail at the end.
  int changed = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (lit.pixel(x, y) == unlit.pixel(x, y)) continue;
      ++changed;
      EXPECT_LT(x, 3.3 * unit) << x << "," << y;
      // Image rows count downwards while the drawing's units count upwards, hence 18 - 9.1 = 8.9
      // units from the top. At size 16 a unit is 0.89 pixels, so changes may lie in columns 0 to 2
      // and rows 0 to 7.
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
        // A fully clear pixel carries no meaningful colour, so it is neither counted nor compared.
        if (qAlpha(p) == 0) continue;
        ++inked;
        // Smoothed edges are the ink, part clear: the colour stays the ink's
        // (within the rounding of a faint pixel's premultiplied colour).
        if (qAlpha(p) < 64) continue;
        // At alpha 64, half a step of rounding in the premultiplied value grows to about 0.5 * 255
        // / 64 = 2 steps once divided out, which is the tolerance here.
        EXPECT_NEAR(qRed(p), ink.red(), 2) << ink.name().toStdString() << " at " << x << "," << y;
        EXPECT_NEAR(qGreen(p), ink.green(), 2) << ink.name().toStdString() << " at " << x << "," << y;
        EXPECT_NEAR(qBlue(p), ink.blue(), 2) << ink.name().toStdString() << " at " << x << "," << y;
      }
    }
    // A floor on the ink, more than 32 pixels at size 16, so that an empty or nearly empty picture
    // cannot pass by having no colours to compare.
    EXPECT_GT(inked, GetParam() * 2);
    EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << "the corners stay clear";
  }
  EXPECT_EQ(TrayGlyph::image(true, GetParam()), TrayGlyph::image(true, GetParam(), Qt::black)) << "dark by default";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EachSize, ::testing::Values(16, 22, 24, 32));

TEST(TrayGlyph, TheIconHasEverySizeInItsInk) {
  for (const bool lit : {false, true}) {
    const QIcon icon = TrayGlyph::icon(lit, Qt::white);
    QList<QSize> sizes;
    for (const int size : TrayGlyph::kSizes) sizes << QSize(size, size);
    // Order counts in this comparison: the icon must offer its sizes in the order of kSizes, and
    // the next check needs 64 to be the last of them.
    EXPECT_EQ(icon.availableSizes(), sizes);
    EXPECT_EQ(sizes.back(), QSize(64, 64)) << "drawn for a panel at twice the scale";
    for (const int size : TrayGlyph::kSizes)
      EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                TrayGlyph::image(lit, size, Qt::white).convertToFormat(QImage::Format_ARGB32))
          << size;
  }
}

TEST(TrayGlyph, WhereTheIconsAreInstalledTheIconIsOfferedByItsNameWithTheDrawnFallback) {
  // A hicolor theme holding the SVGs the build draws for installation.
  QTemporaryDir themes;
  ASSERT_TRUE(themes.isValid());
  const QString status = themes.filePath(QStringLiteral("hicolor/scalable/status"));
  ASSERT_TRUE(QDir().mkpath(status));
  // An icon theme is found by its index.theme. The scalable entry spans 8 to 512, so the 48 pixel
  // request further down is served from the SVG.
  QFile index(themes.filePath(QStringLiteral("hicolor/index.theme")));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write("[Icon Theme]\nName=Hicolor\nDirectories=scalable/status\n\n"
              "[scalable/status]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\nContext=Status\n");
  // Closed before the theme is looked up, so that the written text is in the file by then.
  index.close();
  const QString drawn = QStringLiteral(DRAVIN_BINARY_DIR "/resources/desktop/icons/scalable/status/");
  for (const char* name : {"dravin-tray-on-light", "dravin-tray-on-light-due", "dravin-tray-on-dark",
                           "dravin-tray-on-dark-due"}) {
    const QString file = QString::fromLatin1(name) + QStringLiteral(".svg");
    QSvgRenderer svg(drawn + file);
    // Fails with the picture's name when the build has not drawn the SVG or has drawn one that
    // does not parse.
    ASSERT_TRUE(svg.isValid()) << name;
    ASSERT_TRUE(QFile::copy(drawn + file, status + QLatin1Char('/') + file));
  }
  // Theme paths and name are global to the process, so they are kept here and put back at the end.
  // The checks in between are EXPECTs, which do not return early, so a failure still reaches the
  // restoring lines.
  const QStringList paths = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  QIcon::setThemeSearchPaths({themes.path()});
  QIcon::setThemeName(QStringLiteral("hicolor"));

  EXPECT_EQ(TrayGlyph::icon(false, Qt::white).name(), QStringLiteral("dravin-tray-on-dark"));
  EXPECT_EQ(TrayGlyph::icon(true, Qt::white).name(), QStringLiteral("dravin-tray-on-dark-due"));
  EXPECT_EQ(TrayGlyph::icon(false, Qt::black).name(), QStringLiteral("dravin-tray-on-light"));
  EXPECT_EQ(TrayGlyph::icon(true, Qt::black).name(), QStringLiteral("dravin-tray-on-light-due"));
  // An ink of the desktop's own has no installed picture: the drawn sizes alone.
  EXPECT_TRUE(TrayGlyph::icon(false, QColor(0xfc, 0xfc, 0xfc)).name().isEmpty());
  // The installed picture is the drawn one.
  const QImage installed = TrayGlyph::icon(true, Qt::white).pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage painted = TrayGlyph::image(true, 48, Qt::white).convertToFormat(QImage::Format_ARGB32);
  // The SVG and the painted picture are smoothed by different routes, so edge pixels may differ
  // slightly. A pixel counts when its alpha is off by more than 64, and fewer than 48 of the 2304
  // pixels may do so.
  int differing = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) differing += std::abs(qAlpha(installed.pixel(x, y)) - qAlpha(painted.pixel(x, y))) > 64;
  EXPECT_LT(differing, 48) << "pixels that differ between the SVG and the drawing";

  QIcon::setThemeSearchPaths(paths);
  QIcon::setThemeName(theme);
  // With the earlier theme back, the same call yields an unnamed icon, which shows that the names
  // above came from the temporary theme.
  EXPECT_TRUE(TrayGlyph::icon(false, Qt::white).name().isEmpty()) << "not installed here";
}

// The ink for each colour scheme the desktop may ask for, and for none.
struct InkCase {
  // Becomes the test's name suffix, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  // Empty stands for a desktop without a portal, which is a different case from a portal that
  // reports NoPreference.
  std::optional<ColorScheme> scheme;
  // An invalid QColor stands for a palette that tells nothing.
  QColor desktopText;
  QColor expected;
};

class EachScheme : public ::testing::TestWithParam<InkCase> {};

TEST_P(EachScheme, PicksTheInkThePanelExpects) {
  // Compared as rgba so that alpha counts too: a text colour with alpha 0x80 must come back with
  // 0xff.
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
