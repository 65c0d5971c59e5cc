#include "app/DravinApp.h"

#include "app/widgets/Appearance.h"

#include <QIcon>

#include <QApplication>
#include <QTimer>
#include <QCursor>
#include <QSystemTrayIcon>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/account/AccountSection.h"
#include "app/account/AccountSectionModel.h"
#include "app/account/FirstLanguageModel.h"
#include "app/account/FirstLanguagePage.h"
#include "app/account/PermissionPage.h"
#include "app/account/SignInButtonModel.h"
#include "app/account/SignInWall.h"
#include "app/card/CardController.h"
#include "app/library/Library.h"
#include "app/review/AnswerSound.h"
#include "app/review/ReviewView.h"
#include "app/profile/ProfileView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/CaptureToCard.h"
#include "app/shell/DebugLaunch.h"
#include "app/shell/DueSource.h"
#include "app/shell/Notifications.h"
#include "app/reader/NewReadingModel.h"
#include "app/reader/NewReadingView.h"
#include "app/shell/ReaderReading.h"
#include "core/learner/WordLevels.h"
#include "app/shell/ReminderBubble.h"
#include "app/shell/Shell.h"
#include "app/shell/ShellRoutes.h"
#include "app/shell/Tray.h"
#include "app/shell/Windows.h"
#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPopup.h"
#include "app/widgets/SourceBadge.h"
#include "core/capture/DesktopCapture.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/Shortcut.h"
#include "core/learner/LevelUp.h"
#include "core/notebookstore/Store.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/reading/ReadingRemoval.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewScheduler.h"
#include "core/time/Calendar.h"
#include "core/translation/CardTranslation.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keymonitor/ShortcutBinding.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

// A shortcut as the desktop's key layers take it.
BoundKey boundKey(const Shortcut& shortcut) {
  return BoundKey{shortcut.keyCode, static_cast<quint32>(shortcut.modifiers), shortcut.display};
}

// The settings window's consent to the desktop's keybinding, where there is one.
std::optional<SettingsWindow::DesktopShortcut> desktopShortcut(CaptureBackEnd& capture) {
  CaptureKeybinding* keybinding = capture.keybinding();
  if (keybinding == nullptr) return std::nullopt;
  return SettingsWindow::DesktopShortcut{
      .isAdded = [keybinding](const Shortcut& s) { return keybinding->isAdded(boundKey(s)); },
      .add = [keybinding](const Shortcut& s) { return keybinding->add(boundKey(s)); },
      .needed = [&capture] { return capture.needsKeybinding(); },
  };
}

QDateTime now() { return QDateTime::currentDateTime(); }

// The site icons the panel's headings draw, as far as they arrived.
SourceBadge::SiteIcons iconsOf(SiteIcon& sites) {
  return [&sites](const QUrl& url) { return sites.icon(url); };
}

}  // namespace

// What runs over the opened notebook, made in the order declared, each
// from the ones before it and the root's services; destroyed in reverse.
struct DravinApp::Running {
  Running(DravinApp& app, std::unique_ptr<Store> opened);

  // The account's rows of the settings window, with their models.
  static QWidget* makeAccountSection(DravinApp& app);
  // The main window's gate pages over the account, the notebook and accessibility.
  static LibraryView::GatePages gatePages(DravinApp& app, Store& store);
  // What a reader window's reading is made over.
  ReaderReading::Parts readerParts(DravinApp& app);

