#include "app/DravinApp.h"

#include <QApplication>
#include <QSystemTrayIcon>

#include <QCursor>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

#include "app/shell/AppDelegate.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "app/shell/PlainReading.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/DebugLaunch.h"
#include "app/shell/ShellRoutes.h"
#include "app/traypanel/MenuPanelModel.h"
#include "app/traypanel/MenuPanelView.h"
#include "app/traypanel/MenuPopup.h"
#include "core/capture/Shortcut.h"
#include "core/review/ReviewScheduler.h"
#include "core/time/Calendar.h"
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
      // A quit asked for while a large file loads is taken at once.
      defaults_(Defaults::defaultFilePath(), nullptr, [this] { return !termination_.pending(); }),
      tokenItem_(secretService_, QString::fromLatin1(AccountToken::kAccount)),
      languageRecogniser_(spellingDictionaries_),
      lemmaTagger_(spellingDictionaries_, wordNet_, lemmaAnalysers_),
      capture_(captureRoad(SessionEnvironment::current()), sentKeys_, QCoreApplication::applicationFilePath()),
      accessibility_(capture_.road() == CaptureRoad::X11 ? AtspiAccessibility::Windows::X11
                                                         : AtspiAccessibility::Windows::Wayland),
      loginItem_(XdgAutostart::defaultFolder(), QCoreApplication::applicationFilePath()),
      updater_(QUrl(AppConfig::releasesURL())),
      accountToken_(tokenItem_),
      analytics_(defaults_, accountToken_, network_),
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
      account_(defaults_, sync_, AppConfig::hasBackend()),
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

  // The first of the account's creation steps: analytics starts before
  // anything can hand it a signed-in user.
  analytics_.bootstrap();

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
  // Asked to quit while the defaults loaded: nothing was started or written.
  if (defaults_.loadStopped()) return EXIT_SUCCESS;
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
  // The notebook's check after opening found it damaged: the application
  // ends as when it cannot be opened, and nothing was written to it.
  QObject::connect(store_.get(), &Store::damaged, qApp, [this](const QString& message) {
    std::fprintf(stderr, "store: %s\n", qUtf8Printable(message));
    qCCritical(lcApp, "store: %s", qUtf8Printable(message));
    storeDamaged_ = true;
    QCoreApplication::exit(EXIT_FAILURE);
  });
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
  });
  QObject::connect(&instance_, &SingleInstance::received, shell_.get(), [this](const QByteArray& message) {
    if (message == "reopen") shell_->handleReopen();
  });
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
      [this] { return std::unique_ptr<QWidget>(new SettingsWindow(keyTriggerState_, defaults_, analytics_)); },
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
  if (storeDamaged_) return EXIT_FAILURE;
  const int status = QApplication::exec();
  return storeDamaged_ ? EXIT_FAILURE : status;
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
