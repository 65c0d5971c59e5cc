#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/SyncClock.h"

// How the synchronised rows write and read their values.
namespace dravin {

// An identifier as rows carry it: canonical, hyphenated, upper case.
inline QString rowIdentifier(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Whole seconds since the start of 1970 (UTC), the fraction dropped toward
// zero ("-1" for 1.5 seconds before): how the plain-text fingerprints of
// readings, reflections and review tracks write a time.
inline QString wholeSecondsText(const QDateTime& instant) {
  return QString::number(instant.toMSecsSinceEpoch() / 1000);
}

// An absent value is written as JSON null, the key present.
inline QJsonValue orNull(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }
inline QJsonValue orNull(const std::optional<QUuid>& id) { return id ? QJsonValue(rowIdentifier(*id)) : QJsonValue(); }

// An optional instant as a row's timestamp text, and back: none when
// absent, and when the text does not read.
inline std::optional<QString> rowTimestamp(const std::optional<QDateTime>& instant) {
  if (!instant) return std::nullopt;
  return SyncClock::fractional(*instant);
}
inline std::optional<QDateTime> rowInstant(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return SyncClock::date(*text);
}

}  // namespace dravin
