// tools/screens: draws named views with fixture data to PNG files on Qt's
// offscreen platform, so anyone can look at a view without a desktop.
//
//   screens --list
//   screens NAME... --out DIR [--scale 1|2] [--dark]
//
// --dark draws as on a desktop with a dark colour scheme (its palette set
// first); the application's one appearance is applied over it either way.
// Without --scale each view is drawn at both scales: DIR/NAME.png and
// DIR/NAME@2x.png. Exits 1 when a name is unknown, 2 when Qt warned while
// drawing.

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPalette>

#include <cstdio>
#include <cstring>

#include "Screens.h"
#include "app/gallery/Gallery.h"
#include "app/widgets/Appearance.h"

namespace {

int gWarnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) {
    ++gWarnings;
    std::fprintf(stderr, "screens: Qt: %s\n", qUtf8Printable(message));
  }
}

int usage() {
  std::fprintf(stderr, "usage: screens --list\n       screens NAME... --out DIR [--scale 1|2] [--dark]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList names;
  QString out;
  QList<int> scales{1, 2};
  bool list = false;
  bool dark = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = QString::fromLocal8Bit(argv[++i]);
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      const QByteArray s(argv[++i]);
      if (s != "1" && s != "2") return usage();
      scales = {s.toInt()};
    } else if (std::strcmp(argv[i], "--dark") == 0) {
      dark = true;
    } else if (argv[i][0] == '-') {
      return usage();
    } else {
      names << QString::fromLocal8Bit(argv[i]);
    }
  }

  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt WebEngine (the video player) shares its OpenGL contexts; it must be
  // said before the application is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravin"));
  // Our own drawings of the symbols, whatever icon theme this machine has:
  // the pictures do not depend on who draws them. Each view's fixtures keep
  // their settings in memory.
  QIcon::setThemeSearchPaths({});
  QIcon::setThemeName(QString());
  if (dark) {
    QPalette desktop;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) desktop.setColor(role, QColor(0x20, 0x20, 0x24));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) desktop.setColor(role, Qt::white);
    QApplication::setPalette(desktop);
  }
  dravin::Appearance::apply(app);

  if (list) {
    for (const auto& screen : dravin::screens::all()) {
      std::printf("%s\t%s\n", qUtf8Printable(screen.name), qUtf8Printable(screen.about));
    }
    return 0;
  }
  if (names.isEmpty() || out.isEmpty()) return usage();
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "screens: cannot make %s\n", qUtf8Printable(out));
    return 1;
  }

  qInstallMessageHandler(countWarnings);
  for (const QString& name : names) {
    const dravin::screens::Screen* found = nullptr;
    for (const auto& screen : dravin::screens::all()) {
      if (screen.name == name) found = &screen;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "screens: no view named %s (see --list)\n", qUtf8Printable(name));
      return 1;
    }
    for (int scale : scales) {
      dravin::screens::Shown shown = found->make();
      QWidget* widget = shown.widget.get();
      // Shown (never on a screen), as a window is: every nested layout then
      // settles as it does in the application, whatever widgets moved
      // between parents while the view was made.
      widget->setAttribute(Qt::WA_DontShowOnScreen);
      dravin::settle(widget, shown.width);
      widget->show();
      QCoreApplication::sendPostedEvents();
      if (QLayout* layout = widget->layout()) layout->invalidate();
      const QSize size = dravin::settle(widget, shown.width);
      QCoreApplication::sendPostedEvents();
      QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(scale);
      image.fill(Qt::white);
      widget->render(&image);
      const QString file = QDir(out).filePath(scale == 1 ? name + QStringLiteral(".png")
                                                          : QStringLiteral("%1@%2x.png").arg(name).arg(scale));
      if (!image.save(file)) {
        std::fprintf(stderr, "screens: cannot write %s\n", qUtf8Printable(file));
        return 1;
      }
      std::printf("%s\n", qUtf8Printable(file));
    }
  }
  return gWarnings == 0 ? 0 : 2;
}
