/*
 * Sends tray clicks through a launched shell and checks where they go: to the main window while no
 * panel opener is set, and afterwards to the opener, which here records the icon's place and
 * toggles a real popup.
 */
#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include "app/shell/ShellFixture.h"
#include "app/shell/ShellWindow.h"
#include "app/traypanel/MenuPanelModel.h"
#include "app/traypanel/MenuPopup.h"
#include "support/RecordingRoutes.h"

namespace dravin {
namespace {

TEST(TrayClick, OpensTheMainWindowUntilThePanelIsThereThenTogglesThePanel) {
  test::Shell shell(true);
  AppDelegate& app = shell.launch();
  // Closed first, so that a visible window afterwards is the click's doing.
  app.libraryWindow()->close();
  app.trayClicked();
  EXPECT_TRUE(app.libraryWindow()->isVisible()) << "no panel yet: the main window";
  app.libraryWindow()->close();

  test::RecordingRoutes routes;
  MenuPanelModel model(*shell.store, shell.trust, shell.clipboard, routes, [] { return QDateTime::currentDateTime(); },
                       Calendar::current());
  MenuPopup popup(model, {});
  std::vector<std::optional<QRect>> icons;
  // The opener holds icons and popup by reference, so both must outlive the last click.
  app.setPanelOpener([&](std::optional<QRect> icon) {
    icons.push_back(icon);
    popup.toggle(icon, QPoint(200, 10));
  });
  app.trayClicked();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_FALSE(icons[0].has_value()) << "the offscreen tray tells no place";
  EXPECT_TRUE(popup.isVisible());
  EXPECT_FALSE(app.libraryWindow()->isVisible());
  app.trayClicked();
  EXPECT_FALSE(popup.isVisible()) << "a second click closes it";
  EXPECT_FALSE(app.libraryWindow()->isVisible());
}

}  // namespace
}  // namespace dravin
