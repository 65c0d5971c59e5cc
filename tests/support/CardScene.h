#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <memory>

#include "app/card/CardModel.h"
#include "app/card/CardView.h"
#include "core/connectivity/Clock.h"
#include "core/connectivity/Connectivity.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredAsk.h"
#include "core/reading/ReadingService.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "core/translation/CardTranslation.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "platform/speech/fake/FakeSpeechEngine.h"
#include "platform/translation/fake/FakeTranslationEngine.h"
#include "support/Services.h"

namespace dravin::test {

// Everything a word card's view stands on, header-only so that the view
// tests, tools/screens and the benchmark draw over the same parts: the test
// services over a recogniser told each text's language, a notebook on a
// fresh file, an English learner with Spanish meanings, a fake translation
// engine and voice, an online connectivity and a reading service with no
// server behind it (questions fail; resumed conversations come from the
// notebook).
class CardScene {
 public:
  CardScene() {
    services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("es"));
    QString error;
    store = services.openStore(dir.filePath(QStringLiteral("Dravin/Notebook.store")), &error);
    if (!store) qFatal("store: %s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
    const QDeadlineTimer cleanup(30000);
    while (store->oneTimePassesRunning()) {
      if (cleanup.hasExpired()) qFatal("the notebook's clean-up did not finish within 30 s");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    reading = std::make_unique<ReadingService>(
        services.network, services.reachability, QUrl(QStringLiteral("http://127.0.0.1:9")),
        ReadingService::Limits{.askIdle = std::chrono::milliseconds(300), .ask = std::chrono::milliseconds(600)});
    translation = std::make_unique<CardTranslation>(engine, *store, services.learnerLanguage, services.language);
  }

  // A text of one to three words in English (the learning language), or a
  // longer one.
  void english(const QString& text) {
    recogniser.answerConstrained(text, {QStringLiteral("en"), 0.95});
    recogniser.answerOpen(text, {QStringLiteral("en"), 0.99});
  }
  // The text's translation, cached as an earlier card would have left it.
  void translated(const QString& text, const QString& into) {
    english(text);
    store->recordLookup(text, std::nullopt);
    store->setTranslation(into, text, QStringLiteral("en"), QStringLiteral("es"));
  }
  // Questions go to the API server at `base` (before the first model).
  void answersFrom(const QUrl& base) {
    reading = std::make_unique<ReadingService>(
        services.network, services.reachability, base,
        ReadingService::Limits{.askIdle = std::chrono::milliseconds(5000), .ask = std::chrono::milliseconds(10000)});
  }
  // A kept conversation about a saved word, oldest turn first.
  void conversation(const QString& lemma, const QList<QPair<QString, QString>>& turns) {
    const QUuid id = QUuid::createUuid();
    QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (const auto& [question, answer] : turns) {
      store->context().insert(std::make_shared<StoredAsk>(id, std::nullopt, lemma, QStringLiteral("word"), lemma,
                                                          std::nullopt, question, answer, std::nullopt, QStringList(),
                                                          QStringLiteral("en"), QStringLiteral("es"), std::nullopt,
                                                          at));
      at = at.addSecs(30);
    }
    store->context().save();
  }

  std::unique_ptr<CardModel> model(const Selection& selection, QObject* parent = nullptr) {
    english(selection.text);
    return std::make_unique<CardModel>(
        selection, [this](const std::optional<Saved>& saved) { opened.push_back(saved); }, *store, services.language,
        *reading, *translation, parent);
  }
  CardView::Services viewServices() { return CardView::Services{*store, connectivity, sites, speaker}; }

  QTemporaryDir dir;
  FakeLanguageRecogniser recogniser;
  Services services{std::nullopt, &recogniser};
  FakeTranslationEngine engine;
  TimerClock clock;
  Connectivity connectivity{services.reachability, clock};
  SiteIcon sites{dir.filePath(QStringLiteral("Icons")), services.network};
  FakeSpeechEngine speech;
  Speaker speaker{speech, services.language};
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingService> reading;
  std::unique_ptr<CardTranslation> translation;
  // What the cards' "open library" action was given.
  std::vector<std::optional<Saved>> opened;
};

}  // namespace dravin::test
