#include "app/DravinApp.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/notebook/Store.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// The whole application in a home folder of its own.
class DravinAppTest : public ::testing::Test {
 protected:
  DravinAppTest() : home_(qgetenv("HOME")), runtime_(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("HOME", dir.path().toUtf8());
    // The one-instance socket of this test's own.
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
  }
  ~DravinAppTest() override {
    qputenv("HOME", home_);
    qputenv("XDG_RUNTIME_DIR", runtime_);
  }

  test::TempDir dir;

 private:
  QByteArray home_;
  QByteArray runtime_;
};

void closeEveryWindowSoon() {
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->close();
    }
  });
}

// Offscreen there is no tray: the window is the only way back, so closing
// the last one ends the process.
TEST_F(DravinAppTest, ClosingTheLastWindowWithoutATrayEndsTheProcess) {
  DravinApp application;
  closeEveryWindowSoon();
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(QFile::exists(Store::defaultPath())) << "the notebook was opened";
}

TEST_F(DravinAppTest, ANotebookThatCannotBeOpenedEndsTheStartWithAFailure) {
  ASSERT_TRUE(QDir().mkpath(Store::defaultPath()));  // a folder where the file should be
  DravinApp application;
  EXPECT_EQ(application.run(), EXIT_FAILURE);
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "no window without a notebook";
}

}  // namespace
}  // namespace dravin