  std::unique_ptr<Store> store;
  // The profile's figures over the notebook.
  ProfileModel profileModel;
  // The card's translation decision.
  CardTranslation cardTranslation;
  // Practice: its rules and queue, level rises, and whether practice is due.
  ReviewRules reviewRules;
  PracticeQueue practiceQueue;
  // Deleting readings from the shelf.
  ReadingRemoval readingRemoval;
  LevelUp levelUp;
  // The English word-level list the reader's vocabulary measures read;
  // empty where the build ships none.
  WordLevels wordLevels;
  ReviewSignal reviewSignal;
  PracticeDue practiceDue;
  NoReminder reminder;
  // The answer sounds of the practice cards and the level-up dialog.
  AnswerSound answerSound;
  Notifications notifications;
  // The word card, the windows (whose look-ups it shows and whose main
  // window and readings it asks for) and the road from a capture to it.
  CardController cards;
  Windows windows;
  CaptureToCard captureToCard;
  KeyTrigger trigger;
  // The first capture's language detection would load the spelling
  // dictionaries of the learner's languages on the GUI thread, holding it
  // for a good part of a second: they are loaded now, beside it (they are
  // safe to share between threads); joined before anything it uses goes.
  std::jthread languageWarmUp;
  // The tray panel over the windows' and the card's routes, and the tray
  // whose click opens it.
  ShellRoutes routes;
  TrayPanelModel panelModel;
  TrayPopup panelPopup;
  Tray tray;
  // The developer switches' hooks, then the start over all of it.
  DebugLaunch debugLaunch;
  Shell shell;
};

