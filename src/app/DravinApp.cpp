#include "app/DravinApp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/settings/SettingsWindow.h"
#include "app/shell/DebugLaunch.h"
#include "app/shell/StartRoutes.h"
#include "app/shell/StartWindow.h"
#include "app/traypanel/MenuPanelModel.h"
#include "app/traypanel/MenuPanelView.h"
#include "app/traypanel/MenuPopup.h"
#include "core/capture/Shortcut.h"
#include "core/review/ReviewScheduler.h"
#include "core/time/Calendar.h"
#include "platform/config/AppConfig.h"
#include "platform/logging/Log.h"

namespace dravin {

DravinApp::DravinApp()
    : defaults_(Defaults::defaultFilePath()),
      tokenItem_(secretService_, QString::fromLatin1(AccountToken::kAccount)),
      keyMonitor_(sentKeys_),
      clipboard_(sentKeys_),
      accountToken_(tokenItem_),
      analytics_(defaults_, accountToken_, network_),
      learnerLanguage_(defaults_),
      language_(learnerLanguage_, languageRecogniser_),
      lemmaLanguages_(lemmaTagger_),
      dictionary_(network_, reachability_, std::nullopt, DictionaryService::kSessionTimeout),
      reading_(network_, reachability_),
      streak_(defaults_),
      siteIcons_(SiteIcon::defaultFolder(), network_),
      keyTriggerState_(accessibility_.isBusEnabled(), Shortcut::current(defaults_)),
      sourceReader_(accessibility_, clipboard_),
      connectivity_(reachability_, clock_),
      motion_(defaults_) {
  // Nothing above reads the application's name: the files it finds are in
  // the desktop's shared folders under "Dravin".
  QApplication::setApplicationName(QStringLiteral("Dravin"));
  QApplication::setApplicationVersion(AppConfig::version());
  // The application lives on without a window (the tray, the card).
  QApplication::setQuitOnLastWindowClosed(false);
  // Replies are owned by whoever sent the request.
  network_.setAutoDeleteReplies(false);
}

DravinApp::~DravinApp() {
  // Windows first: they hold on to the services below.
  debugLaunch_.reset();
  switches_.reset();
  panelPopup_.reset();
  panelModel_.reset();
  routes_.reset();
  settingsWindow_.reset();
  startWindow_.reset();
  cardTranslation_.reset();
  reviewSignal_.reset();
  levelUp_.reset();
  practiceQueue_.reset();
  reviewRules_.reset();
  store_.reset();
}

int DravinApp::run() {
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
  practiceQueue_ = std::make_unique<PracticeQueue>(context, defaults_, learnerLanguage_, speech_,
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

  startWindow_ = std::make_unique<StartWindow>();
  // No tray yet: the window is the only way to see and end the process, so
  // closing it quits.
  QObject::connect(startWindow_.get(), &StartWindow::closed, qApp, &QApplication::quit);
  startWindow_->show();

  // The tray panel and the developer switches. The shell hands the panel
  // its router's routes and opens `panelPopup_` from the tray item
  // (`MenuPopup::open` with the icon's geometry, or none and the pointer).
  routes_ = std::make_unique<StartRoutes>(*startWindow_, [this]() -> SettingsWindow& {
    if (!settingsWindow_) settingsWindow_ = std::make_unique<SettingsWindow>(keyTriggerState_, defaults_, analytics_);
    return *settingsWindow_;
  });
  panelModel_ = std::make_unique<MenuPanelModel>(*store_, keyTriggerState_, clipboard_, *routes_,
                                                 [] { return QDateTime::currentDateTime(); }, Calendar::current());
  const auto siteIcon = [this](const QUrl& url) { return siteIcons_.icon(url); };
  panelPopup_ = std::make_unique<MenuPopup>(*panelModel_, siteIcon);
  // A site's icon that arrives is drawn in the groups' headings.
  QObject::connect(&siteIcons_, &SiteIcon::arrivalsChanged, panelModel_.get(), &MenuPanelModel::refresh);
  switches_ = std::make_unique<DeveloperSwitches>(defaults_, QCoreApplication::arguments());
  debugLaunch_ = std::make_unique<DebugLaunch>(DebugLaunch::Parts{
      *switches_, *routes_, *store_, accessibility_, sourceReader_,
      [this] { return std::unique_ptr<QWidget>(new SettingsWindow(keyTriggerState_, defaults_, analytics_)); },
      [this, siteIcon] {
        auto window = std::make_unique<QWidget>();
        auto* view = new MenuPanelView(*panelModel_, siteIcon, window.get());
        window->setFixedSize(view->sizeHint());
        QObject::connect(panelModel_.get(), &MenuPanelModel::activityChanged, window.get(),
                         [w = window.get(), view] { w->setFixedSize(view->sizeHint()); });
        panelModel_->shown();
        return window;
      },
      [](const QString& line) {
        std::printf("%s\n", qUtf8Printable(line));
        std::fflush(stdout);
      },
      [](const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); },
      [](int status) { QCoreApplication::exit(status); }});
  debugLaunch_->debugLookup();
  return QApplication::exec();
}

}  // namespace dravin
