/*
 * Makes the main, reader and settings windows on demand, brings them forward, and tidies up when
 * they close. Requests arrive from the router's actions, the word card and the window menus, and
 * mostly end in openLibrary, openReader or showCard. Open readers live in a table keyed by reading
 * id; a closing window comes through windowWillClose, which ends its section, saves and drops the
 * entry, whereas quitting goes through finishReaders. Both paths take entries out of the table, so
 * a reader's close work runs once. The check for a last window waits for the next event loop turn.
 */
#include "app/shell/Windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

#include <algorithm>

#include "app/card/CardPresenter.h"
#include "app/settings/AboutDialog.h"
#include "app/settings/AboutDialog.h"
#include "app/settings/AboutSection.h"
#include "app/shell/LibraryView.h"
#include "app/shell/Notifications.h"
#include "core/account/Account.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/logging/Log.h"
#include "platform/updates/Updater.h"

namespace dravin {
namespace {

const QSize kLibrarySize(1080, 700);
const QSize kLibraryMinimum(820, 520);
const QSize kReaderSize(1180, 780);

// The screen a window is on (by its centre), else the primary one.
const QScreen* screenOf(const QWidget& window) {
  // screenAt gives null when the centre lies on no screen, as with a frame saved on a monitor
  // since unplugged.
  if (const QScreen* on = QGuiApplication::screenAt(window.geometry().center())) return on;
  return QGuiApplication::primaryScreen();
}

// A saved or default frame larger than the screen (a scaled desktop) or off
// its edges is brought inside the screen's available area before it shows.
void fitIntoScreen(QWidget& window) {
  const QScreen* screen = screenOf(window);
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  // The decorations the window manager adds, once known.
  const QMargins decoration(window.geometry().left() - window.frameGeometry().left(),
                            window.geometry().top() - window.frameGeometry().top(),
                            window.frameGeometry().right() - window.geometry().right(),
                            window.frameGeometry().bottom() - window.geometry().bottom());
  // The fit is done on the outer frame and the decoration is then taken off, because resize()
  // wants the inner size while move() wants the frame's corner. With a 30 px title bar and no side
  // borders, a 1200 x 800 frame on a 1000 x 700 area becomes 1000 x 700 outside and 1000 x 670
  // inside.
  const QRect fitted = fittedFrame(window.frameGeometry(), available);
  const QSize inner = fitted.marginsRemoved(decoration).size();
  // The minimum is lowered first, or resize() would be held to it: a minimum width of 820 on an
  // area 800 wide would still stick out.
  window.setMinimumSize(window.minimumSize().boundedTo(inner));
  window.resize(inner);
  window.move(fitted.topLeft());
}

void centre(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  // Moved before the fit, so that screenOf finds the primary screen and not the one the window was
  // on.
  window.move(frame.topLeft());
  fitIntoScreen(window);
}

void bringForward(QWidget& window) {
  // Read before show(), which makes the window visible; a window already on screen keeps the place
  // the user gave it.
  const bool first = !window.isVisible();
  window.show();
  // Shown, the window's decorations are known: the frame is fitted again.
  if (first) fitIntoScreen(window);
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
}

}  // namespace

QRect fittedFrame(QRect frame, const QRect& available) {
  if (!available.isValid()) return frame;
  // The size is cut before the position is clamped, which keeps each clamp's upper bound from
  // falling below its lower one. The + 1 is there because QRect's right() is left + width - 1: in
  // an area from 0 to 1919, a frame 1180 wide at 1500 is clamped to 1919 - 1180 + 1 = 740 and ends
  // exactly at 1919.
  frame.setWidth(std::min(frame.width(), available.width()));
  frame.setHeight(std::min(frame.height(), available.height()));
  frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
  return frame;
}

Windows::Windows(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  // The card is optional, so its requests are connected only when there is one; showCard makes the
  // same test.
  if (parts_.cards) {
    connect(parts_.cards, &CardPresenter::libraryRequested, this,
            [this](const std::optional<Saved>& saved) { openLibrary(saved, false, false); });
    connect(parts_.cards, &CardPresenter::pageReadRequested, this, &Windows::readPage);
  }
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &Windows::focusWindowChanged);
  // Quitting does not close the windows one by one: readers do their close
  // work here, also when the desktop's session ends.
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Windows::finishReaders);
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { finishReaders(); });
  // A reading deleted while it is open (in the library, or by sync) takes
  // its reader window with it.
  connect(&parts_.store, &Store::changed, this, [this](const QStringList& typeNames) {
    // The store reports every kind of change by type name; only changes to readings can have
    // deleted one that is open.
    if (typeNames.contains(QLatin1String(StoredReading::kEntityName))) closeDeletedReaders();
  });
}

