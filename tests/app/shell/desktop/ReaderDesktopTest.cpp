/*
 * Launches Dravin with a link on its command line and follows the reading made from it, first
 * through the log and the visible window, then through the notebook file. The page is served by
 * the local API double, which has to know the link before the process asks for it. The process is
 * stopped before the test opens the store, so the two never hold the notebook at the same time.
 */
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/notebook/StoredReading.h"
#include "core/notebookstore/Store.h"
#include "platform/defaults/Defaults.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"
#include "support/Services.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::waitUntil;

// "-dravin-mac-read <link>" makes the reading through the API double and
// opens it in a reader window at its first section.
TEST(ReaderDesktop, TheReadSwitchOpensAReaderAtTheReadingsFirstSection) {
  test::StatusNotifierWatcher host;
  ASSERT_TRUE(host.isRegistered());
  test::ApiServer api;
  const QString link = QStringLiteral("https://example.org/mill");
  QStringList paragraphs;
  // Six paragraphs are enough text for the reading to be split in two, which the log line "section
  // 1 of 2" below relies on.
  for (int i = 1; i <= 6; ++i) {
    paragraphs << QStringLiteral("Paragraph %1: the miller opened the sluice and the wheel began to turn.").arg(i);
  }
  api.page(link, test::ApiServer::Page{.title = QStringLiteral("The Mill"), .text = paragraphs.join(QStringLiteral("\n\n")),
                                       .site = QStringLiteral("Example")});
  test::TempDir home;
  {
    // The inner block ends the life of this Defaults object before Dravin starts and reads the
    // same file.
    Defaults chosen(home.path(QStringLiteral("config/Dravin/defaults.json")));
    chosen.setText(QStringLiteral("dravin.captureLanguage"), QStringLiteral("en-US"));
    chosen.setText(QStringLiteral("dravin.definitionLanguage"), QStringLiteral("es"));
    chosen.setBoolean(QStringLiteral("dravin.mac.launchedBefore"), true);
  }
  test::DravinProcess app(home, QStringLiteral(DRAVIN_EXECUTABLE));
  app.setApiServer(api.url());
  app.keepLog();
  app.start({QStringLiteral("-dravin-mac-read"), link});
  EXPECT_GE(app.waitForLog("reader: section 1 of 2 shown"), 0) << app.log().toStdString();
  EXPECT_TRUE(waitUntil([&] { return !test::visibleWindows(QStringLiteral("^Dravin$")).isEmpty(); }));
  app.stop();

  test::Services services;
  QString error;
  const auto store = services.openStore(app.notebookPath(), &error);
  ASSERT_TRUE(store) << error.toStdString();
  const auto readings = store->context().fetch<StoredReading>();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings.front()->title, QStringLiteral("The Mill"));
  EXPECT_EQ(readings.front()->sourceURL, link);
  // The stored index counts from 0 while the log counts from 1, so "section 1 of 2" is index 0
  // here.
  EXPECT_EQ(readings.front()->sectionIndex, 0);
}

}  // namespace
}  // namespace dravin
