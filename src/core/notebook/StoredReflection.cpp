/*
 * Declares the stored columns of a reflection and sets up a new one. The longer constructor also
 * derives the date of the apply check from the creation time, while the default constructor leaves
 * that date empty.
 */
#include "core/notebook/StoredReflection.h"

#include "core/time/Calendar.h"
#include "core/notebook/Identifier.h"

namespace dravin {

void StoredReflection::describe(store::Entity<StoredReflection>& e) {
  e.field(kIdentifierField, &StoredReflection::id)
      .field("createdAt", &StoredReflection::createdAt)
      .field("question", &StoredReflection::question)
      .field("answer", &StoredReflection::answer)
      .field("takeaway", &StoredReflection::takeaway)
      .field("subject", &StoredReflection::subject)
      .field("readingID", &StoredReflection::readingID)
      .field("applyCheckDue", &StoredReflection::applyCheckDue)
      .field("appliedRaw", &StoredReflection::appliedRaw)
      .field("graspRaw", &StoredReflection::graspRaw)
      .field("spoken", &StoredReflection::spoken)
      .field("syncedFingerprint", &StoredReflection::syncedFingerprint);
}

StoredReflection::StoredReflection() = default;

StoredReflection::StoredReflection(const QString& question, const QString& answer,
                                   const std::optional<QString>& takeaway, const QString& subject,
                                   const std::optional<QUuid>& readingID)
    : question(question), answer(answer), takeaway(takeaway), subject(subject), readingID(readingID) {
  // `createdAt` already has its value from the member initializer, so the check counts from the
  // very instant that is stored. A reflection of 29 April falls due on 2 May, with or without a
  // takeaway.
  applyCheckDue = Calendar::current().addingDays(kApplyCheckDays, createdAt);
}

}  // namespace dravin
