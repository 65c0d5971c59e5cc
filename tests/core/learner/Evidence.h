/*
 * Builds learner evidence records for the tests around one fixed clock. An Observation starts as a
 * complete B1 reading observation, a test overwrites the fields its case is about, and make()
 * copies them into a new LearnerEvidence. observed() is the short form for cases that vary kind,
 * level, time and weight. Times come from at() and testNow() in Berlin time, so day and month
 * boundaries don't depend on the zone of the machine that runs the tests.
 */
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

#include "core/notebook/LearnerEvidence.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin::test {

inline const QTimeZone kBerlin("Europe/Berlin");
inline const QTimeZone& berlin() { return kBerlin; }

// A moment in Berlin.
inline QDateTime at(int year, int month, int day, int hour = 12, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin());
}

// The reference time of most cases: a Wednesday in March 2026, after the
// clocks moved forward.
inline QDateTime testNow() { return at(2026, 3, 4, 12); }

// The texts the tests spell out are US English.
inline void useEnglish() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

// One observation, written as the producers write them.
struct Observation {
  // Kind, level and source are plain strings, so a case can also store a value that no enum would
  // accept.
  QString kind = QStringLiteral("supports");
  QString level = QStringLiteral("B1");
  double weight = 1;
  QDateTime observedAt = testNow();
  QString source = QStringLiteral("rule");
  QString dimension = QStringLiteral("reading");
  QString language = QStringLiteral("en");
  QString producer = QStringLiteral("reading-rule@1");
  int wordCount = 0;
  int frictions = 0;
  double dwellSeconds = 0;
  double reached = 0;
  std::optional<QUuid> readingID;

  // Returns a new record on each call, so one Observation can serve as a template for several. The
  // record belongs to no store until the caller inserts it.
  store::Ref<LearnerEvidence> make() const {
    auto e = std::make_shared<LearnerEvidence>(weight);
    e->kindRaw = kind;
    e->levelRaw = level;
    e->observedAt = observedAt;
    e->sourceRaw = source;
    e->dimension = dimension;
    e->language = language;
    e->producer = producer;
    e->wordCount = wordCount;
    e->frictions = frictions;
    e->dwellSeconds = dwellSeconds;
    e->reached = reached;
    e->readingID = readingID;
    return e;
  }
};

inline store::Ref<LearnerEvidence> observed(const QString& kind, const QString& level,
                                            const QDateTime& when = testNow(), double weight = 1) {
  Observation o;
  o.kind = kind;
  o.level = level;
  o.observedAt = when;
  o.weight = weight;
  return o.make();
}

}  // namespace dravin::test
