/*
 * Builds the words, captures, readings and review tracks that the practice tests start from, with
 * times fixed to one zone so that day borders do not depend on the machine. The builders return
 * shared records that belong to no store yet; a test inserts and saves them itself when the code
 * under test has to find them there.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>

#include "core/notebook/Capture.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"

namespace dravin::test {

// The zone is built on first use and then shared, so callers may keep the reference.
inline const QTimeZone& berlinZone() {
  static const QTimeZone zone("Europe/Berlin");
  return zone;
}

// A moment of 2026 in Berlin (daylight saving from 29 March to 25 October).
inline QDateTime at(int month, int day, int hour = 12, int minute = 0, int second = 0) {
  // The hour defaults to noon, not midnight: at(5, 20) is 12:00, and a day border needs an
  // explicit 0.
  return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), berlinZone());
}

// A word with a ready dictionary meaning, first captured at `captured`.
inline store::Ref<Word> savedWord(const QString& lemma, const QString& meaning, const QDateTime& captured,
                                  std::optional<QString> language = QStringLiteral("en")) {
  auto word = std::make_shared<Word>(lemma, captured);
  word->definition.meaning = meaning;
  word->language = std::move(language);
  word->setDefinitionState(DefinitionState::Ready);
  return word;
}

// Appends the capture to the word as well as returning it, so a caller can still set fields such
// as the topic. Pass the id of a reading to tie the capture to that text.
inline store::Ref<Capture> captureOf(const store::Ref<Word>& word, const QString& rawText, const QDateTime& when,
                                     std::optional<QString> sentence = std::nullopt,
                                     std::optional<QUuid> readingID = std::nullopt) {
  auto capture = std::make_shared<Capture>(rawText, when, std::nullopt, std::nullopt, std::nullopt, std::move(sentence),
                                           QStringLiteral("desktop"), readingID);
  word.edit()->captures.append(capture);
  return capture;
}

// Each call makes a new random id, so a capture must take its readingID from the returned reading.
// The sectionIndex is stored unchecked and may lie past the last section.
inline store::Ref<StoredReading> reading(const QString& title, const QList<QStringList>& sections, int sectionIndex,
                                         const QDateTime& added, QString language = QStringLiteral("en")) {
  QList<StoredSection> stored;
  for (const auto& paragraphs : sections) stored.append(StoredSection{std::nullopt, 2, paragraphs});
  auto r = std::make_shared<StoredReading>(QUuid::createUuid(), title, QStringLiteral("article"), QStringLiteral("web"),
                                           std::nullopt, std::nullopt, stored, 4);
  r->sectionIndex = sectionIndex;
  r->addedAt = added;
  r->lastOpenedAt = added;
  r->languageRaw = std::move(language);
  return r;
}

// Makes a track directly, without looking for one of the same key, which lets a test create
// duplicates on purpose.
inline store::Ref<ReviewTrack> track(const QString& key, const QDateTime& due, int step = 0,
                                     std::optional<QDateTime> last = std::nullopt) {
  auto t = std::make_shared<ReviewTrack>(key, due);
  t->step = step;
  t->lastAt = last;
  return t;
}

}  // namespace dravin::test
