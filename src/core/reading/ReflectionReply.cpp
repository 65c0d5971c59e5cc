/*
 * Reads the server's check of a reflection answer into a `Reply` and draws from it what the
 * answer's measure needs. The simple fields are read first and their faults reported together; the
 * grasp's word and the corrections are checked after that. A fault anywhere refuses the whole
 * reply and leaves its reason in `why`.
 */
#include "core/reading/ReflectionReply.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/reading/ReplyFields.h"

namespace dravin::Reflection {

std::optional<Reply> Reply::fromJson(const QJsonDocument& document, QString& why) {
  const QJsonObject object = document.object();
  JsonFields fields = replyFields(document);
  Reply reply;
  const QString grasp = fields.text("grasp");
  reply.takeaway = fields.text("takeaway");
  reply.rewrite = fields.optionalText("rewrite").value_or(QString());
  reply.answerLanguage = fields.optionalText("answerLanguage");
  reply.fit = fields.optionalText("fit");
  reply.develop = fields.optionalText("develop");
  reply.developExample = fields.optionalText("developExample");
  reply.level = fields.optionalText("level");
  // Comes before the grasp is converted, so that a missing "grasp" is reported as a faulty field
  // and not as an unknown word.
  if (!fields.report(&why)) return std::nullopt;
  const std::optional<Grasp> read = fromRaw<Grasp>(grasp);
  if (!read) {
    why = QStringLiteral("\"grasp\" is not clear, partial or missed");
    return std::nullopt;
  }
  reply.grasp = *read;

  const QJsonValue corrections = object.value(QLatin1String("corrections"));
  // Absent or null leaves the optional unset, which stays distinct from an empty list.
  if (!corrections.isUndefined() && !corrections.isNull()) {
    if (!corrections.isArray()) {
      why = QStringLiteral("\"corrections\" is not a list");
      return std::nullopt;
    }
    QList<Correction> list;
    for (const QJsonValue& entry : corrections.toArray()) {
      JsonFields correction(entry);
      Correction c{correction.text("original"), correction.text("corrected"), correction.text("why")};
      if (!correction.report(&why)) {
        // Tells a fault inside a correction from one in the reply's own fields.
        why = QStringLiteral("a correction: ") + why;
        return std::nullopt;
      }
      list << std::move(c);
    }
    reply.corrections = std::move(list);
  }
  return reply;
}

AnswerMeasure::Rating Reply::rating() const {
  // No corrections and an empty list both count as 0 here.
  return AnswerMeasure::Rating{answerLanguage, level, corrections ? static_cast<int>(corrections->size()) : 0};
}

}  // namespace dravin::Reflection
