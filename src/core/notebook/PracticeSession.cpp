/*
 * Maps practice runs to their store columns and adds up their counted time.
 */
#include "core/notebook/PracticeSession.h"

#include "core/notebook/Identifier.h"

namespace dravin {

void PracticeSession::describe(store::Entity<PracticeSession>& e) {
  e.field(kIdentifierField, &PracticeSession::id)
      .field("startedAt", &PracticeSession::startedAt)
      .field("seconds", &PracticeSession::seconds)
      .field("cards", &PracticeSession::cards)
      .field("completed", &PracticeSession::completed)
      .field("language", &PracticeSession::language)
      .field("needsPush", &PracticeSession::needsPush);
}

PracticeSession::PracticeSession() = default;

PracticeSession::PracticeSession(const QUuid& id, const QDateTime& startedAt, const QString& language)
    : id(id), startedAt(startedAt), language(language) {}

double PracticeSession::totalSeconds(const std::vector<store::Ref<PracticeSession>>& sessions,
                                     const std::optional<std::pair<QDateTime, QDateTime>>& interval) {
  double total = 0;
  for (const auto& session : sessions) {
    // A run is judged by its start alone and counted whole: for 10:00 to 11:00, runs of 30 s begun
    // at 10:00, 120 s at 10:59 and 60 s at 11:01 give 150, although the second ended after 11:00.
    if (interval && (session->startedAt < interval->first || session->startedAt > interval->second)) continue;
    total += session->seconds;
  }
  return total;
}

}  // namespace dravin
