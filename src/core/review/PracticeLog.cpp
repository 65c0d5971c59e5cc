/*
 * Times a practice run, stores it as one session record, and turns such records into sync rows and
 * a summary of the day. A card, pause or close first moves the clock and then writes the clock's
 * total into the record. Received rows merge by id into the same records, where the push flag
 * marks values that differ from the row. The summary adds up the records that started today in one
 * language.
 */
#include "core/review/PracticeLog.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/JsonFields.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/SyncClock.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// A stretch after the system clock went back counts nothing.
double secondsBetween(const QDateTime& from, const QDateTime& to) {
  return std::max(0.0, double(from.msecsTo(to)) / 1000.0);
}

}  // namespace

void PracticeClock::resume(const QDateTime& t) {
  // A second resume keeps the earlier start, so the time already running is not lost.
  if (!since) since = t;
}

void PracticeClock::stop(const QDateTime& t) {
  if (!since) return;
  lap += secondsBetween(*since, t);
  since.reset();
}

void PracticeClock::lapCard(const QDateTime& t) {
  // Read first, because stop() clears the start; a stopped clock stays stopped for the next card.
  const bool running = isRunning();
  stop(t);
  // The cap applies to the card's whole time, not to each stretch: stretches of 200 and 150 s add
  // 300, not 350.
  settled += std::min(lap, kCardLimit);
  lap = 0;
  if (running) since = t;
}

double PracticeClock::currentCard(const QDateTime& t) const {
  return std::min(lap + (since ? secondsBetween(*since, t) : 0.0), kCardLimit);
}

void PracticeLog::resume(const QDateTime& now) {
  if (!closed_) clock_.resume(now);
}

void PracticeLog::card(int answered, store::Context& context, const QDateTime& now) {
  if (closed_) return;
  clock_.lapCard(now);
  // Until the first answer there is no record, so a run left without one stores nothing.
  if (!session_) {
    session_ = context.insert(std::make_shared<PracticeSession>(QUuid::createUuid(), startedAt_, language_));
  }
  session_.edit()->cards = answered;
  write(context, now);
}

void PracticeLog::pause(store::Context& context, const QDateTime& now) {
  if (closed_) return;
  clock_.stop(now);
  write(context, now);
}

void PracticeLog::close(bool completed, store::Context& context, const QDateTime& now) {
  if (closed_) return;
  // lapCard() restarts a running clock at now, so stop() then adds an empty stretch and the last
  // card stays in the settled time alone.
  clock_.lapCard(now);
  clock_.stop(now);
  closed_ = true;
  if (completed && session_) session_.edit()->completed = true;
  write(context, now);
}

void PracticeLog::write(store::Context& context, const QDateTime& now) {
  if (!session_ || session_->isDeleted()) return;
  session_.edit([&](PracticeSession& s) {
    // The open card is added without being settled, so repeated writes do not count it twice: 120
    // s settled and 40 s on the card give 160.
    s.seconds = clock_.settled + clock_.currentCard(now);
    s.needsPush = true;
  });
  context.save();  // a failed save keeps the change pending for the next one
}

QString practiceLanguage(const QString& learningCode) { return LearnerLanguage::serverCode(learningCode); }

PracticeSessionPayload::PracticeSessionPayload(const PracticeSession& session, const QUuid& user)
    : id(session.id),
      userID(user),
      startedAt(SyncClock::fractional(session.startedAt)),
      seconds(session.seconds),
      cards(session.cards),
      completed(session.completed),
      language(session.language.isEmpty() ? std::nullopt : std::optional<QString>(session.language)) {}

QByteArray PracticeSessionPayload::toJson() const {
  return orderedJsonObject({{"id", id.toString(QUuid::WithoutBraces).toUpper()},
                            {"user_id", userID.toString(QUuid::WithoutBraces).toUpper()},
                            {"started_at", startedAt},
                            {"seconds", seconds},
                            {"cards", cards},
                            {"completed", completed},
                            {"language", language ? QJsonValue(*language) : QJsonValue(QJsonValue::Null)}});
}

std::optional<PracticeSessionPayload> PracticeSessionPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  PracticeSessionPayload row;
  row.id = fields.uuid("id");
  row.userID = fields.uuid("user_id");
  row.startedAt = fields.text("started_at");
  row.seconds = fields.number("seconds");
  row.cards = fields.integer("cards");
  row.completed = fields.boolean("completed");
  row.language = fields.optionalText("language");
  row.updatedAt = fields.optionalText("updated_at");
  if (!fields.report(error)) return std::nullopt;
  return row;
}

bool PracticeSessionPayload::matches(const PracticeSession& session) const {
  return session.seconds == seconds && session.cards == cards && session.completed == completed;
}

void PracticeSessionPayload::apply(store::Context& context, QHash<QUuid, store::Ref<PracticeSession>>& existing) const {
  auto record = existing.value(id);
  if (!record) {
    record = context.insert(std::make_shared<PracticeSession>(
        id, SyncClock::date(startedAt).value_or(QDateTime::currentDateTimeUtc()), language.value_or(QString())));
    // Lets a later row with the same id find this record instead of making a second one.
    existing.insert(id, record);
  }
  record.edit([&](PracticeSession& r) {
    r.seconds = std::max(r.seconds, seconds);
    // The row's count is 64-bit and the record's an int, so it is compared wide and clamped before
    // the cast.
    r.cards = int(std::clamp<qint64>(std::max<qint64>(r.cards, cards), 0, INT_MAX));
    r.completed = r.completed || completed;
    // Must follow the merge: a local 90 s against the row's 60 stays 90 and is marked for pushing,
    // while equal values clear the flag.
    r.needsPush = !matches(r);
  });
}

PracticedToday PracticedToday::count(store::Context& context, const QString& language, const QDateTime& now,
                                     const Calendar& calendar) {
  // A run counts for the day it started, so one begun before midnight adds nothing to the next
  // day.
  const QDateTime start = calendar.startOfDay(now).value_or(now);
  const QString key = LearnerLanguage::key(language);
  PracticedToday today;
  for (const auto& session :
       context.fetch(
           store::Fetch<PracticeSession>{}.where(&PracticeSession::startedAt, store::Op::GreaterOrEqual, start))) {
    if (LearnerLanguage::key(session->language) != key) continue;
    today.cards += session->cards;
    today.seconds += session->seconds;
  }
  return today;
}

std::optional<QString> PracticedToday::line() const {
  if (cards < 1) return std::nullopt;
  const QString cardsPart = cards == 1 ? QCoreApplication::translate("Practice", "1 card")
                                       : QCoreApplication::translate("Practice", "%1 cards").arg(cards);
  // Rounds to the nearest minute: 29 s shows no minutes, 89 s shows 1 and 90 s shows 2.
  const qint64 minutes = std::llround(seconds / 60.0);
  if (minutes < 1) return QCoreApplication::translate("Practice", "%1 today").arg(cardsPart);
  return QCoreApplication::translate("Practice", "%1 · %2 min today").arg(cardsPart).arg(minutes);
}

}  // namespace dravin