DravinApp::Running::Running(DravinApp& app, std::unique_ptr<Store> opened)
    : store(std::move(opened)),
      profileModel(store->context(), app.defaults_, app.learnerLanguage_, app.streak_, app.personaStories_, now,
                   Calendar::current()),
      cardTranslation(app.translationEngine_, *store, app.learnerLanguage_, app.language_),
      reviewRules(store->context(), app.defaults_, app.streak_, app.analytics_),
      practiceQueue(store->context(), app.defaults_, app.learnerLanguage_, app.speechRecognition_, now),
      readingRemoval(store->context(), app.defaults_, app.heldSources_),
      levelUp(store->context(), app.defaults_, app.analytics_),
      reviewSignal(store->context(), practiceQueue, reviewRules),
      practiceDue(reviewSignal),
      answerSound(app.defaults_),
      cards(CardController::Services{*store, app.language_, app.reading_, cardTranslation, app.analytics_,
                                     app.connectivity_, app.siteIcons_, app.speaker_, app.windowFocus_}),
      windows(Windows::Parts{
          .defaults = app.defaults_,
          .switches = app.switches_,
          .analytics = app.analytics_,
          .account = app.account_,
          .triggerState = app.keyTriggerState_,
          .store = *store,
          .notifications = notifications,
          .updater = app.updater_,
          .autostart = app.autostart_,
          .cards = &cards,
          .readers =
              [this, &app](const store::Ref<StoredReading>& reading,
                           std::function<void(const std::optional<Saved>&)> openLibrary) {
                return std::make_unique<ReaderReading>(reading, readerParts(app), std::move(openLibrary));
              },
          .desktopShortcut = desktopShortcut(app.capture_),
          .accountSection = [&app] { return makeAccountSection(app); },
          .gatePages = gatePages(app, *store),
          .library =
              [this, &app, &store = *store](Router& router, QWidget* parent) {
                return new Library(
                    LibraryParts{
                        .store = store,
                        .sites = app.siteIcons_,
                        .speaker = app.speaker_,
                        .defaults = app.defaults_,
                        // Only what `sourceLink` allows comes here.
                        .open = [&browser = app.browser_](const QUrl& url) { browser.open(url); },
                        .now = now,
                        .calendar = Calendar::current(),
                        .home = HomeParts{.practice = practiceQueue,
                                          .rules = reviewRules,
                                          .streak = app.streak_,
                                          .connectivity = app.connectivity_,
                                          .trigger = app.keyTriggerState_},
                        .covers = app.covers_,
                        .removal = readingRemoval,
                        .review =
                            [&app, &store, this](Router& router, QWidget* page) -> QWidget* {
                          auto* view = new ReviewView(
                              ReviewViewParts{
                                  .context = store.context(),
                                  .defaults = app.defaults_,
                                  .switches = app.switches_,
                                  .rules = reviewRules,
                                  .queue = practiceQueue,
                                  .levelUp = levelUp,
                                  .analytics = app.analytics_,
                                  .application = app.applicationState_,
                                  .signal = reviewSignal,
                                  .streak = app.streak_,
                                  .sound = answerSound,
                                  .reading = app.reading_,
                                  .meaningCode = [&app] { return app.learnerLanguage_.definition().code(); },
                                  .now = now,
                              },
                              ReviewPageModel::Requests{[&router] { return router.practiceRequested(); },
                                                        [&router] { router.setPracticeRequested(false); }},
                              page);
                          QObject::connect(&router, &Router::practiceRequestedChanged, view,
                                           [view] { view->model().requestChanged(); });
                          return view;
                        },
                        .profile = [&app, &store, this](Router&, QWidget* parent) -> QWidget* {
                          return new ProfileView(
                              ProfileView::Parts{
                                  .model = profileModel,
                                  .store = store,
                                  .writer = app.personaWriter_,
                                  .defaults = app.defaults_,
                                  .sync = app.sync_,
                                  .analytics = app.analytics_,
                                  .displayName = [&app] { return app.account_.auth().displayName(); },
                                  .startOnStory = app.switches_.flag(DefaultsKeys::storySwitch),
                                  .sample = app.switches_.flag(DefaultsKeys::storySampleSwitch),
                                  .feedbackAnswer = app.switches_.text(DefaultsKeys::storyFeedbackSwitch),
                              },
                              parent);
                        },
                        .newReading =
                            [this, &app](const NewReadingRequest& request, QWidget* over) -> QDialog* {
                              auto* model = new NewReadingModel(
                                  request, NewReadingModel::Services{app.reading_, readerParts(app).model.maker,
                                                                     app.documents_, app.learnerLanguage_});
                              auto* view = new NewReadingView(model, over);
                              const QPointer<NewReadingView> sheet(view);
                              model->onMade = [this, sheet](const store::Ref<StoredReading>& reading) {
                                windows.openReader(reading, false);
                                if (sheet) sheet->accept();
                              };
                              return view;
                            },
                    },
                    router, parent);
              },
      }),
      captureToCard(app.sourceReader_,
                    CaptureToCard::Actions{
                        .needsSignIn = [&account = app.account_] { return account.needsSignIn(); },
                        .openMainWindow = [this] { windows.reopen(); },
                        .showCard = [this](const Selection& selection) { cards.show(selection); },
                    }),
      trigger(app.capture_.keyMonitor(), app.accessibility_, app.capture_.clipboard(), app.keyTriggerState_,
              [this](const KeyTrigger::Fire& fire) { captureToCard.lookUpSelection(fire.copied, fire.pairStart); }),
      languageWarmUp([&app, languages = QStringList{app.language_.learningCode(), app.language_.meaningCode()}] {
        for (const QString& code : languages) {
          if (const auto dictionary = app.spellingDictionaries_.forLanguage(code)) dictionary->ready();
        }
        app.languageRecogniser_.dominantLanguage(QStringLiteral("word"));
        // English words take their lemmas from WordNet's tables (loaded
        // once, safe to share once loaded), a third of a second to read.
        if (languages.front().startsWith(QLatin1String("en"))) app.wordNet_.lemma(QStringLiteral("went"));
      }),
      routes(windows, cards),
      panelModel(*store, app.keyTriggerState_, app.capture_.clipboard(), routes, now, Calendar::current()),
      panelPopup(panelModel, iconsOf(app.siteIcons_)),
      tray(practiceDue, app.colorScheme_, app.desktopText_, windows, notifications,
           [this](std::optional<QRect> icon) { panelPopup.toggle(icon, QCursor::pos()); }),
      debugLaunch(DebugLaunch::Parts{
          .switches = app.switches_,
          .routes = routes,
          .store = *store,
          .accessibility = app.accessibility_,
          .sourceReader = app.sourceReader_,
          .makeSettings = [&app] {
            return std::make_unique<SettingsWindow>(SettingsWindow::Parts{
                .triggerState = app.keyTriggerState_,
                .defaults = app.defaults_,
                .analytics = app.analytics_,
                .autostart = app.autostart_,
                .account = makeAccountSection(app),
            });
          },
          .makePanel = [this, &sites = app.siteIcons_] { return makePanelWindow(panelModel, iconsOf(sites)); },
          .makeMaker = [this, &app] { return std::make_unique<ReadingMaker>(readerParts(app).model.maker); },
          .newReading = [this](const NewReadingRequest& request) { windows.router().setNewReading(request); },
      }),
      shell(Shell::Parts{
          .defaults = app.defaults_,
          .account = app.account_,
          .autostart = app.autostart_,
          .review = practiceDue,
          .bubble = reminder,
          .developerHooks = debugLaunch,
          .switches = app.switches_,
          .accessibility = app.accessibility_,
          .triggerState = app.keyTriggerState_,
          .sourceReader = app.sourceReader_,
          .trigger = trigger,
          .windows = windows,
          .tray = tray,
          .trayAvailable = QSystemTrayIcon::isSystemTrayAvailable(),
          .desktopNotifier = app.desktopNotifier_,
      }) {
  // Whether practice is due follows the records the queue reads; its
  // refreshes read the notebook beside the GUI thread, the first once the
  // launch has shown the tray icon or the window.
  reviewSignal.followSaves();
  reviewSignal.readBeside(store->container().path());
  // A site's icon that arrives is drawn in the panel's groups' headings.
  QObject::connect(&app.siteIcons_, &SiteIcon::arrivalsChanged, &panelModel, &TrayPanelModel::refresh);
  panelModel.setNeedsSignIn(app.account_.needsSignIn());
  // Another start of the application brings the main window back.
  QObject::connect(&app.instance_, &SingleInstance::received, &windows, [this, &app](const QByteArray& message) {
    if (message == "reopen") {
      windows.reopen();
    } else if (message.startsWith(kCallbackMessage)) {
      // The browser came back: signed in, the learner is brought back here.
      if (app.account_.auth().handleCallback(QString::fromUtf8(message.mid(qstrlen(kCallbackMessage))))) {
        windows.reopen();
      }
    }
  });
  // Sign-in comes back through the desktop's handler of our scheme.
  if (app.account_.auth().client() != nullptr) app.schemeHandler_.install();
}

