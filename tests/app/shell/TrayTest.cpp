/*
 * Checks the tray item on a launched scene: where a click goes with and without a panel, how the
 * picture follows the practice signal and the desktop's colour scheme, and that menu commands
 * reach the windows. The picture is read back from the live system tray icon after each change, so
 * the tests cover the path from signal to icon and not the drawing alone.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/shell/ShellFixture.h"
#include "platform/defaults/DefaultsKeys.h"
#include "app/shell/ShellWindow.h"
#include "app/shell/TrayGlyph.h"
#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPopup.h"
#include "support/RecordingRoutes.h"

namespace dravin {
namespace {

using test::ShellScene;

TEST(Tray, AClickWithoutAPanelOpensTheMainWindow) {
  ShellScene shell(true);
  Windows& app = shell.launch();
  app.libraryWindow()->close();
  shell.tray->click();
  EXPECT_TRUE(app.libraryWindow()->isVisible()) << "no panel: the main window";
}

TEST(Tray, AClickTogglesThePanel) {
  ShellScene shell(true);
  test::RecordingRoutes routes;
  TrayPanelModel model(*shell.store, shell.triggerState, shell.clipboard, routes, [] { return QDateTime::currentDateTime(); },
                       Calendar::current());
  TrayPopup popup(model, {});
  std::vector<std::optional<QRect>> icons;
  // The opener is handed over at launch, so the popup it toggles has to exist before the windows
  // do.
  Windows& app = shell.launch([&](std::optional<QRect> icon) {
    icons.push_back(icon);
    popup.toggle(icon, QPoint(200, 10));
  });
  // With the main window out of the way, its staying hidden shows that the click went to the panel
  // alone.
  app.libraryWindow()->close();
  shell.tray->click();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_FALSE(icons[0].has_value()) << "the offscreen tray tells no place";
  EXPECT_TRUE(popup.isVisible());
  EXPECT_FALSE(app.libraryWindow()->isVisible());
  shell.tray->click();
  EXPECT_FALSE(popup.isVisible()) << "a second click closes it";
  EXPECT_FALSE(app.libraryWindow()->isVisible());
}

TEST(Tray, ItsPictureFollowsThePracticeDueSignal) {
  ShellScene shell(true);
  shell.launch();
  // Fetches the icon anew on each call; a kept QIcon would go on showing the picture from before
  // the change.
  const auto picture = [&] { return shell.tray->item().systemIcon().icon().pixmap(22).toImage(); };
  const QImage resting = picture();
  ASSERT_FALSE(resting.isNull());
  shell.due.setDue(true);
  EXPECT_NE(picture(), resting) << "lit while practice is due";
  shell.due.setDue(false);
  EXPECT_EQ(picture(), resting);
}

// The colour of the picture's most opaque pixel: the ink it is drawn in.
QRgb inkOf(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  // Starts fully clear, so any inked pixel replaces it; among equally opaque pixels the first one
  // found stays. The most opaque pixel is the one least changed by smoothing and premultiplied
  // rounding.
  QRgb ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > qAlpha(ink)) ink = image.pixel(x, y);
  // Alpha is forced to full so that the result compares directly with qRgb values. A picture
  // without any ink would come out as opaque black.
  return ink | 0xFF000000;
}

TEST(Tray, ItsPictureIsRedrawnInTheInkOfTheDesktopsScheme) {
  ShellScene shell(true);
  shell.desktopText = QColor(0xfc, 0xfc, 0xfc);  // a dark desktop palette, no portal
  shell.launch();
  const auto ink = [&] { return inkOf(shell.tray->item().systemIcon().icon().pixmap(22).toImage()); };
  EXPECT_EQ(ink(), qRgb(0xfc, 0xfc, 0xfc)) << "the desktop palette's text";
  // A stated preference outranks the palette text, which stays light throughout this test.
  shell.colorScheme.set(ColorScheme::PreferLight);
  EXPECT_EQ(ink(), TrayGlyph::kDarkInk);
  shell.colorScheme.set(ColorScheme::PreferDark);
  EXPECT_EQ(ink(), TrayGlyph::kLightInk);
  shell.due.setDue(true);
  EXPECT_EQ(ink(), TrayGlyph::kLightInk) << "lit, in the same ink";
  // Withdrawing the preference brings the palette's text colour back, so the earlier choice must
  // not stick.
  shell.colorScheme.set(ColorScheme::NoPreference);
  EXPECT_EQ(ink(), qRgb(0xfc, 0xfc, 0xfc));
}

TEST(Tray, ItsMenuCommandsReachTheWindows) {
  ShellScene shell(true);
  // With a tray, an earlier launch makes this one start without a window, so the window seen later
  // is the menu command's work.
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  ASSERT_EQ(app.libraryWindow(), nullptr) << "a tray-only start";
  QMenu* menu = shell.tray->item().systemIcon().contextMenu();
  ASSERT_NE(menu, nullptr);
  // Finds an entry by its exact label, ellipsis included, and gives null when there is none.
  const auto action = [menu](const QString& text) -> QAction* {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) return a;
    }
    return nullptr;
  };
  QSignalSpy posted(&shell.notifications, &Notifications::posted);
  ASSERT_NE(action(QStringLiteral("New Reading…")), nullptr);
  action(QStringLiteral("New Reading…"))->trigger();
  ASSERT_NE(app.libraryWindow(), nullptr);
  EXPECT_TRUE(app.libraryWindow()->isVisible()) << "the main window first";
  // One notice for one trigger, even though the command also had to create the window first.
  EXPECT_EQ(posted.count(), 1);
  action(QStringLiteral("Settings…"))->trigger();
  ASSERT_NE(app.settingsWindow(), nullptr);
  EXPECT_TRUE(app.settingsWindow()->isVisible());
  action(QStringLiteral("Check for Updates…"))->trigger();
  EXPECT_EQ(shell.updater.checks, 1);
}

}  // namespace
}  // namespace dravin
