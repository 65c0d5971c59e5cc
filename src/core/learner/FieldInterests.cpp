/*
 * Parses stored sets of interests per field and flattens those written for one target into a short
 * list ordered by age. forPersona() reads the defaults afresh on each call and passes each field's
 * entry to fromJson(). That parser is strict, so one bad item rejects its whole set, while
 * forPersona() skips the rejected set and goes on with the other fields.
 */
#include "core/learner/FieldInterests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "core/notebook/JsonFields.h"
#include "core/time/ReferenceTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

std::optional<FieldInterests> FieldInterests::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  FieldInterests out;
  out.generatedAt = fields.number("generatedAt");
  out.target = fields.text("target");
  // Both reads above are judged here, before the nested parts are parsed.
  if (!fields.report(error)) return std::nullopt;
  const QJsonObject object = json.toObject();
  const auto fingerprint = LearningThread::Fingerprint::fromJson(object.value(QLatin1String("fingerprint")), error);
  if (!fingerprint) return std::nullopt;
  out.fingerprint = *fingerprint;
  const QJsonValue list = object.value(QLatin1String("interests"));
  if (!list.isArray()) {
    if (error) *error = QStringLiteral("\"interests\" is not a list");
    return std::nullopt;
  }
  for (const QJsonValue& item : list.toArray()) {
    JsonFields interest(item);
    Interest one;
    one.name = interest.text("name");
    one.detail = interest.text("detail");
    const QJsonValue since = item.toObject().value(QLatin1String("since"));
    // A missing or null start is allowed and leaves `since` empty. A value of another type is an
    // error, so that a damaged date does not pass for an unknown one.
    if (since.isDouble()) one.since = since.toDouble();
    else if (!since.isUndefined() && !since.isNull()) {
      if (error) *error = QStringLiteral("\"since\" is not a number");
      return std::nullopt;
    }
    if (!interest.report(error)) return std::nullopt;
    out.interests.append(one);
  }
  return out;
}

FieldInterestsStore::FieldInterestsStore(const Defaults& defaults) : defaults_(defaults) {}

std::vector<PersonaInterest> FieldInterestsStore::forPersona(const QString& target, const QDateTime& now) const {
  std::vector<PersonaInterest> out;
  const std::optional<QByteArray> bytes = defaults_.stored(DefaultsKeys::fieldInterests);
  if (!bytes) return out;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes);
  if (!document.isObject()) return out;
  const double nowSeconds = ReferenceTime::seconds(now);
  const QJsonObject fields = document.object();
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
    const std::optional<FieldInterests> set = FieldInterests::fromJson(it.value());
    // No error pointer is passed, so a set that fails to parse is dropped silently.
    if (!set || set->target != target) continue;
    for (const FieldInterests::Interest& interest : set->interests) {
      const double start = interest.since.value_or(set->generatedAt);
      // Part days are cut off: 1.9 days count as 1. A start after now gives zero or a negative
      // number, which the next line turns into 0.
      const double days = std::trunc((nowSeconds - start) / 86'400.0);
      out.push_back({it.key(), interest.name, days > 0 ? static_cast<qint64>(days) : 0});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const PersonaInterest& a, const PersonaInterest& b) { return a.days > b.days; });
  // The cut has to follow the sort, or it would keep the first nine collected instead of the
  // longest-standing nine.
  if (out.size() > kPersonaInterests) out.resize(kPersonaInterests);
  return out;
}

}  // namespace dravin
