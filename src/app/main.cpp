#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/DravinApp.h"
#include "platform/config/AppConfig.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Dravin %s\n", qUtf8Printable(dravin::AppConfig::version()));
      return 0;
    }
  }

  QApplication qt(argc, argv);
  dravin::DravinApp application;
  return application.run();
}
