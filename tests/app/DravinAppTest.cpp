#include "app/DravinApp.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Store.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "support/Services.h"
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
    defaults.setText(QString::fromLatin1(LearnerLanguage::kCaptureKey), QStringLiteral("en-US"));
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
  EXPECT_EQ(store->context().count(store::Fetch<Word>().where("lemma", store::Op::Equal, QStringLiteral("house"))), 1);
}

}  // namespace
}  // namespace dravin
