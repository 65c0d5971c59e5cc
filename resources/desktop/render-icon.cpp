// Draws the application icon's SVG as a square PNG of each size asked for:
//   render-icon ICON.svg OUTDIR SIZE...  ->  OUTDIR/SIZExSIZE/apps/dravin.png
// (the hicolor theme's layout), so the installed icons come from the one drawing.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: render-icon ICON.svg OUTDIR SIZE...\n");
    return 64;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "render-icon: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    if (size <= 0) {
      std::fprintf(stderr, "render-icon: %s is not a size\n", argv[i]);
      return 64;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/dravin.png"))) {
      std::fprintf(stderr, "render-icon: cannot write %s\n", qUtf8Printable(folder));
      return 1;
    }
  }
  return 0;
}
