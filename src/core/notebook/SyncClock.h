#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The one text form of a timestamp in every synchronised row.
namespace dravin::SyncClock {

// ISO 8601 internet date-time in UTC with three fractional digits and "Z",
// e.g. 2025-03-14T09:26:53.589Z. Every row timestamp is written this way.
// An instant whose UTC year lies outside 1 to 9999 has no such form and
// gives the empty text; `date` never reads one.
QString fractional(const QDateTime& instant);

// Reads a row timestamp, the whole text: with fractional seconds (any number
// of digits; the backend writes six) or whole seconds. The zone must be "Z"
// or an offset (+00:00); a text without a zone is refused rather than read
// as local time, and so is one whose UTC year lies outside 1 to 9999, which
// could not be written back. None for any other text.
std::optional<QDateTime> date(const QString& text);

// The cursor of a table that was never pulled: the start of 1970 in UTC.
QDateTime beginning();

}  // namespace dravin::SyncClock
