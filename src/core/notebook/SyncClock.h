#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one text form of a timestamp in every synchronised row.
namespace dravin::SyncClock {

// ISO 8601 internet date-time in UTC with three fractional digits and "Z",
// e.g. 2025-03-14T09:26:53.589Z. Every row timestamp is written this way.
QString fractional(const QDateTime& instant);

// Reads a row timestamp: with fractional seconds first (any number of
// digits; the backend writes six), then whole seconds. The zone must be "Z"
// or an offset (+00:00); a text without a zone is refused rather than read
// as local time. None when neither form reads.
std::optional<QDateTime> date(const QString& text);

// The cursor of a table that was never pulled: the start of 1970 in UTC.
QDateTime beginning();

}  // namespace dravin::SyncClock
