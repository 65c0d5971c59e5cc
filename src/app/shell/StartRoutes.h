#pragma once

#include <QObject>

#include <functional>
#include <memory>

#include "app/shell/DebugLaunch.h"
#include "app/traypanel/PanelRoutes.h"

namespace dravin {

class SettingsWindow;
class StartWindow;

// The tray panel's and the launch switches' routes while the start window
// stands in for the main window: "Open Dravin" and the start rows bring it
// forward, the gear opens the settings window and quits. The router's
// pages, the word card and the reader are not part of this build; asking
// for them is logged and changes nothing.
class StartRoutes : public PanelRoutes, public LaunchRoutes {
 public:
  StartRoutes(StartWindow& window, std::function<SettingsWindow&()> settings);

  void lookUp(const QString& text) override;
  void readLink(const QUrl& url) override;
  void openReader(const store::Ref<StoredReading>& reading) override;
  void select(const LibraryPlace& place) override;
  void openMainWindow() override;
  void openSettings() override;
  void checkForUpdates() override;
  void quit() override;
  void openLibrary(bool behind) override;
  void showCard(const Selection& selection) override;

 private:
  StartWindow& window_;
  std::function<SettingsWindow&()> settings_;
};

}  // namespace dravin
