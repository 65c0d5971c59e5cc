/*
 * Serialises one event to the compact JSON object that is queued and later joined into a batch
 * unchanged.
 */
#include "platform/analytics/AnalyticsEvent.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dravin {

QByteArray AnalyticsEvent::toJson() const {
  QJsonObject properties = QJsonObject::fromVariantMap(this->properties);
  // Inserted after the caller's properties, so it replaces any "distinct_id" among them.
  properties.insert(QStringLiteral("distinct_id"), distinctId);
  const QJsonObject event{
      {QStringLiteral("event"), name},
      {QStringLiteral("distinct_id"), distinctId},
      {QStringLiteral("properties"), properties},
      {QStringLiteral("timestamp"), timestamp.toUTC().toString(Qt::ISODateWithMs)},
      {QStringLiteral("uuid"), uuid.toString(QUuid::WithoutBraces)},
  };
  return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

}  // namespace dravin
