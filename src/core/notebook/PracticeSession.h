#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// One run of practice: when it began, the time counted, the cards answered,
// whether it reached the end of its queue, and its learning language.
class PracticeSession : public store::Record {
 public:
  static constexpr const char* kEntityName = "PracticeSession";
  static void describe(store::Entity<PracticeSession>& e);

  PracticeSession();
  PracticeSession(const QUuid& id, const QDateTime& startedAt, const QString& language);

  // Stored fields, in schema order.
  QUuid id = QUuid::createUuid();  // column "uuid"; the backend row's id
  QDateTime startedAt = QDateTime::currentDateTimeUtc();
  double seconds = 0;
  int cards = 0;
  bool completed = false;
  QString language;  // a language key
  bool needsPush = true;

  // Total seconds of the runs that began within [from, to], both ends
  // included (of all of them without an interval).
  static double totalSeconds(const std::vector<store::Ref<PracticeSession>>& sessions,
                             const std::optional<std::pair<QDateTime, QDateTime>>& interval = std::nullopt);
};

}  // namespace dravin
