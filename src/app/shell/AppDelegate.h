#pragma once

#include "app/settings/SettingsWindow.h"
#include "app/shell/LibraryView.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <functional>
#include <optional>

#include <QRect>

#include "app/shell/OpenReading.h"
#include "app/library/Router.h"
#include "app/shell/ShellWindow.h"
#include "app/shell/StartMode.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/Selection.h"
#include "core/notebook/Saved.h"

class QWindow;

namespace dravin {

class Accessibility;
class Analytics;
class Clipboard;
class Account;
class ActivationPolicy;
class CardPresenter;
class Defaults;
class DeveloperSwitches;
template <class T>
struct DefaultsKey;
class DueSource;
class KeyMonitor;
class KeyTriggerState;
class LibraryView;
class LoginItem;
class MenuBarLabel;
class Notifications;
class ReminderBubble;
class ShellWindow;
class SourceReader;
class Store;
class TrayItem;
class Updater;

// Work run as the launch's last step. The developer switches' hooks need the
// tray panel, which is made after the shell: the root runs them (`DebugLaunch`)
// right after the launch, and the shell runs `NoDeveloperHooks`.
class DeveloperHooks {
 public:
  virtual ~DeveloperHooks() = default;
  virtual void run() = 0;
};

class NoDeveloperHooks : public DeveloperHooks {
 public:
  void run() override {}
};

// The application's shell: the launch sequence, the tray item, the main
// window and the reader windows, the activation policy they drive, and the
// router's actions. Made once by the composition root after every service
// it is handed, and kept for the life of the process. GUI thread.
class AppDelegate : public QObject {
  Q_OBJECT

 public:
  // Everything the shell uses, made before it.
  struct Parts {
    Defaults& defaults;
    Analytics& analytics;
    Account& account;
    Updater& updater;
    LoginItem& loginItem;
    ActivationPolicy& activation;
    DueSource& review;
    ReminderBubble& bubble;
    DeveloperHooks& developerHooks;
    // The launch switches the shell reads itself: the reminder's and the
    // size of the main window opened behind the others.
    const DeveloperSwitches& switches;
    KeyMonitor& keyMonitor;
    Accessibility& accessibility;
    Clipboard& clipboard;
    KeyTriggerState& trust;
    SourceReader& sourceReader;
    Store& store;
    Notifications& notifications;
    // The floating word card; none until the card feature is part of the build.
    CardPresenter* cards;
    // The model of each reader window.
    ReaderFactory readers;
    // The key trigger's action: the road from a capture to the card.
    KeyTrigger::Action capture;
    // Whether this desktop shows tray items; without one the application
    // always keeps a window.
    bool trayAvailable;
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

  static constexpr int kRefreshSeconds = 600;

  explicit AppDelegate(Parts parts, QObject* parent = nullptr);
  ~AppDelegate() override;

  // Before the launch finishes: tray-only or with the main window.
  void willFinishLaunching();
  // The launch sequence, in its fixed order.
  void didFinishLaunching();
  // Another start of the application (a second `dravin`, the tray's "Open
  // Dravin"): the main window comes forward as it was.
  void handleReopen();

  void openLibrary(const std::optional<Saved>& saved, bool keepSelection, bool behind);
  void readPage(const QUrl& url);
  void openReader(const store::Ref<StoredReading>& reading, bool behind);
  // Asks every reader window to close, each running its close work.
  void closeReaders();
  void showSettings();
  // "Check for Updates…": the updater, and its line when it shows nothing itself.
  void showUpdateCheck();
  // "Quit Dravin": the application quits on the next turn of the event
  // loop, once the menu or the panel that asked has finished its work.
  void quit();
  // Opens the tray panel's popup on a tray click, with the tray icon's
  // geometry when the tray gives one; until it is set, clicking the tray
  // item opens the main window.
  void setPanelOpener(std::function<void(std::optional<QRect>)> open) { panelOpener_ = std::move(open); }
  // Clicking the tray item.
  void trayClicked();
  // The close work of every open reader, run when the process is about to
  // end: quitting does not close the windows one by one.
  void finishReaders();

  Router& router() { return router_; }
  bool opensWindowAtLaunch() const { return opensWindowAtLaunch_; }
  ShellWindow* libraryWindow() const { return libraryWindow_.get(); }
  LibraryView* libraryView() const { return libraryView_; }
  ShellWindow* readerWindow(const QUuid& id) const;
  OpenReading* readerModel(const QUuid& id) const;
  int readerCount() const { return static_cast<int>(readers_.size()); }
  SettingsWindow* settingsWindow() const { return settings_.get(); }
  TrayItem* tray() const { return tray_.get(); }
  KeyTrigger* trigger() const { return trigger_.get(); }
  // How often the application became active (main, reader or settings
  // window gained the focus from outside the application).
  int activations() const { return activations_; }

 private:
  struct Reader {
    std::unique_ptr<ShellWindow> window;
    std::unique_ptr<OpenReading> model;
  };

  void makeLibraryWindow();
  void makeTray();
  void windowWillClose(ShellWindow* window);
  void lookUp(const QString& text);
  void ask(const store::Ref<Word>& word);
  void showCard(const Selection& selection, bool asking, bool savedWord);
  void focusWindowChanged(QWindow* window);
  bool countsForActivity(QWindow* window) const;
  void becameActive();
  void quitWhenInvisible();
  ShellCommands commands();
  void saveFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key);
  bool restoreFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key);

  Parts parts_;
  Router router_;
  std::unique_ptr<KeyTrigger> trigger_;
  std::unique_ptr<ShellWindow> libraryWindow_;
  LibraryView* libraryView_ = nullptr;  // owned by the main window
  bool opensWindowAtLaunch_ = false;
  QHash<QUuid, std::shared_ptr<Reader>> readers_;
  QUuid readerFrameHolder_;  // the reader window whose frame is kept under "DravinReader"
  std::unique_ptr<SettingsWindow> settings_;
  std::unique_ptr<TrayItem> tray_;
  std::unique_ptr<MenuBarLabel> label_;
  std::function<void(std::optional<QRect>)> panelOpener_;
  QTimer refresh_;
  bool active_ = false;
  int activations_ = 0;
};

}  // namespace dravin
