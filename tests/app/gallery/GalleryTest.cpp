/*
 * Renders the gallery and its single samples into images at scales one and two, and fails on a Qt
 * warning or on a picture too far from its golden one. The fixture takes the machine's icon theme
 * out of play and collects messages from before the first widget is built. Each test reads the
 * collected warnings last, so those from destroying widgets count too.
 */
#include "app/gallery/Gallery.h"

#include <QDir>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include "support/LookFixtures.h"

// The gallery's pictures are compared with the golden pictures in
// tests/app/gallery/golden. After a deliberate change of the look,
// regenerate them with
//   DRAVIN_UPDATE_GOLDEN=1 build/test/tests/app/gallery/test_app_gallery
// and look at the new files before committing them.

namespace dravin {
namespace {

// Global because Qt's message handler is a plain function that cannot carry state. SetUp empties
// it, so one test's warnings do not fail the next.
QStringList gWarnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) gWarnings << message;
}

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Our own symbol drawings, whatever theme this machine has.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    gWarnings.clear();
    previous = qInstallMessageHandler(collect);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
  }

  static QImage draw(QWidget* widget, int width, qreal scale) {
    const QSize size = settle(widget, width);
    // The image has physical pixels but paints in logical ones: a width of 1000 at scale 2 gives
    // 2000 pixels.
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
  }

  QtMessageHandler previous = nullptr;
};

// Pictures that differ only by antialiasing and font rounding pass: the
// mean difference per channel stays under 1.5 and at most 0.5 % of the
// pixels are off by more than 48.
bool closeEnough(const QImage& a, const QImage& b, QString* why) {
  // Checked first because the loops index both images by the size of one.
  if (a.size() != b.size()) {
    *why = QStringLiteral("size %1x%2, golden %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    return false;
  }
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  double total = 0;
  qint64 far = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int col = 0; col < x.width(); ++col) {
      // A pixel counts by its worst channel: off by 10 in red and 50 in blue, it adds 50 and is
      // far off.
      const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col])), std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
      total += d;
      if (d > 48) ++far;
    }
  }
  const double pixels = double(x.width()) * x.height();
  const double mean = total / pixels;
  *why = QStringLiteral("mean difference %1, %2 pixels far off").arg(mean).arg(far);
  // Both limits are needed. In a 200x100 picture, 120 pixels off by 200 give a mean of only 1.2,
  // but exceed the 100 allowed far pixels.
  return mean < 1.5 && far <= pixels * 0.005;
}

TEST_F(GalleryTest, DrawsAtScaleOneAndTwoWithoutAWarning) {
  for (qreal scale : {1.0, 2.0}) {
    test::LookFixtures fixtures;
    Gallery gallery(fixtures.gallery());
    const QImage image = draw(&gallery, 1000, scale);
    EXPECT_EQ(image.width(), qRound(1000 * scale));
    EXPECT_GT(image.height(), 1000 * scale);
  }
  EXPECT_TRUE(gWarnings.isEmpty()) << qPrintable(gWarnings.join(QLatin1Char('\n')));
}

TEST_F(GalleryTest, EveryControlLooksAsItsGoldenPicture) {
  const QDir golden(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/app/gallery/golden"));
  // Only the variable's presence counts, so setting it to 0 also overwrites the pictures.
  const bool update = qEnvironmentVariableIsSet("DRAVIN_UPDATE_GOLDEN");
  test::LookFixtures fixtures;
  for (const Gallery::Sample& sample : Gallery::samples(fixtures.gallery())) {
    for (int scale : {1, 2}) {
      std::unique_ptr<QWidget> widget(sample.make());
      const QImage image = draw(widget.get(), sample.width, scale);
      const QString file = golden.filePath(scale == 1 ? sample.name + QStringLiteral(".png")
                                                      : QStringLiteral("%1@2x.png").arg(sample.name));
      if (update) {
        ASSERT_TRUE(image.save(file)) << qPrintable(file);
        continue;
      }
      const QImage expected(file);
      // A missing picture stops the test, while a mismatch lets the remaining samples be compared.
      ASSERT_FALSE(expected.isNull()) << "no golden picture " << qPrintable(file);
      QString why;
      EXPECT_TRUE(closeEnough(image, expected, &why)) << qPrintable(sample.name) << " at " << scale << "x: " << qPrintable(why);
    }
  }
  EXPECT_TRUE(gWarnings.isEmpty()) << qPrintable(gWarnings.join(QLatin1Char('\n')));
}

}  // namespace
}  // namespace dravin
