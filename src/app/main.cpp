#include <QApplication>

#include <cstdio>

#include "app/DravinApp.h"
#include "app/commandline/CommandLine.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/instance/CaptureChannel.h"
#include "platform/instance/SingleInstance.h"
#include "platform/keybindings/CaptureKeybinding.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const bool developer = dravin::DeveloperSwitches::builtIn();
  const dravin::CommandLine command = dravin::CommandLine::parse(arguments, developer);
  switch (command.action) {
    case dravin::CommandLine::Action::Help:
      std::fputs(qUtf8Printable(dravin::CommandLine::usage(developer)), stdout);
      return 0;
    case dravin::CommandLine::Action::Version:
      std::printf("Dravin %s\n", qUtf8Printable(dravin::AppConfig::version()));
      return 0;
    case dravin::CommandLine::Action::Unknown:
      std::fprintf(stderr, "dravin: unknown option %s (dravin --help lists them)\n", qUtf8Printable(command.value));
      return 2;
    case dravin::CommandLine::Action::Capture: {
      // Run by the desktop's keybinding: the running instance captures.
      QCoreApplication core(argc, argv);
      const auto key = dravin::CaptureKeybinding::fromArgument(command.value);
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
    case dravin::CommandLine::Action::Callback: {
      // Run by the desktop for the browser's way back after sign-in: the
      // running instance takes it (it waits for one), and this one ends.
      QCoreApplication core(argc, argv);
      if (dravin::SingleInstance::send(dravin::SingleInstance::defaultFolder(),
                                       QByteArray(dravin::DravinApp::kCallbackMessage) + command.value.toUtf8())) {
        return 0;
      }
      break;  // none runs: this one starts
    }
    case dravin::CommandLine::Action::Run:
      break;
  }

  // Qt WebEngine (the video player) shares its OpenGL contexts; it must be
  // said before the application is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  dravin::DravinApp application;
  return application.run();
}
