#include "platform/format/InternetTime.h"

namespace dravin::InternetTime {
namespace {

// Digits at [at, at + count) as a number, or -1 when any is not a digit.
int digits(QStringView text, qsizetype at, qsizetype count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (qsizetype i = at; i < at + count; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

bool charAt(QStringView text, qsizetype at, char16_t expected) { return at < text.size() && text[at].unicode() == expected; }

}  // namespace

bool writable(const QDateTime& instant) {
  if (!instant.isValid()) return false;
  const int year = instant.toUTC().date().year();
  return year >= kFirstYear && year <= kLastYear;
}

std::optional<QString> write(const QDateTime& instant) {
  if (!writable(instant)) return std::nullopt;
  return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> read(QStringView text) {
  // The fixed part: yyyy-MM-ddTHH:mm:ss
  const int year = digits(text, 0, 4);
  const int month = digits(text, 5, 2);
  const int day = digits(text, 8, 2);
  const int hour = digits(text, 11, 2);
  const int minute = digits(text, 14, 2);
  const int second = digits(text, 17, 2);
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !charAt(text, 4, u'-') ||
      !charAt(text, 7, u'-') || !charAt(text, 10, u'T') || !charAt(text, 13, u':') || !charAt(text, 16, u':')) {
    return std::nullopt;
  }
  qsizetype at = 19;
  int millis = 0;
  if (charAt(text, at, u'.')) {
    ++at;
    const qsizetype first = at;
    while (at < text.size() && digits(text, at, 1) >= 0) {
      // Digits beyond milliseconds are cut: the instant keeps millisecond precision.
      if (at - first < 3) millis = millis * 10 + digits(text, at, 1);
      ++at;
    }
    if (at == first) return std::nullopt;
    for (qsizetype n = at - first; n < 3; ++n) millis *= 10;
  }
  int offsetSeconds = 0;
  if (charAt(text, at, u'Z')) {
    ++at;
  } else if (charAt(text, at, u'+') || charAt(text, at, u'-')) {
    const int sign = charAt(text, at, u'-') ? -1 : 1;
    const int hours = digits(text, at + 1, 2);
    const int minutes = digits(text, at + 4, 2);
    if (hours < 0 || minutes < 0 || !charAt(text, at + 3, u':') || hours > 23 || minutes > 59) return std::nullopt;
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
    at += 6;
  } else {
    // No zone: it would be read as this computer's local time.
    return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;

  const QDate date(year, month, day);
  const QTime time(hour, minute, second, millis);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QDateTime instant = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
  if (!writable(instant)) return std::nullopt;
  return instant;
}

}  // namespace dravin::InternetTime
