/*
 * Decodes the reply from its required member to its optional ones, giving up at the first that has
 * the wrong type and naming the trouble in `why`. The reply is built in a local and returned only
 * once all of it has been read, so a caller gets a whole reply or none.
 */
#include "core/reading/AskReply.h"

#include <QJsonArray>
#include <QJsonObject>

namespace dravin {

namespace {

// An optional text member: absent or null is none; another type fails.
bool optionalText(const QJsonObject& object, const char* key, std::optional<QString>& out, QString& why) {
  // `out` stays as it was for an absent or null member, so true does not promise a value.
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isString()) {
    why = QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key));
    return false;
  }
  out = value.toString();
  return true;
}

}  // namespace

std::optional<AskReply> AskReply::fromJson(const QJsonDocument& document, QString& why) {
  if (!document.isObject()) {
    why = QStringLiteral("the reply is not an object");
    return std::nullopt;
  }
  const QJsonObject object = document.object();
  const QJsonValue answer = object.value(QLatin1String("answer"));
  if (!answer.isString()) {
    why = QStringLiteral("\"answer\" is missing or not a string");
    return std::nullopt;
  }
  AskReply reply;
  reply.answer = answer.toString();
  if (!optionalText(object, "kind", reply.kind, why) || !optionalText(object, "version", reply.version, why)) {
    return std::nullopt;
  }
  const QJsonValue terms = object.value(QLatin1String("terms"));
  if (!terms.isUndefined() && !terms.isNull()) {
    if (!terms.isArray()) {
      why = QStringLiteral("\"terms\" is not an array");
      return std::nullopt;
    }
    // Collected apart, so an empty array gives an empty list while an absent member leaves `terms`
    // unset.
    QStringList list;
    for (const QJsonValue& term : terms.toArray()) {
      if (!term.isString()) {
        why = QStringLiteral("a term is not a string");
        return std::nullopt;
      }
      list << term.toString();
    }
    reply.terms = list;
  }
  return reply;
}

}  // namespace dravin