void Windows::closeDeletedReaders() {
  // Closing a window erases its entry in windowWillClose, so the loop walks a copy, whose shared
  // pointers also keep each entry alive during its close.
  const auto open = readers_.values();
  for (const auto& entry : open) {
    if (entry->model->reading()->isDeleted()) entry->window->close();
  }
}

Windows::~Windows() {
  // Windows go before the models they show.
  readers_.clear();
  settings_.reset();
  libraryWindow_.reset();
}

void Windows::routeActions() {
  // The actions hold a guarded pointer, not this, so one that is called after the windows are gone
  // does nothing.
  const QPointer<Windows> self(this);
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
}

ShellCommands Windows::commands() {
  // The main window and every reader get the same commands. Here a new reading only posts the
  // notification and raises no window, while the tray's entry opens the main window first.
  return ShellCommands{
      .newReading = [this] { parts_.notifications.post(QString::fromLatin1(Notifications::kNewReading)); },
      .settings = [this] { showSettings(); },
      .checkForUpdates = [this] { showUpdateCheck(); },
      .about = [this] { showAbout(); },
      .quit = [this] { quit(); },
  };
}

// The main window.

void Windows::makeLibraryWindow() {
  libraryWindow_ = std::make_unique<ShellWindow>(commands());
  LibraryView::LibraryPages pages;
  // Without a library factory, pages stays an empty function, which the view receives as it is.
  if (parts_.library) pages = [this](QWidget* parent) { return parts_.library(router_, parent); };
  libraryView_ = new LibraryView(router_, parts_.triggerState, parts_.account, parts_.notifications, parts_.gatePages,
                                 std::move(pages),
                                 libraryWindow_.get());
  libraryWindow_->setCentralWidget(libraryView_);
  libraryWindow_->setMinimumSize(kLibraryMinimum);
  libraryWindow_->resize(kLibrarySize);
  // The default size is set above, so a missing or refused saved frame leaves the window at that
  // size and only needs centring. A restored frame may come from another screen layout and is
  // fitted instead.
  if (restoreFrame(*libraryWindow_, DefaultsKeys::libraryFrame)) {
    fitIntoScreen(*libraryWindow_);
  } else {
    centre(*libraryWindow_);
  }
  ShellWindow* window = libraryWindow_.get();
  connect(window, &ShellWindow::willClose, this, [this, window] { windowWillClose(window); });
}

void Windows::openLibrary(const std::optional<Saved>& saved, bool keepSelection, bool behind) {
  // The router is set before the window is made, so a view built on first use already finds the
  // selection. With keepSelection, `saved` is ignored.
  if (!keepSelection) router_.show(saved);
  if (!libraryWindow_) makeLibraryWindow();
  if (!behind) {
    bringForward(*libraryWindow_);
    return;
  }
  // Each side the developer gives (above 0); a number past the largest
  // window is held to it rather than overflowing the conversion.
  const auto size = [this](const DefaultsKey<double>& key, int current) {
    const double n = parts_.switches.number(key);
    // A value of 0 or less keeps the current side, and 1e12 becomes QWIDGETSIZE_MAX. Width and
    // height are decided separately, so one may be given alone.
    return n > 0 ? static_cast<int>(std::min(n, double(QWIDGETSIZE_MAX))) : current;
  };
  libraryWindow_->resize(size(DefaultsKeys::windowWidthSwitch, libraryWindow_->width()),
                         size(DefaultsKeys::windowHeightSwitch, libraryWindow_->height()));
  libraryWindow_->show();
  libraryWindow_->lower();
}

void Windows::reopen() { openLibrary(std::nullopt, true, false); }

void Windows::readPage(const QUrl& url) {
  // Section and link are set before the window opens, so they are in the router even when the view
  // is made only now. The selection is then kept, as openLibrary would otherwise call router_.show
  // with nothing.
  router_.setSection(LibrarySection::of(LibrarySection::Page::Readings));
  router_.setPendingLink(url.toString(QUrl::FullyEncoded));
  openLibrary(std::nullopt, true, false);
}

// Readers.

