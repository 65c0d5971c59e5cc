#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <memory>

#include "app/card/CardPresenter.h"
#include "app/shell/DeveloperHooks.h"
#include "app/shell/DueSource.h"
#include "app/shell/Notifications.h"
#include "app/shell/OpenReading.h"
#include "app/shell/ReminderBubble.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellWindow.h"
#include "app/shell/Tray.h"
#include "app/shell/Windows.h"
#include "core/account/Account.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredReading.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/autostart/fake/FakeAutostart.h"
#include "platform/colorscheme/fake/FakeColorScheme.h"
#include "platform/desktopnotify/fake/FakeDesktopNotifier.h"
#include "platform/updates/fake/FakeUpdater.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

// A few turns of the event loop: what the windows do "on the next turn".
inline void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Every part the shell is handed, as fakes that write what happens to them
// into one journal, so a test reads the order of the launch.
class JournalSync : public SyncRequester {
 public:
  explicit JournalSync(QStringList& journal) : journal_(journal) {}
  void sync() override {
    ++requests;
    journal_.append(QStringLiteral("sync"));
  }
  int requests = 0;

 private:
  QStringList& journal_;
};

class JournalDue : public DueSource {
 public:
  explicit JournalDue(QStringList& journal) : journal_(journal) {}
  bool due() const override { return due_; }
  void refresh() override {
    ++refreshes;
    journal_.append(QStringLiteral("refresh"));
  }
  void setDue(bool due) {
    due_ = due;
    emit dueChanged(due);
  }
  int refreshes = 0;

 private:
  QStringList& journal_;
  bool due_ = false;
};

class JournalBubble : public ReminderBubble {
 public:
  explicit JournalBubble(QStringList& journal) : journal_(journal) {}
  void setOpenReview(std::function<void()> action) override { openReview = std::move(action); }
  void start() override { journal_.append(QStringLiteral("bubble start")); }
  void show() override { journal_.append(QStringLiteral("bubble show")); }
  std::function<void()> openReview;

 private:
  QStringList& journal_;
};

// Notes whether the main window was already on screen when the hooks ran.
class JournalHooks : public DeveloperHooks {
 public:
  JournalHooks(QStringList& journal, std::unique_ptr<Windows>& windows) : journal_(journal), windows_(windows) {}
  void run() override {
    const bool mainWindow = windows_ && windows_->libraryWindow() && windows_->libraryWindow()->isVisible();
    journal_.append(mainWindow ? QStringLiteral("developer hooks, main window open")
                               : QStringLiteral("developer hooks"));
  }

 private:
  QStringList& journal_;
  std::unique_ptr<Windows>& windows_;
};

// The cards shown, in order.
class RecordingCards : public CardPresenter {
 public:
  struct Shown {
    Selection selection;
    bool asking;
    bool savedWord;
  };
  void show(const Selection& selection, bool asking, bool savedWord) override {
    shown.push_back({selection, asking, savedWord});
  }
  std::vector<Shown> shown;
};

// What a reader was told, kept after the reader is gone.
struct ReaderLog {
  int sectionEnds = 0;
  QList<bool> visibility;
};

// A reader that counts its section ends and moves the reading on by a
// quarter each time, so a test sees whether the store saved it.
class CountingReading : public OpenReading {
 public:
  CountingReading(store::Ref<StoredReading> reading, std::shared_ptr<ReaderLog> log)
      : reading_(std::move(reading)), log_(std::move(log)) {}
  store::Ref<StoredReading> reading() const override { return reading_; }
  void setVisible(bool visible) override { log_->visibility.append(visible); }
  void endSection() override {
    ++log_->sectionEnds;
    reading_.edit()->sectionProgress += 0.25;
  }
  QWidget* makeView(QWidget* parent) override { return new QWidget(parent); }

 private:
  store::Ref<StoredReading> reading_;
  std::shared_ptr<ReaderLog> log_;
};