ReaderReading::Parts DravinApp::Running::readerParts(DravinApp& app) {
  return ReaderReading::Parts{
      .model =
          ReaderModel::Services{
              .store = *store,
              .analytics = app.analytics_,
              .reading = app.reading_,
              .maker = ReadingMaker::Services{app.reading_, *store, app.heldSources_, app.defaults_,
                                              app.learnerLanguage_},
              .held = app.heldSources_,
              .languages = app.learnerLanguage_,
              .wordLevels = wordLevels,
              .streak = app.streak_,
              .levelUp = levelUp,
              .now = now,
              .calendar = Calendar::current(),
          },
      .defaults = app.defaults_,
      .connectivity = app.connectivity_,
      .cards = CardController::Services{*store, app.language_, app.reading_, cardTranslation, app.analytics_,
                                        app.connectivity_, app.siteIcons_, app.speaker_, app.windowFocus_},
  };
}

QWidget* DravinApp::Running::makeAccountSection(DravinApp& app) {
  auto* model = new AccountSectionModel(app.account_, app.syncProgress_);
  auto* signIn = new SignInButtonModel(app.account_, app.analytics_, QString::fromLatin1(SignInButtonModel::kSettings));
  auto* section = new AccountSection(*model, *signIn);
  model->setParent(section);
  signIn->setParent(section);
  return section;
}

