#include "app/shell/Shell.h"

#include <QPointer>

#include "app/shell/DeveloperHooks.h"
#include "app/shell/DueSource.h"
#include "app/shell/ReminderBubble.h"
#include "app/shell/StartMode.h"
#include "app/shell/Tray.h"
#include "app/shell/Windows.h"
#include "core/account/Account.h"
#include "core/account/AutostartDefault.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/sync/SyncRequester.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/defaults/Defaults.h"
#include "platform/desktopnotify/DesktopNotifier.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/logging/Log.h"

namespace dravin {

Shell::Shell(Parts parts, QObject* parent) : QObject(parent), parts_(parts) {}

void Shell::start() {
  chooseStartMode();
  launch();
}

void Shell::chooseStartMode() {
  Defaults& defaults = parts_.defaults;
  const bool launchedBefore = defaults.value(DefaultsKeys::launchedBefore);
  defaults.set(DefaultsKeys::launchedBefore, true);
  const StartMode mode = StartMode::decide(launchedBefore, parts_.accessibility.isBusEnabled(),
                                           [this] { return parts_.account.needsSignIn(); }, parts_.trayAvailable);
  opensWindowAtLaunch_ = mode.opensWindow;
  if (parts_.trayAvailable) {
    parts_.tray.show();
  } else {
    // Without a tray (GNOME's default desktop) the double copy is the reason
    // Dravin runs: it goes on with every window closed, says so once, opens
    // its window again when started from the menu, and ends with Quit.
    connect(&parts_.windows, &Windows::noWindowLeft, this, [this] {
      if (toldRunningWithoutWindow_) return;
      toldRunningWithoutWindow_ = true;
      qCInfo(lcApp, "no tray and no window left: running on for the double copy");
      parts_.desktopNotifier.notify(QString::fromLatin1(kRunningTitle), QString::fromUtf8(kRunningBody));
    });
  }
}

void Shell::launch() {
  const QPointer<Shell> self(this);
  Windows& windows = parts_.windows;
  // 1. Start at login, once per installation.
  enableAutostartByDefault(parts_.defaults, parts_.autostart);
  // 2. The updater is the root's and ready; it never runs code on its own.
  // 3. A first sync run (dropped when one already runs).
  parts_.account.sync().sync();
  // 4. Each time the application comes forward: a sync run and the
  // practice-due signal again.
  connect(&windows, &Windows::becameActive, this, [this] {
    parts_.account.sync().sync();
    parts_.review.refresh();
  });
  // 5. The daily reminder opens practice in the main window.
  const QPointer<Windows> windowsLeft(&windows);
  parts_.bubble.setOpenReview([windowsLeft] {
    if (!windowsLeft) return;
    windowsLeft->router().setSection(LibrarySection::of(LibrarySection::Page::Review));
    windowsLeft->openLibrary(std::nullopt, true, false);
  });
  parts_.bubble.start();
  // 6. The developer switch shows the reminder shortly after the launch.
  if (parts_.switches.flag(DefaultsKeys::bubbleSwitch)) {
    QTimer::singleShot(2000, this, [this] { parts_.bubble.show(); });
  }
  // 7, 8. The practice-due signal once the tray icon or the window is up
  // (below), and every ten minutes.
  refresh_.setInterval(kRefreshSeconds * 1000);
  connect(&refresh_, &QTimer::timeout, this, [this] { parts_.review.refresh(); });
  refresh_.start();
  // 9. The router's actions.
  windows.routeActions();
  // 10. The capture shortcut, once reading other applications is permitted.
  parts_.trigger.start([self] {
    if (!self) return;
    self->parts_.triggerState.setAccessibilityEnabled(true);
    self->parts_.sourceReader.prepareBrowsers();
  });
  // 11. Browsers build their accessibility trees.
  parts_.sourceReader.prepareBrowsers();
  // 12. Leaving the account closes every reader first.
  parts_.account.setWillLeaveAccount([windowsLeft] {
    if (windowsLeft) windowsLeft->closeReaders();
  });
  // 13. The main window, when the start mode asks for it.
  if (opensWindowAtLaunch_) windows.openLibrary(std::nullopt, false, false);
  // The first practice-due refresh reads much of the notebook: on the
  // event loop's first turn, after the window or the tray icon is shown.
  QTimer::singleShot(0, this, [this] { parts_.review.refresh(); });
  // 14. Developer switches.
  parts_.developerHooks.run();
}

}  // namespace dravin
