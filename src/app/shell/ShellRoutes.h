#pragma once

#include "app/shell/DebugLaunch.h"
#include "app/traypanel/PanelRoutes.h"

namespace dravin {

class Windows;
class CardPresenter;

// The tray panel's and the developer switches' routes over the windows: the
// router's pages and selection, the main, reader and settings windows, the
// updater, the word card and quitting.
class ShellRoutes : public PanelRoutes, public LaunchRoutes {
 public:
  ShellRoutes(Windows& windows, CardPresenter& cards);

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
  void openReaderBehind(const store::Ref<StoredReading>& reading) override;

 private:
  Windows& windows_;
  CardPresenter& cards_;
};

}  // namespace dravin
