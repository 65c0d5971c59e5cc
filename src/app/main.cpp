#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/shell/StartWindow.h"
#include "platform/config/AppConfig.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Dravin %s\n", qUtf8Printable(dravin::AppConfig::version()));
      return 0;
    }
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Dravin"));
  QApplication::setApplicationVersion(dravin::AppConfig::version());
  QApplication::setQuitOnLastWindowClosed(false);

  dravin::StartWindow window;
  window.show();
  QObject::connect(&window, &QObject::destroyed, &app, &QApplication::quit);
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  return app.exec();
}
