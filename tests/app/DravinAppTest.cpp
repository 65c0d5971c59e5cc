#include "app/DravinApp.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/language/LearnerLanguage.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/Services.h"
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

TEST_F(DravinAppTest, TheProbeOfAnApplicationThatIsNotRunningEndsTheProcessWith1) {
  {
    Defaults defaults(Defaults::defaultFilePath());
    defaults.setText(QStringLiteral("dravin-mac-ax-probe"), QStringLiteral("org.example.NotRunning"));
  }
  DravinApp application;
  EXPECT_EQ(application.run(), 1);
}

TEST_F(DravinAppTest, TheFakeCaptureSwitchWithSaveSavesTheWord) {
  {
    Defaults defaults(Defaults::defaultFilePath());
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.setText(QStringLiteral("dravin-mac-lookup"), QStringLiteral("house"));
    defaults.setBoolean(QStringLiteral("dravin-mac-save"), true);
  }
  {
    DravinApp application;
    closeEveryWindowSoon();
    EXPECT_EQ(application.run(), 0);
  }
  test::Services services;
  QString error;
  auto store = services.openStore(Store::defaultPath(), &error);
  ASSERT_TRUE(store) << error.toStdString();
  EXPECT_EQ(store->context().count(store::Fetch<Word>().where(&Word::lemma, store::Op::Equal, QStringLiteral("house"))),
            1);
}

}  // namespace
}  // namespace dravin
