#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariantMap>

namespace dravin {

// One product-analytics event as it is queued and sent.
struct AnalyticsEvent {
  QString name;
  QString distinctId;
  QVariantMap properties;  // text keys; text, number, Boolean (or nested maps and lists) values
  QDateTime timestamp;     // UTC
  QUuid uuid;              // lets the service drop an event that arrives twice

  // The event as one element of a capture batch.
  QByteArray toJson() const;
};

}  // namespace dravin
