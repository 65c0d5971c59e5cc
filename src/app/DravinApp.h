#pragma once

#include <QColor>
#include <QNetworkAccessManager>

#include <memory>

#include "app/library/CoverImages.h"
#include "app/widgets/Motion.h"
#include "core/account/Account.h"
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
#include "core/practice/ApplicationState.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewStreak.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "core/persona/PersonaStoryClient.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/persona/PersonaStoryWriter.h"
#include "core/sync/AccountSettings.h"
#include "core/sync/SyncProgress.h"
#include "core/sync/SyncRequester.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/accessibilitysettings/desktop/DesktopAccessibilitySettings.h"
#include "platform/browser/desktop/DesktopBrowser.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/documents/LocalDocumentReader.h"
#include "platform/instance/SingleInstance.h"
#include "platform/secrets/SecretServiceItem.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/language/ApertiumAnalyser.h"
#include "platform/language/Cld2LanguageRecogniser.h"
#include "platform/language/HunspellLemmaTagger.h"
#include "platform/desktopnotify/freedesktop/FreedesktopNotifier.h"
#include "platform/colorscheme/portal/PortalColorScheme.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"
#include "platform/logging/LoopWatch.h"
#include "platform/autostart/xdg/XdgAutostart.h"
#include "platform/network/SystemNetworkReachability.h"
#include "platform/session/CaptureBackEnd.h"
#include "platform/session/TerminationRequests.h"
#include "platform/speech/PocketSphinxRecognition.h"
#include "platform/speech/qt/QtSpeechEngine.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "platform/updates/ReleasesPageUpdater.h"
#include "platform/urlscheme/xdg/XdgSchemeHandler.h"
#include "platform/windowfocus/x11/X11WindowFocus.h"

namespace dravin {

class Shortcut;

// The composition root: the one owner of every platform layer, core
// service and window of the process, and the only place that picks a
// Linux implementation. Its members are the services, declared in the
// order they are made, each handed the ones before it that it uses;
// `Running` (DravinApp.cpp) is what is made over the opened notebook, the
// windows and the shell last. Both are destroyed in reverse, all before the
// QApplication that main() made ends. A new service goes where what it
// uses is already made.
class DravinApp {
 public:
  // How a later start hands a sign-in callback to the running instance:
  // this, then the address, as one message.
  static constexpr const char* kCallbackMessage = "open ";

  DravinApp();
  ~DravinApp();
  DravinApp(const DravinApp&) = delete;
  DravinApp& operator=(const DravinApp&) = delete;

  // Becomes the one instance of the user (or hands "reopen" to the one
  // running and returns 0), opens the notebook, makes what runs over it,
  // starts the shell and runs the event loop until the learner quits. A
  // notebook that cannot be opened ends the process at once with "store: "
  // and the reason on standard error.
  int run();

 private:
  struct Running;

  // Hands a one-press shortcut to the desktop where it watches the keys
  // for us (Wayland), and takes it back for Ctrl+C twice.
  void bindShortcut(const Shortcut& shortcut);

  // Platform layers.
  SingleInstance instance_;
  TerminationRequests termination_;
  // The event loop's holds, logged when its debug output is asked for.
  LoopWatch loopWatch_;
  Defaults defaults_;
  QNetworkAccessManager network_;
  SystemNetworkReachability reachability_;
  SecretService secretService_;
  SecretServiceItem tokenItem_;
  SecretServiceItem sessionItem_;  // the backend's session
  DesktopBrowser browser_;
  // The browser's way back after sign-in: "dravin-mac:" addresses come to us.
  XdgSchemeHandler schemeHandler_;
  DesktopAccessibilitySettings accessibilitySettings_;
  SpellingDictionaries spellingDictionaries_;  // read by the recogniser and the tagger
  WordNetLemmas wordNet_;
  ApertiumAnalysers lemmaAnalysers_;  // Spanish and French lemmas, each started on its first word
  Cld2LanguageRecogniser languageRecogniser_;
  HunspellLemmaTagger lemmaTagger_;
  SentKeys sentKeys_;
  // The session's capture road: its key monitor, clipboard and desktop shortcut.
  CaptureBackEnd capture_;
  // The one thread of the process's AT-SPI calls, and accessibility over it.
  AccessibilityBus accessibilityBus_;
  AtspiAccessibility accessibility_;
  PocketSphinxRecognition speechRecognition_;
  GuiApplicationState applicationState_;
  XdgAutostart autostart_;
  FreedesktopNotifier desktopNotifier_;
  // The desktop's colour scheme, and its palette's window text as the
  // desktop gave it (read before our own light palette replaces it): the
  // tray draws its glyph in the ink the panel expects.
  PortalColorScheme colorScheme_;
  QColor desktopText_;
  ReleasesPageUpdater updater_;
  ApertiumEngine translationEngine_;
  X11WindowFocus windowFocus_;
  QtSpeechEngine speech_;
  LocalDocumentReader documents_;  // the text of chosen PDF, EPUB and text files
  // The developer launch switches, from the defaults and the command line.
  DeveloperSwitches switches_;

  // Core services.
  AccountToken accountToken_;
  Analytics analytics_;
  NoSync sync_;
  SyncProgress syncProgress_;
  AccountSettings accountSettings_;
  LearnerLanguage learnerLanguage_;
  Language language_;
  LemmaLanguages lemmaLanguages_;
  Speaker speaker_;
  APIAddresses apiServer_;  // the configuration's, read once at the start
  DictionaryService dictionary_;
  ReadingService reading_;
  HeldSource heldSources_;  // the whole text of long sources, for their later parts
  ReviewStreak streak_;
  // The persona story: its store in the defaults, the API server's call,
  // and the writing of a new chapter when one is due.
  PersonaStoryStore personaStories_;
  PersonaStoryClient personaClient_;
  PersonaStoryWriter personaWriter_;
  SiteIcon siteIcons_;
  CoverImages covers_;  // the pictures of reading covers, kept while the application runs
  KeyTriggerState keyTriggerState_;
  SourceReader sourceReader_;
  TimerClock clock_;
  Connectivity connectivity_;
  Account account_;

  // The look.
  Motion motion_;

  // Made by run() over the opened notebook.
  std::unique_ptr<Running> running_;
};

}  // namespace dravin
