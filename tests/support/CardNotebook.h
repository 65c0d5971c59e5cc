#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/language/LearnerLanguage.h"
#include "core/notebookstore/Store.h"
#include "core/reading/ReadingService.h"
#include "core/translation/CardTranslation.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "platform/translation/fake/FakeTranslationEngine.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

// What a word card stands on in tests: the test services over a recogniser
// told each text's language, a notebook store on a fresh file, an English
// learner with Korean meanings, the API double behind the reading service
// and a fake translation engine.
class CardNotebook {
 public:
  CardNotebook() {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Dravin/Notebook.store")), &error);
    EXPECT_TRUE(store) << error.toStdString();
    if (!store) return;
    store->setDefinesNewWords(false);
    EXPECT_TRUE(waitUntil([&] { return !store->oneTimePassesRunning(); }));
    reading = std::make_unique<ReadingService>(
        services.network, services.reachability, api.url(),
        ReadingService::Limits{.askIdle = std::chrono::milliseconds(300), .ask = std::chrono::milliseconds(600)});
    translation = std::make_unique<CardTranslation>(engine, *store, services.learnerLanguage, services.language);
  }
  ~CardNotebook() {
    translation.reset();
    reading.reset();
    store.reset();
  }

  // A text of one to three words in the learning or the meaning language.
  void says(const QString& text, const QString& language) {
    recogniser.answerConstrained(text, {language, 0.95});
  }
  // A longer text in any language.
  void saysOpenly(const QString& text, const QString& language) { recogniser.answerOpen(text, {language, 0.99}); }

  const Language& language() const { return services.language; }

  TempDir dir;
  FakeLanguageRecogniser recogniser;
  Services services{std::nullopt, &recogniser};
  Defaults& defaults = services.defaults;
  FakeNetworkReachability& reachability = services.reachability;
  ApiServer api;
  FakeTranslationEngine engine;
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingService> reading;
  std::unique_ptr<CardTranslation> translation;
};

}  // namespace dravin::test
