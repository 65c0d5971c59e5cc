#pragma once

#include <chrono>
#include <memory>

#include "core/notebookstore/Store.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingMaker.h"
#include "core/reading/ReadingService.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

// What making and reading readings stands on: a learner of English with
// Korean meanings, a notebook on a real file (its clean-up after opening
// finished), the API double behind the reading service, and held sources
// beside the notebook. Header-only.
class ReadingNotebook {
 public:
  ReadingNotebook() {
    services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    reopen();
  }
  ~ReadingNotebook() {
    store.reset();
    services.network.clearConnectionCache();
  }
  // Opens the notebook's file again, as a quit and a new start do.
  void reopen() {
    store.reset();
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Dravin/Notebook.store")), &error);
    if (!store) qFatal("store: %s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
    if (!waitUntil([&] { return !store->handwritingCleanupRunning(); }, 10'000)) {
      qFatal("the notebook's clean-up did not finish within 10 s");
    }
  }
  ReadingMaker::Services makerServices() {
    return ReadingMaker::Services{service, *store, held, services.defaults, services.learnerLanguage};
  }

  TempDir dir;
  FakeLanguageRecogniser recogniser;
  Services services{std::nullopt, &recogniser};
  ApiServer api;
  ReadingService service{services.network, services.reachability, api.url(),
                         ReadingService::Limits{.sessionIdle = std::chrono::seconds(5),
                                                .resource = std::chrono::seconds(20)}};
  HeldSource held{dir.path(QStringLiteral("Dravin/ReadingSources"))};
  std::unique_ptr<Store> store;
};

}  // namespace dravin::test