LibraryView::GatePages DravinApp::Running::gatePages(DravinApp& app, Store& store) {
  DesktopCapture desktop;
  desktop.doubleCopy = app.capture_.road() != CaptureRoad::WaylandGnome;
  desktop.desktopSetting = app.capture_.keybinding() != nullptr;
  return LibraryView::GatePages{
      .signIn =
          [&app, &store](QWidget* parent) {
            auto* button =
                new SignInButtonModel(app.account_, app.analytics_, QString::fromLatin1(SignInButtonModel::kWall));
            auto* wall = new SignInWall(*button, app.analytics_, SignInWall::hasLocalRecord(store.context()), parent);
            button->setParent(wall);
            return wall;
          },
      .language =
          [&app](QWidget* parent) {
            auto* model = new FirstLanguageModel(app.account_, app.defaults_, app.analytics_);
            auto* page = new FirstLanguagePage(*model, parent);
            model->setParent(page);
            return page;
          },
      .accessibility =
          [&app, desktop](QWidget* parent) {
            return new PermissionPage(
                desktop.permissionPage(app.keyTriggerState_.shortcut(), app.accessibilitySettings_.canOpenSettings()),
                app.accessibilitySettings_, app.analytics_, parent);
          },
  };
}

DravinApp::DravinApp()
    : instance_(SingleInstance::defaultFolder()),
      // A quit asked for while a large file loads is taken at once.
      defaults_(Defaults::defaultFilePath(), nullptr, [this] { return !termination_.pending(); }),
      tokenItem_(secretService_, QString::fromLatin1(AccountToken::kAccount)),
      sessionItem_(secretService_, QString::fromLatin1(SessionStore::kAccount)),
      schemeHandler_(XdgSchemeHandler::defaultFolder(), QCoreApplication::applicationFilePath(),
                     QString::fromLatin1(AuthService::kCallbackScheme)),
      languageRecogniser_(spellingDictionaries_),
      lemmaTagger_(spellingDictionaries_, wordNet_, lemmaAnalysers_),
      capture_(captureRoad(SessionEnvironment::current()), sentKeys_, QCoreApplication::applicationFilePath()),
      accessibility_(accessibilityBus_, capture_.road() == CaptureRoad::X11 ? AtspiAccessibility::Windows::X11
                                                                            : AtspiAccessibility::Windows::Wayland),
      autostart_(XdgAutostart::defaultFolder(), QCoreApplication::applicationFilePath()),
      desktopText_(QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText)),
      updater_(QUrl(AppConfig::releasesURL())),
      switches_(defaults_, QCoreApplication::arguments()),
      accountToken_(tokenItem_),
      analytics_(defaults_, accountToken_, network_),
      accountSettings_(defaults_),
      learnerLanguage_(defaults_),
      language_(learnerLanguage_, languageRecogniser_),
      lemmaLanguages_(lemmaTagger_),
      speaker_(speech_, language_),
      apiServer_(APIAddresses::configured()),
      dictionary_(network_, reachability_, apiServer_, DictionaryService::kSessionTimeout),
      reading_(network_, reachability_, apiServer_),
      heldSources_(HeldSource::defaultFolder()),
      streak_(defaults_),
      personaStories_(defaults_),
      personaClient_(network_, reachability_, apiServer_),
      personaWriter_(personaStories_, personaClient_, learnerLanguage_, sync_, analytics_),
      siteIcons_(SiteIcon::defaultFolder(), network_),
      covers_(network_),
      keyTriggerState_(accessibility_.isBusEnabled(), Shortcut::current(defaults_)),
      sourceReader_(accessibility_, capture_.clipboard()),
      connectivity_(reachability_, clock_),
      account_(Account::Parts{defaults_, analytics_, accountToken_, browser_, sync_, accountSettings_},
               AuthService::makeClient(network_, reachability_, sessionItem_)),
      motion_(defaults_) {
  // Nothing above reads the application's name: the files it finds are in
  // the desktop's shared folders under "Dravin".
  QApplication::setApplicationName(QStringLiteral("Dravin"));
  // One light appearance in every window, whatever the desktop's scheme.
  Appearance::apply(*qApp);
  // Every window's icon (the window list, Alt+Tab, _NET_WM_ICON), as the
  // installed hicolor icon draws it.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/AppIcon.svg")));
  QApplication::setApplicationVersion(AppConfig::version());
  // The desktop entry the taskbar and the tray group the windows under.
  QGuiApplication::setDesktopFileName(QStringLiteral("dravin"));
  // The application lives on without a window (the tray, the card).
  QApplication::setQuitOnLastWindowClosed(false);
  // A request to end (the session, `kill`) quits through the event loop.
  QObject::connect(&termination_, &TerminationRequests::requested, qApp, &QCoreApplication::quit);
  // Replies are owned by whoever sent the request.
  network_.setAutoDeleteReplies(false);

  bindShortcut(keyTriggerState_.shortcut());
  QObject::connect(&keyTriggerState_, &KeyTriggerState::shortcutChanged, &keyTriggerState_,
                   [this](const Shortcut& shortcut) { bindShortcut(shortcut); });
}

