#pragma once

#include <QNetworkAccessManager>
#include <QString>

#include <memory>
#include <thread>

#include "app/shell/DueSource.h"
#include "app/shell/Notifications.h"
#include "app/shell/ReminderBubble.h"
#include "core/account/Account.h"
#include "app/card/CardController.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/CaptureToCard.h"
#include "app/widgets/Motion.h"
#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/api/DictionaryService.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "core/connectivity/Clock.h"
#include "core/connectivity/Connectivity.h"
#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebookstore/Store.h"
#include "core/learner/LevelUp.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/ReviewRules.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewStreak.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "core/sync/SyncRequester.h"
#include "core/translation/CardTranslation.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/activation/ActivationPolicy.h"
#include "platform/defaults/Defaults.h"
#include "platform/instance/SingleInstance.h"
#include "platform/session/TerminationRequests.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/keychain/SecretServiceKeychainItem.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/loginitem/xdg/XdgAutostart.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"
#include "platform/network/SystemNetworkReachability.h"
#include "platform/session/CaptureBackEnd.h"
#include "platform/session/DesktopSession.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "platform/updates/ReleasesPageUpdater.h"
#include "platform/speech/qt/QtSpeechEngine.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "platform/logging/LoopWatch.h"
#include "platform/windowfocus/x11/X11WindowFocus.h"

namespace dravin {

class AppDelegate;
class CardPresenter;
class DebugLaunch;
class MenuPanelModel;
class MenuPopup;
class ShellRoutes;
class DeveloperHooks;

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

  // Becomes the one instance of the user (or hands "reopen" to the one
  // running and returns 0), opens the notebook, runs the shell's launch and
  // the event loop until the learner quits. A notebook that cannot be
  // opened ends the process at once with "store: " and the reason on
  // standard error.
  int run();

  // The shell, once run() made it.
  AppDelegate* shell() const { return shell_.get(); }

 private:
  // Hands a one-press shortcut to the desktop where it watches the keys
  // for us (Wayland), and takes it back for Ctrl+C twice.
  void bindShortcut(const Shortcut& shortcut);
  // The card and the road from a capture to it, over the opened notebook.
  void startCardRoad();
  // The settings window's consent to the desktop's keybinding, where there is one.
  std::optional<SettingsWindow::DesktopShortcut> desktopShortcut();

  // Platform layers.
  SingleInstance instance_;
  TerminationRequests termination_;
  // The event loop's holds, logged when its debug output is asked for.
  LoopWatch loopWatch_;
  Defaults defaults_;
  QNetworkAccessManager network_;
  SystemNetworkReachability reachability_;
  SecretService secretService_;
  SecretServiceKeychainItem tokenItem_;
  SpellingDictionaries spellingDictionaries_;  // read by the recogniser and the tagger
  WordNetLemmas wordNet_;
  ApertiumAnalysers lemmaAnalysers_;  // Spanish and French lemmas, each started on its first word
  Cld2LanguageRecogniser languageRecogniser_;
  HunspellLemmaTagger lemmaTagger_;
  SentKeys sentKeys_;
  // The session's capture road: its key monitor, clipboard and desktop shortcut.
  CaptureBackEnd capture_;
  AtspiAccessibility accessibility_;
  PocketSphinxRecognition speechRecognition_;
  GuiApplicationState applicationState_;
  DesktopActivationPolicy activation_;
  XdgAutostart loginItem_;
  ReleasesPageUpdater updater_;
  ApertiumEngine translationEngine_;
  X11WindowFocus windowFocus_;
  QtSpeechEngine speech_;

  // Core services.
  AccountToken accountToken_;
  Analytics analytics_;
  NoSync sync_;
  LearnerLanguage learnerLanguage_;
  Language language_;
  LemmaLanguages lemmaLanguages_;
  Speaker speaker_;
  APIAddresses apiServer_;  // the configuration's, read once at the start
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
  Account account_;
  Notifications notifications_;
  // The practice-due signal and the reminder of the practice screens.
  std::unique_ptr<PracticeDue> review_;  // over the signal, made by run()
  NoReminder bubble_;
  std::unique_ptr<DeveloperHooks> developerHooks_;
  // The developer launch switches, from the defaults and the command line.
  DeveloperSwitches switches_;

  // The road of a captured word: reading the selection and the word card
  // (made by run() over the store; the shell's key trigger hands it each capture).
  std::unique_ptr<CardController> cards_;
  std::unique_ptr<CaptureToCard> captureToCard_;

  // The shell: tray, windows, launch sequence.
  std::unique_ptr<AppDelegate> shell_;
  // The tray panel and the developer launch switches, over the shell's routes.
  std::unique_ptr<ShellRoutes> routes_;
  std::unique_ptr<MenuPanelModel> panelModel_;
  std::unique_ptr<MenuPopup> panelPopup_;
  std::unique_ptr<DebugLaunch> debugLaunch_;
  // Loads the language detection's dictionaries beside the GUI thread at
  // the start; joined before anything it uses goes.
  std::thread languageWarmUp_;
  // Set when the notebook's check after opening failed.
  bool storeDamaged_ = false;
};

}  // namespace dravin
