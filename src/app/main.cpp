#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/DravinApp.h"
#include "platform/config/AppConfig.h"
#include "platform/instance/CaptureChannel.h"
#include "platform/instance/SingleInstance.h"
#include "platform/keybindings/CaptureKeybinding.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Dravin %s\n", qUtf8Printable(dravin::AppConfig::version()));
      return 0;
    }
    // Run by the desktop's keybinding: the running instance captures.
    if (std::strncmp(argv[i], "--capture=", 10) == 0) {
      QCoreApplication core(argc, argv);
      const auto key = dravin::CaptureKeybinding::fromArgument(QString::fromLocal8Bit(argv[i] + 10));
      if (!key) {
        std::fprintf(stderr, "dravin: --capture needs <key>:<modifiers>\n");
        return 2;
      }
      if (!dravin::CaptureChannel::request(*key)) {
        std::fprintf(stderr, "dravin: Dravin is not running\n");
        return 1;
      }
      return 0;
    }
    // Run by the desktop for the browser's way back after sign-in: the
    // running instance takes it (it waits for one), and this one ends.
    if (std::strncmp(argv[i], "dravin-mac:", 11) == 0 && std::strchr(argv[i], '\n') == nullptr) {
      QCoreApplication core(argc, argv);
      if (dravin::SingleInstance::send(dravin::SingleInstance::defaultFolder(), QByteArray(dravin::DravinApp::kCallbackMessage) + argv[i])) return 0;
      break;  // none runs: this one starts
    }
  }

  // Qt WebEngine (the video player) shares its OpenGL contexts; it must be
  // said before the application is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  dravin::DravinApp application;
  return application.run();
}
