#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class PracticeSession;
namespace store {
class Context;
}

// The practice time of one run: it runs only while the application is in
// front, and each card counts at most five minutes.
struct PracticeClock {
  static constexpr double kCardLimit = 300;

  double settled = 0;             // finished cards, each capped
  double lap = 0;                 // the current card's earlier running stretches
  std::optional<QDateTime> since;  // start of the running stretch

  bool operator==(const PracticeClock&) const = default;

  bool isRunning() const { return since.has_value(); }
  void resume(const QDateTime& t);
  // Ends the current card; a running clock goes on timing the next one.
  void lapCard(const QDateTime& t);
  // Stops the clock without ending the card.
  void stop(const QDateTime& t);
  // The capped time of the current card so far.
  double currentCard(const QDateTime& t) const;
};

// The practice-time log of one run and its record: the record is made on
// the first answer and written after every answer, pause and close. A closed
// log ignores everything.
class PracticeLog {
 public:
  PracticeLog() = default;
  PracticeLog(const QDateTime& startedAt, QString language) : startedAt_(startedAt), language_(std::move(language)) {}

  void resume(const QDateTime& now);
  void card(int answered, store::Context& context, const QDateTime& now);
  void pause(store::Context& context, const QDateTime& now);
  void close(bool completed, store::Context& context, const QDateTime& now);

  const PracticeClock& clock() const { return clock_; }
  const store::Ref<PracticeSession>& session() const { return session_; }
  QDateTime startedAt() const { return startedAt_; }
  bool isClosed() const { return closed_; }

 private:
  void write(store::Context& context, const QDateTime& now);

  PracticeClock clock_;
  store::Ref<PracticeSession> session_;
  QDateTime startedAt_ = QDateTime::currentDateTimeUtc();
  QString language_;
  bool closed_ = false;
};

// The language key of a run: zh and yue codes whole, others their base.
QString practiceLanguage(const QString& learningCode);

// The "practice_sessions" row of a run.
struct PracticeSessionPayload {
  QUuid id;
  QUuid userID;
  QString startedAt;
  double seconds = 0;
  qint64 cards = 0;
  bool completed = false;
  std::optional<QString> language;
  std::optional<QString> updatedAt;

  PracticeSessionPayload() = default;
  PracticeSessionPayload(const PracticeSession& session, const QUuid& userID);

  // The first seven keys in order, "language" null when empty, never "updated_at".
  QByteArray toJson() const;
  // Needs every key but "language" and "updated_at"; the reason of a refusal goes to `error`.
  static std::optional<PracticeSessionPayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // The record holds this row's seconds, cards and completion.
  bool matches(const PracticeSession& session) const;
  // Merges the row into the local records (by id): never lowers a value,
  // never changes an existing record's start or language.
  void apply(store::Context& context, QHash<QUuid, store::Ref<PracticeSession>>& existing) const;
};

// Today's practice in one language, for the practice card once it is done.
struct PracticedToday {
  int cards = 0;
  double seconds = 0;

  static PracticedToday count(store::Context& context, const QString& language, const QDateTime& now,
                              const Calendar& calendar = Calendar::current());
  // "5 cards · 2 min today"; none without cards.
  std::optional<QString> line() const;
};

}  // namespace dravin
