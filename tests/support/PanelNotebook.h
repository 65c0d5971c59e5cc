/*
 * Opens a store in a temporary folder and fills it through the store's context, with each record
 * dated by the caller. The record helpers do not save: a test inserts and edits what it needs,
 * then calls save(). A store that cannot be opened or saved ends the process, so no test goes on
 * with a half-made notebook.
 */
#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <memory>

#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/time/Calendar.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin::test {

// A notebook on a fresh file (tests, tools/screens and benchmarks), with helpers that write the records the tray
// panel reads as they would be after days of use. Times are in UTC+1 and
// "now" is 2026-03-10 15:00 there, unless a test moves it.
class PanelNotebook {
 public:
  PanelNotebook() {
    QString error;
    store = services.openStore(dir.path(QStringLiteral("Dravin/Notebook.store")), &error);
    if (!store) qFatal("notebook: %s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
  }

  // A fixed offset of 3600 seconds, so daylight saving never shifts an hour.
  static QTimeZone zone() { return QTimeZone(3600); }
  Calendar calendar() const { return Calendar(zone()); }
  // The day is one of March 2026: at(10, 15) is 15:00 on the 10th.
  QDateTime at(int day, int hour, int minute = 0) const {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), zone());
  }

  store::Context& context() { return store->context(); }
  void save() {
    if (!context().save()) qFatal("notebook: the save failed");
  }

  static Source site(const QString& url, const QString& title) {
    Source source;
    source.app = QStringLiteral("Mozilla Firefox");
    source.desktopID = QStringLiteral("firefox");
    source.windowTitle = title + QStringLiteral(" — Mozilla Firefox");
    source.web = QUrl(url);
    return source;
  }

  // Both times start equal. For lookups spread over days the caller moves firstAt back through
  // edit().
  store::Ref<Lookup> lookup(const QString& text, const QDateTime& lastAt, const std::optional<Source>& source = {},
                            const std::optional<QString>& translation = {}) {
    auto record = std::make_shared<Lookup>(text, source);
    record->firstAt = lastAt;
    record->lastAt = lastAt;
    record->translation = translation;
    return context().insert(record);
  }

  // Makes one capture for each text in `captured`, all at the same time. With none given the word
  // has no captures, so code that takes the first one must pass a text here.
  store::Ref<Word> word(const QString& lemma, const QDateTime& firstCaptured, const QStringList& captured = {}) {
    auto record = context().insert(std::make_shared<Word>(lemma, firstCaptured));
    record.edit()->firstCapturedAt = firstCaptured;
    for (const QString& text : captured) {
      auto capture = std::make_shared<Capture>();
      capture->rawText = text;
      capture->capturedAt = firstCaptured;
      context().insert(capture);
      record.edit()->captures.append(capture);
    }
    return record;
  }

  store::Ref<SavedSentence> sentence(const QString& text, const QDateTime& createdAt) {
    auto record = context().insert(std::make_shared<SavedSentence>(text, std::nullopt, std::nullopt));
    record.edit()->createdAt = createdAt;
    return record;
  }

  // The three sections' 4s add up to the 12 in totalMinutes. `sectionIndex` counts from 0, so 2 is
  // "Three", and it is not checked. `finished` only sets finishedAt; it does not move the index to
  // the end.
  store::Ref<StoredReading> reading(const QString& title, const QDateTime& lastOpened, bool finished,
                                    int sectionIndex = 0) {
    auto record = context().create<StoredReading>();
    record.edit()->title = title;
    record.edit()->sections = {StoredSection{std::nullopt, 4, {QStringLiteral("One.")}},
                        StoredSection{QStringLiteral("Two"), 4, {QStringLiteral("Two.")}},
                        StoredSection{QStringLiteral("Three"), 4, {QStringLiteral("Three.")}}};
    record.edit()->totalMinutes = 12;
    record.edit()->sectionIndex = sectionIndex;
    record.edit()->addedAt = lastOpened;
    record.edit()->lastOpenedAt = lastOpened;
    if (finished) record.edit()->finishedAt = lastOpened;
    return record;
  }

  // Members are destroyed in reverse order: the store goes before the services that opened it and
  // the folder that holds its file.
  TempDir dir;
  Services services;
  std::unique_ptr<Store> store;
};

}  // namespace dravin::test
