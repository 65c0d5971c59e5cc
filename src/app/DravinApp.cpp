#include "app/DravinApp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "app/shell/StartWindow.h"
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
  return QApplication::exec();
}

}  // namespace dravin
