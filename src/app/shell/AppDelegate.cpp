/*
 * Runs the application's life on the desktop: it picks the start mode, wires the tray, reminder,
 * router and capture trigger, and owns the library, reader and settings windows.
 * willFinishLaunching has to run before didFinishLaunching, which opens the library according to
 * the mode chosen there. Requests from the tray, the router and the readers end in openLibrary,
 * openReader or showCard. A closing library or reader comes back through windowWillClose, which
 * saves frames, ends a reader's work and may lead to the accessory policy or to quitting. The
 * readers_ table, keyed by reading id, is the shared record of the open readers.
 */
#include "app/shell/AppDelegate.h"

#include <QMessageBox>

#include <algorithm>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QWindow>

#include "app/shell/AboutSection.h"
#include "app/shell/CardPresenter.h"
#include "app/shell/DueSource.h"
#include "app/shell/LibraryView.h"
#include "app/shell/MenuBarLabel.h"
#include "app/shell/Notifications.h"
#include "app/shell/ReminderBubble.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/ShellWindow.h"
#include "app/shell/TrayItem.h"
#include "core/account/Account.h"
#include "core/account/LoginItemDefault.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "core/sync/SyncRequester.h"
#include "platform/activation/ActivationPolicy.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/logging/Log.h"
#include "platform/updates/Updater.h"

