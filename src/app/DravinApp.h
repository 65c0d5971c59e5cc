#pragma once

#include <QNetworkAccessManager>
#include <QString>

#include <memory>

#include "app/widgets/Motion.h"
#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/api/DictionaryService.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/connectivity/Clock.h"
#include "core/connectivity/Connectivity.h"
#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebook/Store.h"
#include "core/reading/ReadingService.h"
#include "core/learner/LevelUp.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewStreak.h"
#include "core/source/SiteIcon.h"
#include "core/sync/SyncRequester.h"
#include "core/translation/CardTranslation.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/keychain/SecretServiceKeychainItem.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/network/SystemNetworkReachability.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "platform/speech/PocketSphinxRecognition.h"

namespace dravin {

class DebugLaunch;
class MenuPanelModel;
class MenuPopup;
class SettingsWindow;
class StartRoutes;
class StartWindow;

// The composition root: the one owner of every platform layer and core
// service of the process. The members are made in the order they are
// declared, each handed the ones before it that it uses, and destroyed in
// reverse, all before the QApplication that main() made ends. Nothing else
// makes a service; features receive theirs from here through their
// constructors. New services go where their dependencies are already made;
// the application's windows come last.
class DravinApp {
 public:
  DravinApp();
  ~DravinApp();
  DravinApp(const DravinApp&) = delete;
  DravinApp& operator=(const DravinApp&) = delete;

  // Opens the notebook, shows the window and runs the event loop until the
  // learner quits. A notebook that cannot be opened ends the process at
  // once with "store: " and the reason on standard error.
  int run();

 private:
  // Platform layers.
  Defaults defaults_;
  QNetworkAccessManager network_;
  SystemNetworkReachability reachability_;
  SecretService secretService_;
  SecretServiceKeychainItem tokenItem_;
  Cld2LanguageRecogniser languageRecogniser_;
  HunspellLemmaTagger lemmaTagger_;
  SentKeys sentKeys_;
  X11KeyMonitor keyMonitor_;
  X11Clipboard clipboard_;
  AtspiAccessibility accessibility_;
  ApertiumEngine translationEngine_;
  PocketSphinxRecognition speech_;
  GuiApplicationState applicationState_;

  // Core services.
  AccountToken accountToken_;
  Analytics analytics_;
  NoSync sync_;
  LearnerLanguage learnerLanguage_;
  Language language_;
  LemmaLanguages lemmaLanguages_;
  DictionaryService dictionary_;
  ReadingService reading_;
  ReviewStreak streak_;
  std::unique_ptr<Store> store_;  // opened by run()
  SiteIcon siteIcons_;
  KeyTriggerState keyTriggerState_;
  SourceReader sourceReader_;
  TimerClock clock_;
  Connectivity connectivity_;
  std::unique_ptr<CardTranslation> cardTranslation_;  // over the store, made by run()

  // The look.
  Motion motion_;
  // Practice, over the opened notebook (made by run()).
  std::unique_ptr<ReviewRules> reviewRules_;
  std::unique_ptr<PracticeQueue> practiceQueue_;
  std::unique_ptr<LevelUp> levelUp_;
  std::unique_ptr<ReviewSignal> reviewSignal_;

  // Windows.
  std::unique_ptr<StartWindow> startWindow_;
  std::unique_ptr<SettingsWindow> settingsWindow_;  // made when first opened
  // The tray panel and the launch switches, over the routes the shell gives.
  std::unique_ptr<StartRoutes> routes_;
  std::unique_ptr<MenuPanelModel> panelModel_;
  std::unique_ptr<MenuPopup> panelPopup_;
  std::unique_ptr<DeveloperSwitches> switches_;
  std::unique_ptr<DebugLaunch> debugLaunch_;
};

}  // namespace dravin
