#include "app/DravinApp.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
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

// A dark desktop scheme changes nothing: every window, menu and stock button
// is drawn by Fusion in the one light palette.
TEST_F(DravinAppTest, EveryWindowHasTheOneLightAppearanceOnADarkDesktop) {
  QPalette dark;
  for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(0x20, 0x20, 0x24));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, Qt::white);
  QApplication::setPalette(dark);
  DravinApp application;
  EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
  // Every window carries the application's icon.
  EXPECT_FALSE(QWidget().windowIcon().pixmap(48, 48).isNull());
  QMenu menu;
  QPushButton button;
  QLabel label;
  for (QWidget* widget : std::initializer_list<QWidget*>{&menu, &button, &label}) {
    EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(Qt::white)) << widget->metaObject()->className();
    EXPECT_EQ(widget->palette().color(QPalette::WindowText), QColor(0x14, 0x16, 0x1A)) << widget->metaObject()->className();
    EXPECT_NE(widget->palette().color(QPalette::ButtonText), QColor(Qt::white)) << widget->metaObject()->className();
  }
}

// Offscreen there is no tray: closing the last window leaves Dravin running
// (the double copy goes on), and it ends when asked to quit.
TEST_F(DravinAppTest, ClosingTheLastWindowWithoutATrayKeepsItRunningUntilQuit) {
  DravinApp application;
  closeEveryWindowSoon();
  bool runningWithoutWindow = false;
  QTimer::singleShot(1000, qApp, [&] {
    bool anyVisible = false;
    for (QWidget* window : QApplication::topLevelWidgets()) anyVisible = anyVisible || window->isVisible();
    runningWithoutWindow = !anyVisible;
    QCoreApplication::quit();
  });
  EXPECT_EQ(application.run(), 0);
  EXPECT_TRUE(runningWithoutWindow);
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
    // Without a tray closing the window leaves Dravin running: quit once the
    // word's meaning request (refused: no API server here) has ended.
    QTimer::singleShot(1000, qApp, &QCoreApplication::quit);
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