DravinApp::~DravinApp() = default;

void DravinApp::bindShortcut(const Shortcut& shortcut) {
  ShortcutBinding* binding = capture_.binding();
  if (binding == nullptr) return;
  if (shortcut == Shortcut::standard()) {
    binding->unbind();
    return;
  }
  binding->bind(boundKey(shortcut));
}

int DravinApp::run() {
  // Asked to quit while the defaults loaded: nothing was started or written.
  if (defaults_.loadStopped()) return EXIT_SUCCESS;
  // Started for a sign-in callback while no instance ran: nothing waits for
  // it, and the application starts as it would.
  for (const QString& argument : QCoreApplication::arguments().mid(1)) {
    if (argument.startsWith(QLatin1String(AuthService::kCallbackScheme) + QLatin1Char(':'))) {
      account_.auth().handleCallback(argument);
    }
  }
  switch (instance_.claim("reopen")) {
    case SingleInstance::Claim::Handed:
      return EXIT_SUCCESS;  // the running instance opens its window
    case SingleInstance::Claim::Failed:
      // Two instances would write one notebook over each other.
      std::fprintf(stderr, "dravin: %s\n", qUtf8Printable(instance_.error()));
      qCCritical(lcApp, "single instance: %s", qUtf8Printable(instance_.error()));
      return EXIT_FAILURE;
    case SingleInstance::Claim::First:
      break;
  }
  QString error;
  std::unique_ptr<Store> store =
      Store::open(Store::defaultPath(),
                  Store::Services{defaults_, learnerLanguage_, language_, lemmaLanguages_, dictionary_, sync_,
                                  analytics_, &ReviewScheduler::recordRecapture},
                  &error);
  if (!store) {
    // The application never runs without its notebook.
    std::fprintf(stderr, "store: %s\n", qUtf8Printable(error));
    qCCritical(lcApp, "store: %s", qUtf8Printable(error));
    return EXIT_FAILURE;
  }
  // A notebook found damaged once the application runs ends it the same
  // way, with nothing written to the file.
  store->container().setOnDamaged([](const QString& why) {
    std::fprintf(stderr, "store: %s\n", qUtf8Printable(why));
    QCoreApplication::exit(EXIT_FAILURE);
  });
  streak_.seedStudyDaysIfNeeded(Calendar::current());
  running_ = std::make_unique<Running>(*this, std::move(store));
  running_->shell.start();
  // A notebook an earlier build wrote gets its one-time passes: they read
  // much of it, so they go in slices on the event loop, from the turn after
  // the launch has shown the window or the tray icon and started the first
  // practice-due refresh.
  QTimer::singleShot(0, running_->store.get(), [store = running_->store.get()] { store->startOneTimePasses(); });
  return QApplication::exec();
}

}  // namespace dravin
