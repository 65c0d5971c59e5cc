/*
 * Checks where the tray panel is placed and which window a tray click brings up. The placement
 * test is pure geometry; the click test launches a shell and clicks three times, each click
 * building on the state before it.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "app/shell/MenuBarWindow.h"
#include "app/shell/ShellFixture.h"
#include "app/shell/ShellWindow.h"

namespace dravin {
namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QSize kPanel(360, 400);

TEST(MenuBarWindow, SitsUnderAnItemAtTheTopAndOverOneAtTheBottom) {
  struct Case {
    const char* name;
    QRect tray;
    QPoint pointer;
    QPoint at;
  };
  // The panel is centred on the item, 4 pixels away from it, then kept on the screen. For the top
  // panel x is 1011 - 180 = 831; at the right edge 1267 - 180 = 1087 would run over, so x becomes
  // 1280 - 360 = 920.
  const Case cases[] = {
      {"top panel", QRect(1000, 0, 24, 24), {}, QPoint(831, 28)},
      {"bottom panel", QRect(600, 1000, 24, 24), {}, QPoint(431, 596)},
      {"item at the right edge", QRect(1256, 0, 24, 24), {}, QPoint(920, 28)},
      {"item at the left edge", QRect(0, 0, 24, 24), {}, QPoint(0, 28)},
      {"no place told: at the pointer", QRect(), QPoint(640, 10), QPoint(460, 14)},
      {"no place told, pointer low", QRect(), QPoint(640, 1010), QPoint(460, 606)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MenuBarWindow::placement(c.tray, c.pointer, kPanel, kScreen), c.at) << c.name;
  }
}

TEST(MenuBarWindow, ClickingTheTrayOpensThePanelOnceItHasContent) {
  test::Shell shell(true);
  AppDelegate& app = shell.launch();
  app.libraryWindow()->close();
  app.trayClicked();
  EXPECT_TRUE(app.libraryWindow()->isVisible()) << "no panel yet: the main window";
  app.libraryWindow()->close();

  auto* content = new QLabel(QStringLiteral("Today"));
  app.setPanel(content);
  app.trayClicked();
  ASSERT_NE(app.panel(), nullptr);
  EXPECT_TRUE(app.panel()->isVisible());
  EXPECT_EQ(app.panel()->content(), content);
  EXPECT_FALSE(app.libraryWindow()->isVisible());
  app.trayClicked();
  EXPECT_FALSE(app.panel()->isVisible()) << "a second click closes it";
}

}  // namespace
}  // namespace dravin
