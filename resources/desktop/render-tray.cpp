// Writes the tray glyph as the SVGs a tray host that takes icon names draws:
//   render-tray OUTDIR  ->  OUTDIR/scalable/status/dravin-tray-on-{light,dark}[-due].svg
// (the hicolor theme's layout), from the same drawing the tray's pixmaps use.

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "app/shell/TrayGlyph.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render-tray OUTDIR\n");
    return 64;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/scalable/status");
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "render-tray: cannot make %s\n", qUtf8Printable(folder));
    return 1;
  }
  constexpr int kSide = 64;
  for (const QRgb ink : {dravin::TrayGlyph::kLightInk, dravin::TrayGlyph::kDarkInk}) {
    for (const bool lit : {false, true}) {
      const QString file = folder + QLatin1Char('/') + dravin::TrayGlyph::iconName(lit, QColor(ink)) +
                           QStringLiteral(".svg");
      QSvgGenerator svg;
      svg.setFileName(file);
      svg.setSize(QSize(kSide, kSide));
      svg.setViewBox(QRect(0, 0, kSide, kSide));
      svg.setTitle(QStringLiteral("Dravin"));
      QPainter painter;
      if (!painter.begin(&svg)) {
        std::fprintf(stderr, "render-tray: cannot write %s\n", qUtf8Printable(file));
        return 1;
      }
      dravin::TrayGlyph::paint(painter, lit, kSide, QColor(ink));
      painter.end();
    }
  }
  return 0;
}
