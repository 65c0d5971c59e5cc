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
  DravinAppTest() : home_(qgetenv("HOME")) { qputenv("HOME", dir.path().toUtf8()); }
  ~DravinAppTest() override { qputenv("HOME", home_); }

  test::TempDir dir;

 private:
  QByteArray home_;
};

void closeEveryWindowSoon() {
  QTimer::singleShot(0, qApp, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->close();
    }
  });
}

TEST_F(DravinAppTest, ClosingTheStartWindowEndsTheProcess) {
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
