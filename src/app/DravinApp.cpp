#include "app/DravinApp.h"

#include <QDesktopServices>

#include <QApplication>
#include <QSystemTrayIcon>

#include <QCursor>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "app/account/AccountSection.h"
#include "app/account/AccountSectionModel.h"
#include "app/account/FirstLanguageModel.h"
#include "app/account/FirstLanguagePage.h"
#include "app/account/PermissionPage.h"
#include "app/account/SignInButtonModel.h"
#include "app/account/SignInWall.h"
#include "app/shell/AppDelegate.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "app/shell/PlainReading.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/DebugLaunch.h"
#include "app/shell/ShellRoutes.h"
#include "app/traypanel/MenuPanelModel.h"
#include "app/traypanel/MenuPanelView.h"
#include "app/traypanel/MenuPopup.h"
#include "core/capture/DesktopCapture.h"
#include "core/capture/Shortcut.h"
#include "core/review/ReviewScheduler.h"
#include "core/time/Calendar.h"
#include "app/library/Library.h"
#include "platform/config/AppConfig.h"
#include "platform/keymonitor/ShortcutBinding.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

// A shortcut as the desktop's key layers take it.
BoundKey boundKey(const Shortcut& shortcut) {
  return BoundKey{shortcut.keyCode, static_cast<quint32>(shortcut.modifiers), shortcut.display};
}

}  // namespace

