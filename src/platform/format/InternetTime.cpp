/*
 * Converts between QDateTime and a fixed UTC text form using its own integer arithmetic for
 * writing and a strict scan for reading. write() splits the milliseconds since 1970 into a day
 * count and a time of day, turns the days into a date and fills a fixed buffer. read() checks
 * digits and separators by position, then lets QDate and QTime judge the values. Both apply the
 * same year range in UTC, so what one writes the other accepts.
 */
#include "platform/format/InternetTime.h"

namespace dravin::InternetTime {
namespace {

// Digits at [at, at + count) as a number, or -1 when any is not a digit.
int digits(QStringView text, qsizetype at, qsizetype count) {
  // A text that is too short gives -1 here, so read() can ask for every field without testing the
  // length first.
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

constexpr qint64 kMsPerDay = 86'400'000;

// The proleptic Gregorian day of a count of days since 1970-01-01 (H.
// Hinnant's civil_from_days). Every synchronised row writes its times, so
// they are formatted here rather than through QDateTime::toString, which
// costs a calendar lookup and several allocations per call.
struct Civil {
  qint64 year;
  int month;
  int day;
};

// Counts from 1 March of year 0, so a leap day falls at the end of its year, and works in eras of
// 400 years, or 146097 days. Day 0 becomes 719468: era 4, day 135080 of it, year 369, day 306 of
// that year, month 10 from March. That is 1 January, and 369 + 1600 + 1 gives 1970.
Civil civilFromDays(qint64 days) {
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to round down: day -1
  // belongs to era -1, not 0.
  const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
  const qint64 dayOfEra = days - era * 146097;
  const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const qint64 shifted = (5 * dayOfYear + 2) / 153;  // months from March
  const int day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = int(shifted < 10 ? shifted + 3 : shifted - 9);
  // January and February belong to the year that began the March before, so they add one.
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Rounds down where plain division rounds toward zero. One millisecond before 1970 is then day -1
// with 86,399,999 ms of the day gone, not day 0 with a negative time.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Writes the digits from right to left, padded with zeros, and moves out past them: 7 at width 2
// gives "07". The value must not be negative, and digits beyond the width are lost.
void put(char*& out, qint64 value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = char('0' + value % 10);
    value /= 10;
  }
  out += width;
}

}  // namespace

bool writable(const QDateTime& instant) {
  if (!instant.isValid()) return false;
  const qint64 year = civilFromDays(floorDiv(instant.toMSecsSinceEpoch(), kMsPerDay)).year;
  return year >= kFirstYear && year <= kLastYear;
}

std::optional<QString> write(const QDateTime& instant) {
  if (!instant.isValid()) return std::nullopt;
  const qint64 ms = instant.toMSecsSinceEpoch();
  const qint64 days = floorDiv(ms, kMsPerDay);
  const Civil civil = civilFromDays(days);
  // Keeps the year within the four digits put() writes below.
  if (civil.year < kFirstYear || civil.year > kLastYear) return std::nullopt;
  qint64 ofDay = ms - days * kMsPerDay;
  // Exactly the length of the form, 17 digits and 7 signs, with no room for a terminator;
  // fromLatin1 is therefore given the length.
  char text[24];
  char* out = text;
  put(out, civil.year, 4);
  *out++ = '-';
  put(out, civil.month, 2);
  *out++ = '-';
  put(out, civil.day, 2);
  *out++ = 'T';
  // 34,013,589 ms gives 9 hours, leaving 1,613,589; then 26 minutes, leaving 53,589; then 53
  // seconds and 589 ms.
  put(out, ofDay / 3'600'000, 2);
  ofDay %= 3'600'000;
  *out++ = ':';
  put(out, ofDay / 60'000, 2);
  ofDay %= 60'000;
  *out++ = ':';
  put(out, ofDay / 1000, 2);
  *out++ = '.';
  put(out, ofDay % 1000, 3);
  *out++ = 'Z';
  return QString::fromLatin1(text, out - text);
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
    // Fewer than three digits are scaled up: ".5" is read as 5 and becomes 500.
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
    // The offset is how far local time is ahead of UTC: "+02:30" is 9000 seconds, so 12:00 there
    // is 09:30 in UTC.
    offsetSeconds = sign * (hours * 3600 + minutes * 60);
    at += 6;
  } else {
    // No zone: it would be read as this computer's local time.
    return std::nullopt;
  }
  // Anything left after the zone makes the whole text invalid.
  if (at != text.size()) return std::nullopt;

  const QDate date(year, month, day);
  const QTime time(hour, minute, second, millis);
  // The scan checked only for digits, so 30 February, hour 24 or second 60 is refused here.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  const QDateTime instant = QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
  // Tested after the change to UTC, because the offset can move the year:
  // 0001-01-01T00:00:00+01:00 falls in year 0 and is refused.
  if (!writable(instant)) return std::nullopt;
  return instant;
}

}  // namespace dravin::InternetTime