namespace dravin {
namespace {

using Policy = ActivationPolicy::Policy;

const QSize kLibrarySize(1080, 700);
const QSize kLibraryMinimum(820, 520);
const QSize kReaderSize(1180, 780);

// Centres the window on the primary screen's available area. A 1080 by 700 window in an area of
// 1920 by 1040 at the origin lands at 420, 170. With no screen it stays where it is.
void centre(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

void bringForward(QWidget& window) {
  window.show();
  // show alone leaves a minimized window minimized, so it is restored before it is raised.
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
}

}  // namespace

AppDelegate::AppDelegate(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

// The members are destroyed only after this body, so the library view can still reach router_
// while its window goes.
AppDelegate::~AppDelegate() {
  // Windows go before the models they show.
  readers_.clear();
  settings_.reset();
  libraryWindow_.reset();
}

// Before the launch finishes.

void AppDelegate::willFinishLaunching() {
  Defaults& defaults = parts_.defaults;
  // Read before the flag is set on the next line, or the very first launch would look like a later
  // one.
  const bool launchedBefore = defaults.value(DefaultsKeys::launchedBefore);
  defaults.set(DefaultsKeys::launchedBefore, true);
  const StartMode mode = StartMode::decide(launchedBefore, parts_.accessibility.isBusEnabled(),
                                           [this] { return parts_.account.needsSignIn(); }, parts_.trayAvailable);
  opensWindowAtLaunch_ = mode.opensWindow;
  if (mode.accessory) parts_.activation.set(Policy::Accessory);
  if (parts_.trayAvailable) makeTray();
}

void AppDelegate::makeTray() {
  tray_ = std::make_unique<TrayItem>();
  // The label's callback uses tray_, so the tray item has to be made first.
  label_ = std::make_unique<MenuBarLabel>(parts_.review, [this](const QIcon& icon) { tray_->setIcon(icon); });
  connect(tray_.get(), &TrayItem::clicked, this, &AppDelegate::trayClicked);
  connect(tray_.get(), &TrayItem::openRequested, this, &AppDelegate::handleReopen);
  connect(tray_.get(), &TrayItem::newReadingRequested, this, [this] {
    openLibrary(std::nullopt, true, false);
    parts_.notifications.post(QString::fromLatin1(Notifications::kNewReading));
  });
  connect(tray_.get(), &TrayItem::updatesRequested, this, [this] {
    showUpdateCheck();
  });
  connect(tray_.get(), &TrayItem::settingsRequested, this, &AppDelegate::showSettings);
  connect(tray_.get(), &TrayItem::quitRequested, this, &AppDelegate::quit);
  tray_->show();
}

// The launch.

void AppDelegate::didFinishLaunching() {
  // The callbacks below are handed to objects that may outlive the delegate. The guarded pointer
  // turns null with it, and a late call then does nothing.
  const QPointer<AppDelegate> self(this);
  // 1. Start at login, once per installation.
  enableLoginItemByDefault(parts_.defaults, parts_.loginItem);
  // 2. The updater is the root's and ready; it never runs code on its own.
  // 3. A first sync run (dropped when one already runs).
  parts_.account.sync().sync();
  // 4. Each activation: a sync run and the practice-due signal again.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &AppDelegate::focusWindowChanged);
  // 5. The daily reminder opens practice in the main window.
  parts_.bubble.setOpenReview([self] {
    if (!self) return;
    // The section is set first and the library opened with keepSelection, because router_.show
    // would otherwise run on top of the section just chosen.
    self->router_.setSection(LibrarySection::of(LibrarySection::Page::Review));
    self->openLibrary(std::nullopt, true, false);
  });
  parts_.bubble.start();
  // 6. The developer switch shows the reminder shortly after the launch.
  if (parts_.switches.flag(DefaultsKeys::bubbleSwitch)) {
    QTimer::singleShot(2000, this, [this] { parts_.bubble.show(); });
  }
  // 7, 8. The practice-due signal now and every ten minutes.
  parts_.review.refresh();
  // The timer counts in milliseconds: ten minutes are 600 s, so 600000.
  refresh_.setInterval(kRefreshSeconds * 1000);
  connect(&refresh_, &QTimer::timeout, this, [this] { parts_.review.refresh(); });
  refresh_.start();
  // 9. The router's actions.
  router_.install(Router::Actions{
      .open = [self](const std::optional<Saved>& saved, bool keep) {
        if (self) self->openLibrary(saved, keep, false);
      },
      .openReader = [self](const store::Ref<StoredReading>& reading) {
        if (self) self->openReader(reading, false);
      },
      .lookUp = [self](const QString& text) {
        if (self) self->lookUp(text);
      },
      .readLink = [self](const QUrl& url) {
        if (self) self->readPage(url);
      },
      .ask = [self](const store::Ref<Word>& word) {
        if (self) self->ask(word);
      },
  });
  // 10. The capture shortcut, once reading other applications is permitted.
  trigger_ = std::make_unique<KeyTrigger>(parts_.keyMonitor, parts_.accessibility, parts_.clipboard, parts_.trust,
                                          [self](const KeyTrigger::Fire& fire) {
                                            if (self && self->parts_.capture) self->parts_.capture(fire);
                                          });
  // Runs once the permission is there. Browsers are prepared again here because the call under
  // step 11 may have come before the permission.
  trigger_->start([self] {
    if (!self) return;
    self->parts_.trust.setTrusted(true);
    self->parts_.sourceReader.prepareBrowsers();
  });
  // 11. Browsers build their accessibility trees.
  parts_.sourceReader.prepareBrowsers();
  // 12. Leaving the account closes every reader first.
  parts_.account.setWillLeaveAccount([self] {
    // Each reader goes through its normal close, so its section is ended and the store saved
    // before the account is left.
    if (self) self->closeReaders();
  });
  // 13. The main window, when the start mode asks for it.
  if (opensWindowAtLaunch_) openLibrary(std::nullopt, false, false);
  // 14. Developer switches.
  parts_.developerHooks.run();

  // Quitting does not close the windows one by one: readers do their close
  // work here, also when the desktop's session ends.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::finishReaders);
  // Both signals can arrive in one shutdown. The second call of finishReaders returns at once, as
  // the table is empty by then.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { finishReaders(); });
}

void AppDelegate::handleReopen() { openLibrary(std::nullopt, true, false); }

// Without a panel opener a click opens the library. Otherwise the opener gets the icon's
// rectangle, or nullopt where the desktop reports no usable one.
void AppDelegate::trayClicked() {
  if (!panelOpener_) {
    handleReopen();
    return;
  }
  const QRect icon = tray_ ? tray_->systemIcon().geometry() : QRect();
  panelOpener_(icon.isValid() && !icon.isEmpty() ? std::optional<QRect>(icon) : std::nullopt);
}

// Windows.

ShellCommands AppDelegate::commands() {
  return ShellCommands{
      .newReading = [this] { parts_.notifications.post(QString::fromLatin1(Notifications::kNewReading)); },
      .settings = [this] { showSettings(); },
      .checkForUpdates =
          [this] {
            showUpdateCheck();
          },
      .quit = [this] { quit(); },
  };
}

void AppDelegate::makeLibraryWindow() {
  libraryWindow_ = std::make_unique<ShellWindow>(commands());
  libraryView_ = new LibraryView(router_, parts_.trust, parts_.account, parts_.notifications, libraryWindow_.get());
  libraryWindow_->setCentralWidget(libraryView_);
  libraryWindow_->setMinimumSize(kLibraryMinimum);
  libraryWindow_->resize(kLibrarySize);
  // The default size is set before this, so a failed restore leaves a centred window of 1080 by
  // 700, while a successful one replaces both size and position.
  if (!restoreFrame(*libraryWindow_, DefaultsKeys::libraryFrame)) centre(*libraryWindow_);
  ShellWindow* window = libraryWindow_.get();
  connect(window, &ShellWindow::willClose, this, [this, window] { windowWillClose(window); });
}

void AppDelegate::openLibrary(const std::optional<Saved>& saved, bool keepSelection, bool behind) {
  // The router is told before the window is made, so a view built just now starts on the right
  // selection. Without keepSelection an empty `saved` is passed on too.
  if (!keepSelection) router_.show(saved);
  if (!libraryWindow_) makeLibraryWindow();
  if (!behind) {
    parts_.activation.set(Policy::Regular);
    parts_.activation.activate();
    bringForward(*libraryWindow_);
    return;
  }
  // Each side the developer gives (above 0); a number past the largest
  // window is held to it rather than overflowing the conversion.
  const auto size = [this](const DefaultsKey<double>& key, int current) {
    const double n = parts_.switches.number(key);
    // A switch of 900 gives 900, zero or a negative number keeps the current side, and 1e12 is
    // held to QWIDGETSIZE_MAX, which is 16777215.
    return n > 0 ? static_cast<int>(std::min(n, double(QWIDGETSIZE_MAX))) : current;
  };
  libraryWindow_->resize(size(DefaultsKeys::windowWidthSwitch, libraryWindow_->width()),
                         size(DefaultsKeys::windowHeightSwitch, libraryWindow_->height()));
  libraryWindow_->show();
  libraryWindow_->lower();
}

void AppDelegate::readPage(const QUrl& url) {
  router_.setSection(LibrarySection::of(LibrarySection::Page::Readings));
  // The link waits in the router before the library opens, so it is there even for a view that is
  // only made now. The encoded form keeps characters such as spaces percent-encoded.
  router_.setPendingLink(url.toString(QUrl::FullyEncoded));
  openLibrary(std::nullopt, true, false);
}

void AppDelegate::openReader(const store::Ref<StoredReading>& reading, bool behind) {
  if (!behind) {
    parts_.activation.set(Policy::Regular);
    parts_.activation.activate();
  }
  // One window per reading: a reading already open has its window brought forward instead of
  // getting a second model.
  if (const auto open = readers_.value(reading->id)) {
    bringForward(*open->window);
    return;
  }
  const QPointer<AppDelegate> self(this);
  auto entry = std::make_shared<Reader>();
  entry->model = parts_.readers(reading, [self](const std::optional<Saved>& saved) {
    if (self) self->openLibrary(saved, false, false);
  });
  entry->window = std::make_unique<ShellWindow>(commands());
  ShellWindow* window = entry->window.get();
  window->setCentralWidget(entry->model->makeView(window));
  // On closing, the window is deleted before its model, so the model's closeWindow may hold it
  // only weakly.
  const QPointer<ShellWindow> weakWindow(window);
  entry->model->closeWindow = [weakWindow] {
    if (weakWindow) weakWindow->close();
  };
  entry->model->openReading = [self](const store::Ref<StoredReading>& next) {
    // Deferred to the event loop, so the model's own call has returned before the next reader is
    // built.
    QTimer::singleShot(0, self, [self, next] {
      if (self) self->openReader(next, false);
    });
  };
  window->resize(kReaderSize);
  // One reader window at a time keeps its frame under the reader's name.
  const bool holdsFrame = readerFrameHolder_.isNull();
  // With A opened first and B second, A holds the saved frame and B is centred. When A closes, its
  // frame is saved and the hold is free, but B does not take it over; the next reader opened does.
  if (holdsFrame) readerFrameHolder_ = reading->id;
  if (!holdsFrame || !restoreFrame(*window, DefaultsKeys::readerFrame)) centre(*window);
  OpenReading* model = entry->model.get();
  connect(window, &ShellWindow::willClose, this, [this, window] { windowWillClose(window); });
  // The model is the context of these three connections, so they end with it and the raw pointer
  // is not used afterwards.
  connect(window, &ShellWindow::becameKey, model, [model] { model->setVisible(true); });
  connect(window, &ShellWindow::deminiaturised, model, [model] { model->setVisible(true); });
  connect(window, &ShellWindow::miniaturised, model, [model] { model->setVisible(false); });
  // Entered before the window is shown, because windowWillClose and countsForActivity find a
  // reader only through this table.
  readers_.insert(reading->id, entry);
  if (behind) {
    window->show();
    window->lower();
  } else {
    bringForward(*window);
  }
}

// Null when that reading is not open. The reader keeps ownership, so the pointer must not be kept
// beyond its close.
ShellWindow* AppDelegate::readerWindow(const QUuid& id) const {
  const auto entry = readers_.value(id);
  return entry ? entry->window.get() : nullptr;
}

OpenReading* AppDelegate::readerModel(const QUuid& id) const {
  const auto entry = readers_.value(id);
  return entry ? entry->model.get() : nullptr;
}

void AppDelegate::closeReaders() {
  // Each close removes its reader from the table: walk over a copy.
  const auto open = readers_.values();
  // The copy shares its entries with the table, and windowWillClose takes the window out of the
  // entry, so an entry's window must not be touched after its close.
  for (const auto& entry : open) entry->window->close();
}

void AppDelegate::finishReaders() {
  if (readers_.isEmpty()) return;
  const auto open = readers_;
  // Emptied before any section ends, so a windowWillClose or another finishReaders arriving
  // meanwhile finds no reader to end twice.
  readers_.clear();
  readerFrameHolder_ = QUuid();
  // All sections end before the single save, so it covers what each of them leaves in the store.
  for (const auto& entry : open) entry->model->endSection();
  parts_.store.context().save();  // a failed save is logged by the store; quitting goes on
  for (const auto& entry : open) entry->window->hide();
}

void AppDelegate::windowWillClose(ShellWindow* window) {
  const bool isLibrary = window == libraryWindow_.get();
  if (isLibrary) {
    saveFrame(*window, DefaultsKeys::libraryFrame);
  } else {
    for (auto it = readers_.begin(); it != readers_.end(); ++it) {
      if ((*it)->window.get() != window) continue;
      // This copy keeps the entry alive past the erase below, when the table lets go of it.
      const std::shared_ptr<Reader> entry = *it;
      if (readerFrameHolder_ == it.key()) {
        saveFrame(*window, DefaultsKeys::readerFrame);
        readerFrameHolder_ = QUuid();
      }
      entry->model->endSection();
      parts_.store.context().save();  // a failed save is ignored: the reader closes anyway
      readers_.erase(it);
      // The window is in its own close: it and its model go once it returns.
      entry->window.release()->deleteLater();
      // Without the two releases the entry would delete both objects while the window is still
      // closing. The window is queued first, so its view goes before the model it shows.
      entry->model.release()->deleteLater();
      break;
    }
  }
  bool accessory;
  if (isLibrary) {
    // The library still counts as visible in the middle of its own close, so only the readers are
    // asked here.
    accessory = readers_.isEmpty();
  } else {
    // A minimized library is not open for this choice. quitWhenInvisible still counts it, as Qt
    // reports a minimized window as visible.
    const bool libraryOpen = libraryWindow_ && libraryWindow_->isVisible() && !libraryWindow_->isMinimized();
    accessory = !libraryOpen && readers_.isEmpty();
  }
  if (accessory) {
    parts_.activation.set(Policy::Accessory);
    // The closing window is still on screen until its close returns.
    QTimer::singleShot(0, this, &AppDelegate::quitWhenInvisible);
  }
}

// Called from the event loop after a close has returned, when visibility is settled. The library
// and settings windows are kept after closing and so are judged by visibility, readers by their
// place in the table.
void AppDelegate::quitWhenInvisible() {
  if (parts_.trayAvailable) return;
  // Without a tray the windows are the only way back to the application.
  const bool libraryShown = libraryWindow_ && libraryWindow_->isVisible();
  const bool settingsShown = settings_ && settings_->isVisible();
  if (libraryShown || settingsShown || !readers_.isEmpty()) return;
  qCInfo(lcApp, "no tray and no window left: quitting");
  quit();
}

// Queued, so the click or close that asked for it finishes before the application starts to quit.
void AppDelegate::quit() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

void AppDelegate::showUpdateCheck() {
  parts_.activation.activate();
  // Only a returned line brings up the message box, which has no parent and holds this call until
  // it is dismissed.
  if (const auto line = parts_.updater.checkForUpdates()) {
    QMessageBox::information(nullptr, QStringLiteral("Dravin"), *line);
  }
}

void AppDelegate::showSettings() {
  // Made at the first request and kept afterwards, so the closed signal is connected just once.
  if (!settings_) {
    auto* about = new AboutSection(AboutSection::versionText(AppConfig::version(), AppConfig::build()), [this] {
      showUpdateCheck();
    });
    settings_ = std::make_unique<SettingsWindow>(parts_.trust, parts_.defaults, parts_.analytics, about,
                                                 parts_.desktopShortcut);
    connect(settings_.get(), &SettingsWindow::closed, this, [this] {
      // Deferred because the window may still count as visible while it reports its closing, which
      // would keep an application without a tray running.
      QTimer::singleShot(0, this, &AppDelegate::quitWhenInvisible);
    });
  }
  parts_.activation.activate();
  bringForward(*settings_);
}

void AppDelegate::saveFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key) {
  parts_.defaults.set(key, window.saveGeometry());
}

// False both when no frame was saved and when Qt rejects the saved bytes; the callers then centre
// the window.
bool AppDelegate::restoreFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key) {
  const auto frame = parts_.defaults.value(key);
  return frame && window.restoreGeometry(*frame);
}

// The card.

void AppDelegate::lookUp(const QString& text) {
  // While sign-in is needed the library comes forward instead of a card, and the text is not kept
  // for later.
  if (parts_.account.needsSignIn()) {
    openLibrary(std::nullopt, true, false);
    return;
  }
  // Typed text as it is: no trimming, no link test.
  const Selection selection{text, Source::typed(), std::nullopt, std::nullopt, std::nullopt};
  showCard(selection, false, false);
}

void AppDelegate::ask(const store::Ref<Word>& word) {
  Source source = word->latestSource().value_or(Source{});
  // A word with no source, or one whose source has no app name, is given Dravin as the app.
  if (!source.app || source.app->isEmpty()) source.app = QStringLiteral("Dravin");
  const std::optional<QString> sentence = word->latestSourceSentence();
  const Selection selection{word->lemma, source, sentence, sentence, std::nullopt};
  showCard(selection, true, true);
}

void AppDelegate::showCard(const Selection& selection, bool asking, bool savedWord) {
  // The presenter is optional, so lookUp and ask both rely on this check instead of making their
  // own.
  if (!parts_.cards) {
    qCInfo(lcApp, "card: this build has no word card");
    return;
  }
  parts_.cards->show(selection, asking, savedWord);
}

// Becoming active.

bool AppDelegate::countsForActivity(QWindow* window) const {
  // A widget has no window handle until its native window exists. The caller has ruled out a null
  // `window`, so such a widget cannot match by accident.
  const auto handleOf = [](const QWidget* widget) { return widget ? widget->windowHandle() : nullptr; };
  if (window == handleOf(libraryWindow_.get()) || window == handleOf(settings_.get())) return true;
  for (const auto& entry : readers_) {
    if (window == handleOf(entry->window.get())) return true;
  }
  return false;
}

// Counts an activation only when one of the delegate's own windows gains focus while active_ is
// unset. Library, then no window, then library makes two activations; going straight from the
// library to a reader makes one.
void AppDelegate::focusWindowChanged(QWindow* window) {
  if (!window) {
    active_ = false;
    return;
  }
  // A card or a panel taking the focus is not the application coming forward.
  if (!countsForActivity(window) || active_) return;
  active_ = true;
  becameActive();
}

// Brings the sync and the practice-due signal up to date at once, without waiting for the refresh
// timer.
void AppDelegate::becameActive() {
  ++activations_;
  parts_.account.sync().sync();
  parts_.review.refresh();
}

}  // namespace dravin