DravinApp::DravinApp()
    : instance_(SingleInstance::defaultFolder()),
      defaults_(Defaults::defaultFilePath()),
      tokenItem_(secretService_, QString::fromLatin1(AccountToken::kAccount)),
      sessionItem_(secretService_, QString::fromLatin1(SessionStore::kAccount)),
      schemeHandler_(XdgSchemeHandler::defaultFolder(), QCoreApplication::applicationFilePath(),
                     QString::fromLatin1(AuthService::kCallbackScheme)),
      languageRecogniser_(spellingDictionaries_),
      lemmaTagger_(spellingDictionaries_, wordNet_, lemmaAnalysers_),
      capture_(captureRoad(SessionEnvironment::current()), sentKeys_, QCoreApplication::applicationFilePath()),
      accessibility_(capture_.road() == CaptureRoad::X11 ? AtspiAccessibility::Windows::X11
                                                         : AtspiAccessibility::Windows::Wayland),
      loginItem_(XdgAutostart::defaultFolder(), QCoreApplication::applicationFilePath()),
      updater_(QUrl(AppConfig::releasesURL())),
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
      streak_(defaults_),
      siteIcons_(SiteIcon::defaultFolder(), network_),
      keyTriggerState_(accessibility_.isBusEnabled(), Shortcut::current(defaults_)),
      sourceReader_(accessibility_, capture_.clipboard()),
      connectivity_(reachability_, clock_),
      motion_(defaults_),
      account_(Account::Parts{defaults_, analytics_, accountToken_, browser_, sync_, accountSettings_},
               AuthService::makeClient(network_, reachability_, sessionItem_)),
      developerHooks_(std::make_unique<NoDeveloperHooks>()),
      switches_(defaults_, QCoreApplication::arguments()) {
  // Nothing above reads the application's name: the files it finds are in
  // the desktop's shared folders under "Dravin".
  QApplication::setApplicationName(QStringLiteral("Dravin"));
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

void DravinApp::bindShortcut(const Shortcut& shortcut) {
  ShortcutBinding* binding = capture_.binding();
  if (binding == nullptr) return;
  if (shortcut == Shortcut::standard()) {
    binding->unbind();
    return;
  }
  binding->bind(boundKey(shortcut));
}

DravinApp::~DravinApp() {
  if (languageWarmUp_.joinable()) languageWarmUp_.join();
  // The panel and the launch switches, the shell, then the card's road:
  // they hold on to the services below.
  debugLaunch_.reset();
  panelPopup_.reset();
  panelModel_.reset();
  routes_.reset();
  shell_.reset();
  captureToCard_.reset();
  cards_.reset();
  review_.reset();
  reviewSignal_.reset();
  levelUp_.reset();
  practiceQueue_.reset();
  reviewRules_.reset();
  cardTranslation_.reset();
  store_.reset();
}

int DravinApp::run() {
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
      // Better two instances than none.
      qCWarning(lcApp, "single instance: %s", qUtf8Printable(instance_.error()));
      break;
    case SingleInstance::Claim::First:
      break;
  }
  QString error;
  store_ = Store::open(Store::defaultPath(),
                       Store::Services{defaults_, learnerLanguage_, language_, lemmaLanguages_, dictionary_, sync_,
                                       analytics_, &ReviewScheduler::recordRecapture},
                       &error);
  if (!store_) {
    // The application never runs without its notebook.
    std::fprintf(stderr, "store: %s\n", qUtf8Printable(error));
    qCCritical(lcApp, "store: %s", qUtf8Printable(error));
    return EXIT_FAILURE;
  }
  streak_.seedStudyDaysIfNeeded(Calendar::current());
  cardTranslation_ = std::make_unique<CardTranslation>(translationEngine_, *store_, learnerLanguage_, language_);

  store::Context& context = store_->context();
  reviewRules_ = std::make_unique<ReviewRules>(context, defaults_, streak_, analytics_);
  practiceQueue_ = std::make_unique<PracticeQueue>(context, defaults_, learnerLanguage_, speechRecognition_,
                                                   [] { return QDateTime::currentDateTime(); });
  levelUp_ = std::make_unique<LevelUp>(context, defaults_, analytics_);
  reviewSignal_ = std::make_unique<ReviewSignal>(context, *practiceQueue_, *reviewRules_);
  // Whether practice is due follows the records the queue reads: once after
  // a burst of saves.
  QObject::connect(store_.get(), &Store::changed, reviewSignal_.get(), [signal = reviewSignal_.get()](const QStringList& types) {
    static const QStringList practised{"Word", "Capture", "StoredReading", "StoredReflection", "ReviewTrack", "StoredAsk"};
    for (const QString& type : types) {
      if (practised.contains(type)) return signal->scheduleRefresh();
    }
  });
  reviewSignal_->refresh();

  review_ = std::make_unique<PracticeDue>(*reviewSignal_);

  startCardRoad();
  // The first capture's language detection would load the spelling
  // dictionaries of the learner's languages on the GUI thread, holding it
  // for a good part of a second: they are loaded now, beside it (they are
  // safe to share between threads).
  languageWarmUp_ = std::thread([this, languages = QStringList{language_.learningCode(), language_.meaningCode()}] {
    for (const QString& code : languages) {
      if (const auto dictionary = spellingDictionaries_.forLanguage(code)) dictionary->ready();
    }
    languageRecogniser_.dominantLanguage(QStringLiteral("word"));
  });

  shell_ = std::make_unique<AppDelegate>(AppDelegate::Parts{
      .defaults = defaults_,
      .analytics = analytics_,
      .account = account_,
      .updater = updater_,
      .loginItem = loginItem_,
      .activation = activation_,
      .review = *review_,
      .bubble = bubble_,
      .developerHooks = *developerHooks_,
      .switches = switches_,
      .keyMonitor = capture_.keyMonitor(),
      .accessibility = accessibility_,
      .clipboard = capture_.clipboard(),
      .trust = keyTriggerState_,
      .sourceReader = sourceReader_,
      .store = *store_,
      .notifications = notifications_,
      .cards = cards_.get(),
      .readers =
          [this](const store::Ref<StoredReading>& reading, std::function<void(const std::optional<Saved>&)>) {
            return std::make_unique<PlainReading>(reading, defaults_);
          },
      .capture = [this](const KeyTrigger::Fire& fire) { captureToCard_->lookUpSelection(fire.copied, fire.pairStart); },
      .trayAvailable = QSystemTrayIcon::isSystemTrayAvailable(),
      .desktopShortcut = desktopShortcut(),
      .accountSection = [this] { return makeAccountSection(); },
      .gatePages = gatePages(),
      .library =
          [this](Router& router, QWidget* parent) {
            return new Library(
                LibraryParts{
                    .store = *store_,
                    .trust = keyTriggerState_,
                    .sites = siteIcons_,
                    .speaker = speaker_,
                    .defaults = defaults_,
                    .open = [](const QUrl& url) { QDesktopServices::openUrl(url); },
                    .now = [] { return QDateTime::currentDateTime(); },
                    .calendar = Calendar::current(),
                },
                router, parent);
          },
  });
  QObject::connect(&instance_, &SingleInstance::received, shell_.get(), [this](const QByteArray& message) {
    if (message == "reopen") {
      shell_->handleReopen();
    } else if (message.startsWith(kCallbackMessage)) {
      // The browser came back: signed in, the learner is brought back here.
      if (account_.auth().handleCallback(QString::fromUtf8(message.mid(qstrlen(kCallbackMessage))))) {
        shell_->handleReopen();
      }
    }
  });
  // Sign-in comes back through the desktop's handler of our scheme.
  if (account_.auth().client() != nullptr) schemeHandler_.install();
  shell_->willFinishLaunching();
  shell_->didFinishLaunching();

  // The tray panel and the developer switches, over the shell's routes; a
  // tray click opens the panel at the icon, or at the pointer.
  routes_ = std::make_unique<ShellRoutes>(*shell_, *cards_);
  panelModel_ = std::make_unique<MenuPanelModel>(*store_, keyTriggerState_, capture_.clipboard(), *routes_,
                                                 [] { return QDateTime::currentDateTime(); }, Calendar::current());
  const auto siteIcon = [this](const QUrl& url) { return siteIcons_.icon(url); };
  panelPopup_ = std::make_unique<MenuPopup>(*panelModel_, siteIcon);
  // Named for screen readers and the desktop's window lists.
  panelPopup_->setWindowTitle(QStringLiteral("Dravin panel"));
  // A site's icon that arrives is drawn in the groups' headings.
  QObject::connect(&siteIcons_, &SiteIcon::arrivalsChanged, panelModel_.get(), &MenuPanelModel::refresh);
  debugLaunch_ = std::make_unique<DebugLaunch>(DebugLaunch::Parts{
      switches_, *routes_, *store_, accessibility_, sourceReader_,
      [this] {
        return std::unique_ptr<QWidget>(new SettingsWindow(
            SettingsWindow::Parts{keyTriggerState_, defaults_, analytics_, loginItem_, makeAccountSection()}));
      },
      [this, siteIcon] {
        auto window = std::make_unique<QWidget>();
        // The panel's own width, and as tall as its content as that changes.
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(new MenuPanelView(*panelModel_, siteIcon, window.get()));
        layout->addSpacerItem(new QSpacerItem(MenuPanelView::kWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
        panelModel_->shown();
        return window;
      },
      [](const QString& line) {
        std::printf("%s\n", qUtf8Printable(line));
        std::fflush(stdout);
      },
      [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); },
      [](int status) { QCoreApplication::exit(status); }});
  shell_->setPanelOpener([this](std::optional<QRect> icon) { panelPopup_->toggle(icon, QCursor::pos()); });
  panelModel_->setNeedsSignIn(account_.needsSignIn());
  debugLaunch_->debugLookup();
  return QApplication::exec();
}

QWidget* DravinApp::makeAccountSection() {
  auto* model = new AccountSectionModel(account_, syncProgress_);
  auto* signIn = new SignInButtonModel(account_, analytics_, QString::fromLatin1(SignInButtonModel::kSettings));
  auto* section = new AccountSection(*model, *signIn);
  model->setParent(section);
  signIn->setParent(section);
  return section;
}

LibraryView::GatePages DravinApp::gatePages() {
  DesktopCapture desktop;
  desktop.doubleCopy = capture_.road() != CaptureRoad::WaylandGnome;
  desktop.desktopSetting = capture_.keybinding() != nullptr;
  return LibraryView::GatePages{
      .signIn =
          [this](QWidget* parent) {
            auto* button = new SignInButtonModel(account_, analytics_, QString::fromLatin1(SignInButtonModel::kWall));
            auto* wall = new SignInWall(*button, analytics_, SignInWall::hasLocalRecord(store_->context()), parent);
            button->setParent(wall);
            return wall;
          },
      .language =
          [this](QWidget* parent) {
            auto* model = new FirstLanguageModel(account_, defaults_, analytics_);
            auto* page = new FirstLanguagePage(*model, parent);
            model->setParent(page);
            return page;
          },
      .accessibility =
          [this, desktop](QWidget* parent) {
            return new PermissionPage(
                desktop.permissionPage(keyTriggerState_.shortcut(), accessibilitySettings_.canOpenSettings()),
                accessibilitySettings_, analytics_, parent);
          },
  };
}

std::optional<SettingsWindow::DesktopShortcut> DravinApp::desktopShortcut() {
  CaptureKeybinding* keybinding = capture_.keybinding();
  if (keybinding == nullptr) return std::nullopt;
  return SettingsWindow::DesktopShortcut{
      .isAdded = [keybinding](const Shortcut& s) { return keybinding->isAdded(boundKey(s)); },
      .add = [keybinding](const Shortcut& s) { return keybinding->add(boundKey(s)); },
      .needed = [this] { return capture_.needsKeybinding(); },
  };
}

void DravinApp::startCardRoad() {
  cards_ = std::make_unique<CardController>(
      CardController::Services{*store_, language_, reading_, *cardTranslation_, analytics_, connectivity_, siteIcons_,
                               speaker_, windowFocus_},
      [this](const std::optional<Saved>& saved) { shell_->openLibrary(saved, false, false); },
      [this](const QUrl& url) { shell_->readPage(url); });
  captureToCard_ = std::make_unique<CaptureToCard>(
      sourceReader_, CaptureToCard::Actions{
                         .needsSignIn = [this] { return account_.needsSignIn(); },
                         .openMainWindow = [this] { shell_->openLibrary(std::nullopt, false, false); },
                         .showCard = [this](const Selection& selection) { cards_->show(selection); },
                     });
}

}  // namespace dravin