void Windows::openReader(const store::Ref<StoredReading>& reading, bool behind) {
  // An open reader is brought forward even when `behind` is asked for; that flag only matters for
  // a new window.
  if (const auto open = readers_.value(reading->id)) {
    bringForward(*open->window);
    return;
  }
  const QPointer<Windows> self(this);
  auto entry = std::make_shared<Reader>();
  entry->model = parts_.readers(reading, [self](const std::optional<Saved>& saved) {
    if (self) self->openLibrary(saved, false, false);
  });
  entry->window = std::make_unique<ShellWindow>(commands());
  ShellWindow* window = entry->window.get();
  window->setCentralWidget(entry->model->makeView(window));
  const QPointer<ShellWindow> weakWindow(window);
  // The model holds the window weakly, since the two are deleted separately after a close.
  entry->model->closeWindow = [weakWindow] {
    if (weakWindow) weakWindow->close();
  };
  entry->model->openReading = [self](const store::Ref<StoredReading>& next) {
    // Opening waits for the next event loop turn, so the model that asked has returned from its
    // call before another window is made.
    QTimer::singleShot(0, self, [self, next] {
      if (self) self->openReader(next, false);
    });
  };
  window->resize(kReaderSize);
  // One reader window at a time keeps its frame under the reader's name.
  const bool holdsFrame = readerFrameHolder_.isNull();
  // The place is held by the reading's id until that reader closes. If A opens first it restores
  // the saved frame, and B, opened beside it, is centred. Once A closes, its frame is saved and
  // the place is free, but B does not inherit it: the next reader opened does.
  if (holdsFrame) readerFrameHolder_ = reading->id;
  if (holdsFrame && restoreFrame(*window, DefaultsKeys::readerFrame)) {
    fitIntoScreen(*window);
  } else {
    centre(*window);
  }
  OpenReading* model = entry->model.get();
  // The model is the context object of the three connections below, so they end with it and the
  // raw pointer they capture is not used after its deletion.
  connect(window, &ShellWindow::willClose, this, [this, window] { windowWillClose(window); });
  connect(window, &ShellWindow::focused, model, [model] { model->setVisible(true); });
  connect(window, &ShellWindow::restored, model, [model] { model->setVisible(true); });
  connect(window, &ShellWindow::minimised, model, [model] { model->setVisible(false); });
  readers_.insert(reading->id, entry);
  if (behind) {
    window->show();
    window->lower();
  } else {
    bringForward(*window);
  }
}

// Gives null for a reading with no open reader. The window stays owned by the table entry and is
// deleted after its close, so the pointer should not be kept.
ShellWindow* Windows::readerWindow(const QUuid& id) const {
  const auto entry = readers_.value(id);
  return entry ? entry->window.get() : nullptr;
}

OpenReading* Windows::readerModel(const QUuid& id) const {
  const auto entry = readers_.value(id);
  return entry ? entry->model.get() : nullptr;
}

void Windows::closeReaders() {
  // Each close removes its reader from the table: walk over a copy.
  const auto open = readers_.values();
  for (const auto& entry : open) entry->window->close();
}

void Windows::finishReaders() {
  // Both the session's end and aboutToQuit lead here; a second call finds the table empty and does
  // nothing.
  if (readers_.isEmpty()) return;
  const auto open = readers_;
  // The table is emptied before the close work, while the copy keeps the readers alive. A window
  // that closes from here on finds no entry in windowWillClose, so its section is not ended twice.
  // The readers are destroyed when the copy goes out of scope.
  readers_.clear();
  readerFrameHolder_ = QUuid();
  // Every section is ended before the single save, so whatever they change in the store's context
  // goes into it together.
  for (const auto& entry : open) entry->model->endSection();
  parts_.store.context().save();  // a failed save is logged by the store; quitting goes on
  for (const auto& entry : open) entry->window->hide();
}

void Windows::windowWillClose(ShellWindow* window) {
  if (window == libraryWindow_.get()) {
    saveFrame(*window, DefaultsKeys::libraryFrame);
  } else {
    for (auto it = readers_.begin(); it != readers_.end(); ++it) {
      if ((*it)->window.get() != window) continue;
      // This copy of the shared pointer keeps the entry alive past the erase below; without it the
      // window would be destroyed inside its own close. Ownership is then released to deleteLater,
      // so nothing is deleted twice.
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
      entry->model.release()->deleteLater();
      // The erase has made the iterator invalid, so the loop must stop here.
      break;
    }
  }
  // The closing window is still on screen until its close returns.
  QTimer::singleShot(0, this, &Windows::tellWhenNoWindowLeft);
}

void Windows::tellWhenNoWindowLeft() {
  // A minimised window is still the learner's way back (its taskbar entry).
  const bool libraryShown = libraryWindow_ && libraryWindow_->isVisible();
  const bool settingsShown = settings_ && settings_->isVisible();
  // Readers count by their presence in the table, not by visibility. The About dialog is not
  // considered, so it does not hold back the signal.
  if (libraryShown || settingsShown || !readers_.isEmpty()) return;
  emit noWindowLeft();
}

