#pragma once

#include <QString>
#include <QUrl>

#include "core/activity/DayActivity.h"
#include "core/notebook/StoredReading.h"
#include "platform/store/Record.h"

namespace dravin {

// What the tray panel hands on to the rest of the application: the main
// window's navigation and actions, the settings window, the updater and
// quitting. The shell implements it over its router and windows.
class PanelRoutes {
 public:
  virtual ~PanelRoutes() = default;

  // Shows the word card for typed text (the main window when sign-in is needed).
  virtual void lookUp(const QString& text) = 0;
  // Makes a new reading from a web page in the main window.
  virtual void readLink(const QUrl& url) = 0;
  // Opens a reading in its reader window.
  virtual void openReader(const store::Ref<StoredReading>& reading) = 0;
  // Moves the main window's page and selection; shows nothing by itself.
  virtual void select(const LibraryPlace& place) = 0;
  // Brings the main window forward, keeping its page and selection.
  virtual void openMainWindow() = 0;
  virtual void openSettings() = 0;
  virtual void checkForUpdates() = 0;
  virtual void quit() = 0;
};

}  // namespace dravin
