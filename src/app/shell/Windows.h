#pragma once

#include "app/settings/AboutDialog.h"
#include "app/shell/LibraryView.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

#include "app/settings/SettingsWindow.h"
#include "app/shell/OpenReading.h"
#include "app/library/Router.h"
#include "app/shell/ShellWindow.h"
#include "core/capture/Selection.h"
#include "core/notebook/Saved.h"

class QWindow;

namespace dravin {

// `frame` made no larger than `available` and moved inside it.
QRect fittedFrame(QRect frame, const QRect& available);

class Account;
class Analytics;
class Autostart;
class CardPresenter;
class Defaults;
class DeveloperSwitches;
template <class T>
struct DefaultsKey;
class KeyTriggerState;
class LibraryView;
class Notifications;
class Store;
class Updater;

// The application's windows: the main window with the router it shows,
// the reader windows (one per reading, each with its close work), the
// settings window, the frames they keep in the defaults and the commands of
// their menus. The router's look-ups and questions go to the word card,
// whose requests for the main window and a page's reading come back here.
// It tells when the application comes forward and when its last window
// closed; what follows is the shell's to decide. Made once by the
// composition root and kept for the life of the process. GUI thread.
class Windows : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    Defaults& defaults;
    // The size of the main window opened behind the others.
    const DeveloperSwitches& switches;
    Analytics& analytics;
    const Account& account;
    KeyTriggerState& triggerState;
    Store& store;
    Notifications& notifications;
    Updater& updater;
    // Starting at login, switched in the settings window.
    Autostart& autostart;
    // The floating word card; none in a build without it.
    CardPresenter* cards;
    // The model of each reader window.
    ReaderFactory readers;
    // Where the desktop watches the keys for a one-press shortcut (GNOME):
    // the settings window's button that adds it to the keyboard settings.
    std::optional<SettingsWindow::DesktopShortcut> desktopShortcut = std::nullopt;
    // The account's section of the settings window, made with the window.
    std::function<QWidget*()> accountSection = {};
    // The main window's gate pages.
    LibraryView::GatePages gatePages = {};
    // The main window's library (its sidebar and pages) over the router;
    // none shows the section's title alone.
    std::function<QWidget*(Router& router, QWidget* parent)> library = nullptr;
  };

  explicit Windows(Parts parts, QObject* parent = nullptr);
  ~Windows() override;

  // Gives the router its five actions over these windows and the card.
  void routeActions();

  // The main window, made on first use: in front (keeping the router's
  // selection when asked, else showing `saved`), or `behind` the others.
  void openLibrary(const std::optional<Saved>& saved, bool keepSelection, bool behind);
  // The main window comes forward as it was (another start of the
  // application, the tray's "Open Dravin").
  void reopen();
  // The main window's readings page makes a new reading of `url`.
  void readPage(const QUrl& url);
  // The reading's window, raised when it is open already.
  void openReader(const store::Ref<StoredReading>& reading, bool behind);
  // Asks every reader window to close, each running its close work.
  void closeReaders();
  // Closes the reader of each reading deleted since it opened.
  void closeDeletedReaders();
  // The close work of every open reader, run when the process is about to
  // end: quitting does not close the windows one by one.
  void finishReaders();
  void showSettings();
  // "Check for Updates…": the updater, and its line when it shows nothing itself.
  void showUpdateCheck();
  // "About Dravin": one dialog, brought forward when open.
  void showAbout();
  AboutDialog* aboutDialog() const { return about_.get(); }
  // "Quit Dravin": the application quits on the next turn of the event
  // loop, once the menu or the panel that asked has finished its work.
  void quit();

  Router& router() { return router_; }
  ShellWindow* libraryWindow() const { return libraryWindow_.get(); }
  LibraryView* libraryView() const { return libraryView_; }
  ShellWindow* readerWindow(const QUuid& id) const;
  OpenReading* readerModel(const QUuid& id) const;
  int readerCount() const { return static_cast<int>(readers_.size()); }
  SettingsWindow* settingsWindow() const { return settings_.get(); }
  // How often the application came forward.
  int activations() const { return activations_; }

 signals:
  // One of these windows took the focus from outside the application (a
  // card or a panel taking it does not count).
  void becameActive();
  // A window closed and none of the main, reader and settings windows is
  // left on screen.
  void noWindowLeft();

 private:
  struct Reader {
    std::unique_ptr<ShellWindow> window;
    std::unique_ptr<OpenReading> model;
  };

  ShellCommands commands();
  void makeLibraryWindow();
  void windowWillClose(ShellWindow* window);
  void tellWhenNoWindowLeft();
  void lookUp(const QString& text);
  void ask(const store::Ref<Word>& word);
  void showCard(const Selection& selection, bool asking, bool savedWord);
  void focusWindowChanged(QWindow* window);
  bool isOwnWindow(QWindow* window) const;
  void saveFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key);
  bool restoreFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key);

  Parts parts_;
  Router router_;
  std::unique_ptr<ShellWindow> libraryWindow_;
  LibraryView* libraryView_ = nullptr;  // owned by the main window
  QHash<QUuid, std::shared_ptr<Reader>> readers_;
  QUuid readerFrameHolder_;  // the reader window whose frame is kept under "DravinReader"
  std::unique_ptr<SettingsWindow> settings_;
  std::unique_ptr<AboutDialog> about_;
  bool active_ = false;
  int activations_ = 0;
};

}  // namespace dravin