void Windows::quit() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

// Settings and updates.

void Windows::showUpdateCheck() {
  // A returned line is shown in a box that blocks this call until it is dismissed; no line means
  // there is nothing to add here.
  if (const auto line = parts_.updater.checkForUpdates()) {
    QMessageBox::information(nullptr, QStringLiteral("Dravin"), *line);
  }
}

void Windows::showAbout() {
  if (!about_) {
    about_ = std::make_unique<AboutDialog>(AboutSection::versionText(AppConfig::version(), AppConfig::build()));
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

void Windows::showSettings() {
  if (!settings_) {
    auto* about = new AboutSection(AboutSection::versionText(AppConfig::version(), AppConfig::build()), [this] {
      showUpdateCheck();
    });
    // The window is built once and kept when closed, so the account section's factory is called
    // once too.
    settings_ = std::make_unique<SettingsWindow>(SettingsWindow::Parts{
        .triggerState = parts_.triggerState,
        .defaults = parts_.defaults,
        .analytics = parts_.analytics,
        .autostart = parts_.autostart,
        .account = parts_.accountSection ? parts_.accountSection() : nullptr,
        .about = about,
        .desktop = parts_.desktopShortcut,
    });
    connect(settings_.get(), &SettingsWindow::closed, this, [this] {
      QTimer::singleShot(0, this, &Windows::tellWhenNoWindowLeft);
    });
  }
  // Placed only when hidden, so asking for the settings again leaves an open window where the user
  // moved it.
  if (!settings_->isVisible()) {
    const QWidget* from = QApplication::activeWindow();
    // With no active window, or with the settings window itself active, the main window is the
    // reference; that is null if it has not been made yet.
    if (from == nullptr || from == settings_.get()) from = libraryWindow_.get();
    settings_->placeOver(from);
  }
  bringForward(*settings_);
}

void Windows::saveFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key) {
  parts_.defaults.set(key, window.saveGeometry());
}

bool Windows::restoreFrame(ShellWindow& window, const DefaultsKey<std::optional<QByteArray>>& key) {
  const auto frame = parts_.defaults.value(key);
  // False both when no frame is saved and when Qt does not accept the bytes, so callers have one
  // fallback for the two cases.
  return frame && window.restoreGeometry(*frame);
}

// The card.

void Windows::lookUp(const QString& text) {
  // While sign-in is needed the main window comes forward instead of the card, and the text is not
  // kept for later.
  if (parts_.account.needsSignIn()) {
    openLibrary(std::nullopt, true, false);
    return;
  }
  // Typed text as it is: no trimming, no link test.
  const Selection selection{text, Source::typed(), std::nullopt, std::nullopt, std::nullopt};
  showCard(selection, false, false);
}

void Windows::ask(const store::Ref<Word>& word) {
  Source source = word->latestSource().value_or(Source{});
  // A word with no source, or one whose source names no application, is shown as coming from
  // Dravin.
  if (!source.app || source.app->isEmpty()) source.app = QStringLiteral("Dravin");
  const std::optional<QString> sentence = word->latestSourceSentence();
  const Selection selection{word->lemma, source, sentence, sentence, std::nullopt};
  showCard(selection, true, true);
}

void Windows::showCard(const Selection& selection, bool asking, bool savedWord) {
  if (!parts_.cards) {
    qCInfo(lcApp, "card: this build has no word card");
    return;
  }
  parts_.cards->show(selection, asking, savedWord);
}

// Coming forward.

bool Windows::isOwnWindow(QWindow* window) const {
  // The caller must rule out a null window: a window not yet made, or without a native handle,
  // gives null here and would compare equal to it.
  const auto handleOf = [](const QWidget* widget) { return widget ? widget->windowHandle() : nullptr; };
  if (window == handleOf(libraryWindow_.get()) || window == handleOf(settings_.get())) return true;
  for (const auto& entry : readers_) {
    if (window == handleOf(entry->window.get())) return true;
  }
  return false;
}

void Windows::focusWindowChanged(QWindow* window) {
  if (!window) {
    // Only a null focus window, meaning the focus has left the application, ends the active state.
    // Going from the main window to a reader, or to the card and back, therefore counts once;
    // leaving for another application and returning to the main window counts again.
    active_ = false;
    return;
  }
  // A card or a panel taking the focus is not the application coming forward.
  if (!isOwnWindow(window) || active_) return;
  active_ = true;
  // The count is raised before the signal, so a listener reading activations() sees this one
  // included.
  ++activations_;
  emit becameActive();
}

}  // namespace dravin
