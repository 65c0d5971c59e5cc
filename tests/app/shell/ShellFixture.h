#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>

#include "app/shell/AppDelegate.h"
#include "app/shell/CardPresenter.h"
#include "app/shell/DueSource.h"
#include "app/shell/Notifications.h"
#include "app/shell/OpenReading.h"
#include "app/shell/ReminderBubble.h"
#include "core/account/Account.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredReading.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/activation/fake/FakeActivationPolicy.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/loginitem/fake/FakeLoginItem.h"
#include "platform/updates/fake/FakeUpdater.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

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

class JournalHooks : public DeveloperHooks {
 public:
  explicit JournalHooks(QStringList& journal) : journal_(journal) {}
  void run() override { journal_.append(QStringLiteral("developer hooks")); }

 private:
  QStringList& journal_;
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

class Shell {
 public:
  // `arguments`: the developer switches on the command line, after the
  // program's name; `switchesBuiltIn` false stands for a release build.
  explicit Shell(bool trayAvailable = false, bool withCards = true, const QStringList& arguments = {},
                 bool switchesBuiltIn = true)
      : switches(services.defaults, QStringList{QStringLiteral("dravin")} + arguments, switchesBuiltIn) {
    // As the composition root does: whether the last window's close quits
    // is the shell's decision alone, never Qt's.
    QApplication::setQuitOnLastWindowClosed(false);
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Notebook.store")), &error);
    login.journal = &journal;
    activation.journal = &journal;
    parts = std::make_unique<AppDelegate::Parts>(AppDelegate::Parts{
        .defaults = services.defaults,
        .analytics = services.analytics,
        .account = account,
        .updater = updater,
        .loginItem = login,
        .activation = activation,
        .review = due,
        .bubble = bubble,
        .developerHooks = hooks,
        .switches = switches,
        .keyMonitor = keyMonitor,
        .accessibility = accessibility,
        .clipboard = clipboard,
        .trust = trust,
        .sourceReader = sourceReader,
        .store = *store,
        .notifications = notifications,
        .cards = withCards ? &cards : nullptr,
        .readers =
            [this](const store::Ref<StoredReading>& reading, std::function<void(const std::optional<Saved>&)>) {
              models.push_back(std::make_shared<ReaderLog>());
              return std::make_unique<CountingReading>(reading, models.back());
            },
        .capture = [this](const KeyTrigger::Fire& fire) { captures.push_back(fire.copied); },
        .trayAvailable = trayAvailable,
    });
  }

  ~Shell() { QApplication::setQuitOnLastWindowClosed(quitOnLastWindow_); }

  // The delegate, made and launched as the root does.
  AppDelegate& launch() {
    delegate = std::make_unique<AppDelegate>(*parts);
    delegate->willFinishLaunching();
    delegate->didFinishLaunching();
    return *delegate;
  }

  store::Ref<StoredReading> reading(const QString& title) {
    auto reading = std::make_shared<StoredReading>(QUuid::createUuid(), title, QStringLiteral("text"),
                                                   QStringLiteral("Pasted"), std::nullopt, std::nullopt,
                                                   QList<StoredSection>{}, 3);
    store->context().insert(reading);
    store->context().save();
    return reading;
  }

  TempDir dir;
  Services services;
  std::unique_ptr<Store> store;
  QStringList journal;
  JournalSync sync{journal};
  Account account{services.defaults, sync, false};
  FakeUpdater updater;
  FakeLoginItem login;
  FakeActivationPolicy activation;
  JournalDue due{journal};
  JournalBubble bubble{journal};
  JournalHooks hooks{journal};
  DeveloperSwitches switches;
  FakeKeyMonitor keyMonitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState trust{true, Shortcut::standard()};
  SourceReader sourceReader{accessibility, clipboard};
  Notifications notifications;
  RecordingCards cards;
  std::vector<std::shared_ptr<ReaderLog>> models;
  std::vector<bool> captures;
  std::unique_ptr<AppDelegate::Parts> parts;
  std::unique_ptr<AppDelegate> delegate;

 private:
  bool quitOnLastWindow_ = QApplication::quitOnLastWindowClosed();
};

}  // namespace dravin::test
