#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

#include <gtest/gtest.h>

#include "support/DisplayBus.h"

// Leaks of libraries we cannot mend, left out of AddressSanitizer's report
// (it calls this when it starts): QtPdf 6.4 never frees a page it has read
// the text of, nor part of each document's loading state, a few hundred
// bytes each.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Pdf.so\n"; }

// Every test executable runs inside one QApplication, so code under test can
// use signals, timers, coroutines and (offscreen) widgets as in the app.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) {
    return RUN_ALL_TESTS();  // only the names: no display, no application
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Tests on a real X display (xcb) get a private Xvfb and D-Bus when run by hand.
  if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !dravin::test::DisplayBus::ensure()) {
    fprintf(stderr, "%s\n", qUtf8Printable(dravin::test::DisplayBus::error()));
    return 1;
  }
  QStandardPaths::setTestModeEnabled(true);
  // Qt WebEngine (the video player) shares its OpenGL contexts; it must be
  // said before the application is made.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Dravin"));
  return RUN_ALL_TESTS();
}
