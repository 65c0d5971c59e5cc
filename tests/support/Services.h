#pragma once

#include <QNetworkAccessManager>
#include <QString>

#include <memory>

#include "core/account/Account.h"
#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/api/DictionaryService.h"
#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebookstore/Store.h"
#include "core/review/ReviewScheduler.h"
#include "core/review/ReviewStreak.h"
#include "core/sync/AccountSettings.h"
#include "platform/browser/fake/FakeBrowser.h"
#include "platform/defaults/Defaults.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/store/fake/FailingSaves.h"
#include "support/LanguageParts.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingSync.h"

namespace dravin::test {

// The core services a test needs, made and wired as the application makes
// them, over parts a test can see and steer: defaults in memory, the token
// in a memory secret item, a network manager of its own, a reachability the
// test sets, analytics events recorded instead of sent, sync requests counted,
// saves failed on demand, and the system's language recogniser and lemma
// tagger over one set of spelling dictionaries and WordNet's lemmas (or a
// recogniser the test steers). The dictionary service asks the server the
// test names, else the configured one as the application reads it.
class Services {
 public:
  explicit Services(std::optional<QUrl> dictionaryURL = std::nullopt, const LanguageRecogniser* steered = nullptr)
      : language(learnerLanguage, steered ? *steered : languageParts.recogniser),
        dictionary(network, reachability, dictionaryURL ? APIAddresses(*dictionaryURL) : APIAddresses::configured()) {}

  // The store's collaborators, as the application hands them over; events
  // go to `events` unless another analytics is named.
  Store::Services storeServices() { return storeServices(analytics); }
  Store::Services storeServices(Analytics& to) {
    return Store::Services{defaults, learnerLanguage, language, lemmaLanguages, dictionary, sync, to,
                           &ReviewScheduler::recordRecapture};
  }
  // What an Account is made of, as the application hands it over, with sync
  // requests going to `to` (the recorded ones unless another is named).
  Account::Parts accountParts() { return accountParts(sync); }
  Account::Parts accountParts(SyncRequester& to) {
    return Account::Parts{defaults, analytics, accountToken, browser, to, accountSettings};
  }
  // Opens the notebook at `path` with these services and `saveFaults`.
  // Returns once the file's check after opening has ended (the
  // application's saves wait for it), so that what a test saves is written.
  std::unique_ptr<Store> openStore(const QString& path, QString* error) {
    auto store = Store::open(path, storeServices(), error, &saveFaults);
    if (store) store->container().checkOutcome(60000);
    return store;
  }

  Defaults defaults;
  MemorySecretItem tokenItem{QString::fromLatin1(AccountToken::kAccount)};
  AccountToken accountToken{tokenItem};
  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  RecordingAnalytics events;
  Analytics analytics{defaults, accountToken, network, Analytics::Options{.folder = {}, .adjust = {}, .sink = &events}};
  RecordingSync sync;
  LanguageParts languageParts;
  LearnerLanguage learnerLanguage{defaults};
  Language language;
  LemmaLanguages lemmaLanguages{languageParts.lemmaTagger};
  DictionaryService dictionary;
  ReviewStreak streak{defaults};
  store::FailingSaves saveFaults;
  FakeBrowser browser;
  AccountSettings accountSettings{defaults};
};

}  // namespace dravin::test
