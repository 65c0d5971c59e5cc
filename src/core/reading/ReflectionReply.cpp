#include "core/reading/ReflectionReply.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/notebook/JsonFields.h"

namespace dravin::Reflection {

std::optional<Reply> Reply::fromJson(const QJsonDocument& document, QString& why) {
  if (!document.isObject()) {
    why = QStringLiteral("the reply is not an object");
    return std::nullopt;
  }
  const QJsonObject object = document.object();
  JsonFields fields(object);
  Reply reply;
  const QString grasp = fields.text("grasp");
  reply.takeaway = fields.text("takeaway");
  reply.rewrite = fields.optionalText("rewrite").value_or(QString());
  reply.answerLanguage = fields.optionalText("answerLanguage");
  reply.fit = fields.optionalText("fit");
  reply.develop = fields.optionalText("develop");
  reply.developExample = fields.optionalText("developExample");
  reply.level = fields.optionalText("level");
  if (!fields.ok()) {
    why = fields.error();
    return std::nullopt;
  }
  const std::optional<Grasp> read = fromRaw<Grasp>(grasp);
  if (!read) {
    why = QStringLiteral("\"grasp\" is not clear, partial or missed");
    return std::nullopt;
  }
  reply.grasp = *read;

  const QJsonValue corrections = object.value(QLatin1String("corrections"));
  if (!corrections.isUndefined() && !corrections.isNull()) {
    if (!corrections.isArray()) {
      why = QStringLiteral("\"corrections\" is not a list");
      return std::nullopt;
    }
    QList<Correction> list;
    for (const QJsonValue& entry : corrections.toArray()) {
      JsonFields correction(entry);
      Correction c{correction.text("original"), correction.text("corrected"), correction.text("why")};
      if (!entry.isObject() || !correction.ok()) {
        why = QStringLiteral("a correction: ") + (entry.isObject() ? correction.error() : QStringLiteral("is not an object"));
        return std::nullopt;
      }
      list << std::move(c);
    }
    reply.corrections = std::move(list);
  }
  return reply;
}

AnswerMeasure::Rating Reply::rating() const {
  return AnswerMeasure::Rating{answerLanguage, level, corrections ? static_cast<int>(corrections->size()) : 0};
}

}  // namespace dravin::Reflection
