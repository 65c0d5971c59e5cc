#pragma once

// A learner's notebook of 20,000 words with 60,000 captures and 50,000
// lookups (40 of them today, on the page the cards read from), with the
// services a word card is made with: an English learner with Spanish
// meanings (a pair Debian's apertium-eng-spa translates).
#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

#include "app/card/CardModel.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "core/reading/ReadingService.h"
#include "core/source/Source.h"
#include "core/translation/CardTranslation.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "support/Services.h"

namespace dravin::cardbench {

inline constexpr int kWords = 20'000;
inline constexpr int kCapturesPerWord = 3;
inline constexpr int kLookups = 50'000;
inline constexpr int kLookupsToday = 40;  // on the page the card reads from

inline QString wordText(int i) {
  QString out = QStringLiteral("card");
  do {
    out += QChar(u'a' + i % 26);
    i /= 26;
  } while (i > 0);
  return out;
}

inline Source article() {
  Source source;
  source.app = QStringLiteral("Firefox");
  source.web = QUrl(QStringLiteral("https://news.example.org/story"));
  return source;
}

// The notebook, the services a card is made with, and an English learner
// with Spanish meanings (a pair Debian's apertium-eng-spa translates).
struct CardBench {
  QTemporaryDir dir;
  test::Services services;
  Defaults& defaults = services.defaults;
  std::unique_ptr<Store> store;
  std::unique_ptr<ReadingService> reading;
  std::unique_ptr<ApertiumEngine> engine;
  std::unique_ptr<CardTranslation> translation;

  CardBench() {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("es"));
    QString error;
    store = services.openStore(dir.filePath(QStringLiteral("Dravin/Notebook.store")), &error);
    if (!store) qFatal("%s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
    auto& ctx = store->context();
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-300);
    for (int i = 0; i < kWords; ++i) {
      auto word = ctx.insert(std::make_shared<Word>(wordText(i), longAgo.addSecs(i)));
      for (int k = 0; k < kCapturesPerWord; ++k) {
        auto capture = std::make_shared<Capture>();
        capture->rawText = wordText(i) + QString(k, QLatin1Char('s'));
        capture->capturedAt = longAgo.addSecs(i + k);
        word.edit()->captures.append(capture);
      }
    }
    for (int i = 0; i < kLookups; ++i) {
      auto lookup = ctx.insert(std::make_shared<Lookup>(wordText(i) + QStringLiteral(" looked"), article()));
      if (i >= kLookupsToday) lookup.edit()->lastAt = longAgo.addSecs(i);
    }
    if (!ctx.save()) qFatal("filling the notebook failed");
    reading = std::make_unique<ReadingService>(services.network, services.reachability,
                                               QUrl(QStringLiteral("http://127.0.0.1:9")));
    engine = std::make_unique<ApertiumEngine>();
    translation = std::make_unique<CardTranslation>(*engine, *store, services.learnerLanguage, services.language);
  }

  std::unique_ptr<CardModel> card(const QString& text) {
    Selection selection;
    selection.text = text;
    selection.source = article();
    return std::make_unique<CardModel>(selection, [](const std::optional<Saved>&) {}, *store, services.language,
                                       *reading, *translation);
  }
};

}  // namespace dravin::cardbench
