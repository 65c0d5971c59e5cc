#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The text form of an instant shared by synchronised rows, the defaults file
// and the developer tools: ISO 8601 internet date-time in UTC.
namespace dravin::InternetTime {

// Years an instant may have in UTC: the four digits of the form.
inline constexpr int kFirstYear = 1;
inline constexpr int kLastYear = 9999;

// Three fractional digits and "Z", e.g. 2025-03-14T09:26:53.589Z. Nothing
// for an invalid instant or one whose UTC year lies outside 1 to 9999: such a
// text could not be read back.
std::optional<QString> write(const QDateTime& instant);

// Reads exactly one whole text of the form
//   yyyy-MM-ddTHH:mm:ss[.f...](Z|+HH:mm|-HH:mm)
// (any number of fractional digits, cut to milliseconds). Nothing for any
// other text (a missing zone, a space, a trailing line break), an
// impossible day or time, or an instant whose UTC year lies outside 1 to
// 9999.
std::optional<QDateTime> read(QStringView text);

// True when the instant's UTC year lies within 1 to 9999.
bool writable(const QDateTime& instant);

}  // namespace dravin::InternetTime
