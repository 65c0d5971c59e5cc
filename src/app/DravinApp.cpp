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
      speaker_(speech_, language_),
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
  // The capture road and the windows first: they hold on to the services below.
  keyTrigger_.reset();
  captureRoad_.reset();
  cards_.reset();
  startWindow_.reset();
  cardTranslation_.reset();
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

  startWindow_ = std::make_unique<StartWindow>();
  // No tray yet: the window is the only way to see and end the process, so
  // closing it quits.
  QObject::connect(startWindow_.get(), &StartWindow::closed, qApp, &QApplication::quit);
  startWindow_->show();
  startCaptureRoad();
  return QApplication::exec();
}

void DravinApp::bringMainWindowForward() {
  // The start window stands in for the main window until there is one.
  if (!startWindow_) return;
  startWindow_->show();
  startWindow_->raise();
  startWindow_->activateWindow();
}

void DravinApp::startCaptureRoad() {
  cards_ = std::make_unique<CardController>(
      CardController::Services{*store_, language_, reading_, *cardTranslation_, analytics_, connectivity_, siteIcons_,
                               speaker_, windowFocus_},
      [this](const std::optional<Saved>&) { bringMainWindowForward(); },
      [this](const QUrl&) { bringMainWindowForward(); });
  captureRoad_ = std::make_unique<CaptureRoad>(
      sourceReader_,
      CaptureRoad::Actions{
          // Without an account (no backend is configured) nobody signs in.
          .needsSignIn = [] { return false; },
          .openMainWindow = [this] { bringMainWindowForward(); },
          .showCard = [this](const Selection& selection) { cards_->show(selection); },
      });
  keyTrigger_ = std::make_unique<KeyTrigger>(keyMonitor_, accessibility_, keyTriggerState_,
                                             [this](const KeyTrigger::Fire& fire) {
                                               captureRoad_->lookUpSelection(fire.copied, fire.pairStart);
                                             });
  keyTrigger_->start([this] { sourceReader_.prepareBrowsers(); });
}

}  // namespace dravin