// The windows, the tray and the start over those parts, made and started
// as the composition root does.
class ShellScene {
 public:
  // `arguments`: the developer switches on the command line, after the
  // program's name; `switchesBuiltIn` false stands for a release build.
  explicit ShellScene(bool trayAvailable = false, bool withCards = true, const QStringList& arguments = {},
                      bool switchesBuiltIn = true)
      : switches(services.defaults, QStringList{QStringLiteral("dravin")} + arguments, switchesBuiltIn),
        trayAvailable(trayAvailable),
        withCards(withCards) {
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Notebook.store")), &error);
    // Languages chosen: the first-language page is a gate of its own.
    services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    login.journal = &journal;
    // As the composition root has it: the application lives on without a window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
  }
  ~ShellScene() { QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_); }
  ShellScene(const ShellScene&) = delete;
  ShellScene& operator=(const ShellScene&) = delete;

  // The windows, the key trigger, the tray (opening `panel` on a click when
  // given) and the shell, made and started.
  Windows& launch(Tray::PanelOpener panel = {}) {
    windows = std::make_unique<Windows>(Windows::Parts{
        .defaults = services.defaults,
        .switches = switches,
        .analytics = services.analytics,
        .account = account,
        .triggerState = triggerState,
        .store = *store,
        .notifications = notifications,
        .updater = updater,
        .autostart = login,
        .cards = withCards ? &cards : nullptr,
        .readers =
            [this](const store::Ref<StoredReading>& reading, std::function<void(const std::optional<Saved>&)>) {
              models.push_back(std::make_shared<ReaderLog>());
              return std::make_unique<CountingReading>(reading, models.back());
            },
    });
    trigger = std::make_unique<KeyTrigger>(keyMonitor, accessibility, clipboard, triggerState,
                                           [this](const KeyTrigger::Fire& fire) { captures.push_back(fire.copied); });
    tray = std::make_unique<Tray>(due, colorScheme, desktopText, *windows, notifications, std::move(panel));
    shell = std::make_unique<Shell>(Shell::Parts{
        .defaults = services.defaults,
        .account = account,
        .autostart = login,
        .review = due,
        .bubble = bubble,
        .developerHooks = hooks,
        .switches = switches,
        .accessibility = accessibility,
        .triggerState = triggerState,
        .sourceReader = sourceReader,
        .trigger = *trigger,
        .windows = *windows,
        .tray = *tray,
        .trayAvailable = trayAvailable,
        .desktopNotifier = desktopNotifier,
    });
    shell->start();
    return *windows;
  }

  store::Ref<StoredReading> reading(const QString& title) {
    auto reading = std::make_shared<StoredReading>(QUuid::createUuid(), title, QStringLiteral("text"),
                                                   QStringLiteral("Pasted"), std::nullopt, std::nullopt,
                                                   QList<StoredSection>{}, 3);
    store->context().insert(reading);
    store->context().save();
    return reading;
  }

  const bool quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
  TempDir dir;
  Services services;
  std::unique_ptr<Store> store;
  QStringList journal;
  JournalSync sync{journal};
  Account account{services.accountParts(sync), nullptr};
  FakeUpdater updater;
  FakeAutostart login;
  FakeDesktopNotifier desktopNotifier;
  JournalDue due{journal};
  // The desktop's colour scheme (none said) and palette text the tray draws by.
  FakeColorScheme colorScheme;
  QColor desktopText{Qt::black};
  JournalBubble bubble{journal};
  JournalHooks hooks{journal, windows};  // reads the windows made later, at launch
  DeveloperSwitches switches;
  bool trayAvailable;
  bool withCards;
  FakeKeyMonitor keyMonitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState triggerState{true, Shortcut::standard()};
  SourceReader sourceReader{accessibility, clipboard};
  Notifications notifications;
  RecordingCards cards;
  std::vector<std::shared_ptr<ReaderLog>> models;
  std::vector<bool> captures;
  std::unique_ptr<Windows> windows;
  std::unique_ptr<KeyTrigger> trigger;
  std::unique_ptr<Tray> tray;
  std::unique_ptr<Shell> shell;
};

}  // namespace dravin::test
