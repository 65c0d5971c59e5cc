/*
 * Answers the panel's and launch switches' routes with just a start window and a settings window.
 * Requests for look-ups, links, pages, cards or readers end in a log line, while the remaining
 * routes show a window, show a message or quit.
 */
#include "app/shell/StartRoutes.h"

#include <QApplication>
#include <QMessageBox>

#include "app/settings/SettingsWindow.h"
#include "app/shell/StartWindow.h"
#include "platform/logging/Log.h"

namespace dravin {

StartRoutes::StartRoutes(StartWindow& window, std::function<SettingsWindow&()> settings)
    : window_(window), settings_(std::move(settings)) {}

// The typed text and links are the learner's own: not logged.
void StartRoutes::lookUp(const QString&) { qCInfo(lcApp, "look-up asked for, but this build has no word card"); }
void StartRoutes::readLink(const QUrl&) { qCInfo(lcApp, "link reading asked for, but this build makes no readings"); }
void StartRoutes::openReader(const store::Ref<StoredReading>&) {
  qCInfo(lcApp, "reader asked for, but this build has no reader window");
}
void StartRoutes::select(const LibraryPlace&) { qCInfo(lcApp, "library page asked for, but this build has none"); }
void StartRoutes::showCard(const Selection&) { qCInfo(lcApp, "word card asked for, but this build has none"); }

void StartRoutes::openMainWindow() { openLibrary(false); }

void StartRoutes::openLibrary(bool behind) {
  // show() runs in both cases, so a hidden window appears even when asked for behind; it is then
  // lowered and not activated.
  window_.show();
  if (behind) {
    window_.lower();
    return;
  }
  window_.raise();
  window_.activateWindow();
}

void StartRoutes::openSettings() {
  // The function is called on every request, so the settings window need not exist when the routes
  // are made.
  SettingsWindow& settings = settings_();
  settings.show();
  settings.raise();
  settings.activateWindow();
}

// The static message box runs its own event loop, so this returns only after it is dismissed.
void StartRoutes::checkForUpdates() {
  // No signed release feed is configured: the desktop's package manager updates Dravin.
  QMessageBox::information(nullptr, QStringLiteral("Check for Updates"),
                           QStringLiteral("Dravin is updated by this computer's package manager."));
}

void StartRoutes::quit() { QApplication::quit(); }

}  // namespace dravin
