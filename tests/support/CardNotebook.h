#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Store.h"
#include "core/reading/ReadingService.h"
#include "core/translation/CardTranslation.h"
#include "platform/defaults/Defaults.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/network/Network.h"
#include "platform/translation/fake/FakeTranslationEngine.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/TempDir.h"

namespace dravin::test {

// What a word card stands on in tests: a notebook store on a fresh file, an
// English learner with Korean meanings, a recogniser told each text's
// language, the API double behind the reading service and a fake
// translation engine.
class CardNotebook {
 public:
  CardNotebook() {
    Defaults::setShared(&defaults);
    LanguageRecogniser::setShared(&recogniser);
    NetworkReachability::setShared(&reachability);
    defaults.setText(LearnerLanguage::kCaptureKey, QStringLiteral("en-US"));
    defaults.setText(LearnerLanguage::kDefinitionKey, QStringLiteral("ko"));
    QString error;
    store = Store::open(dir.path(QStringLiteral("Dravin/Notebook.store")), defaults, &error);
    EXPECT_TRUE(store) << error.toStdString();
    if (!store) return;
    store->setDefinesNewWords(false);
    EXPECT_TRUE(waitUntil([&] { return !store->handwritingCleanupRunning(); }));
    reading = std::make_unique<ReadingService>(api.url(), Network::manager(), std::chrono::milliseconds(300),
                                               std::chrono::milliseconds(600));
    translation = std::make_unique<CardTranslation>(engine, *store);
  }
  ~CardNotebook() {
    translation.reset();
    reading.reset();
    store.reset();
    Network::manager().clearConnectionCache();
    NetworkReachability::setShared(nullptr);
    LanguageRecogniser::setShared(nullptr);
    Defaults::setShared(nullptr);
  }

  // A text of one to three words in the learning or the meaning language.
  void says(const QString& text, const QString& language) {
    recogniser.answerConstrained(text, {language, 0.95});
  }
  // A longer text in any language.
  void saysOpenly(const QString& text, const QString& language) { recogniser.answerOpen(text, {language, 0.99}); }

  TempDir dir;
  Defaults defaults;
  FakeLanguageRecogniser recogniser;
  FakeNetworkReachability reachability;
  ApiServer api;
  FakeTranslationEngine engine;
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingService> reading;
  std::unique_ptr<CardTranslation> translation;
};

}  // namespace dravin::test
