#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// One open answer of the learner: the question, the answer, the takeaway
// the reflection check returned, how well the answer caught the main idea,
// and the later check whether the takeaway was applied.
class StoredReflection : public store::Record {
 public:
  static constexpr const char* kEntityName = "StoredReflection";
  static void describe(store::Entity<StoredReflection>& e);

  // Days until the learner is asked whether the takeaway was applied.
  static constexpr int kApplyCheckDays = 3;

  StoredReflection();
  // A new reflection created now, its apply check three calendar days ahead.
  StoredReflection(const QString& question, const QString& answer, const std::optional<QString>& takeaway,
                   const QString& subject, const std::optional<QUuid>& readingID);

  // Stored fields, in schema order.
  QUuid id = QUuid::createUuid();  // column "uuid"
  QDateTime createdAt = QDateTime::currentDateTimeUtc();
  QString question;
  QString answer;
  std::optional<QString> takeaway;
  QString subject;
  std::optional<QUuid> readingID;
  std::optional<QDateTime> applyCheckDue;
  std::optional<QString> appliedRaw;  // "yes", "notYet" or "na"
  std::optional<QString> graspRaw;    // a Reflection::Grasp raw value
  bool spoken = false;
  std::optional<QString> syncedFingerprint;
};

}  // namespace dravin
