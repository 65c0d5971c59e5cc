/*
 * Checks InternetTime in both directions: read turns a timestamp into a UTC QDateTime or nothing,
 * and write turns an instant into text with milliseconds and Z or nothing. Tables fix the accepted
 * forms and the limits of years 1 to 9999, and what was read must survive being written and read
 * again. A last test compares write with Qt's own formatting on repeatable pseudo-random instants.
 */
#include "platform/format/InternetTime.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(InternetTime, ReadsExactlyTheFormsItAccepts) {
  struct Case {
    const char* name;
    QString text;
    std::optional<QDateTime> instant;
  };
  // Limits apply to the UTC instant, not to the digits given. An offset is subtracted:
  // 09:26:53-05:30 is 14:56:53 in UTC. In the same way -00:01 pushes the last minute of 9999 into
  // year 10000, and +00:01 pulls the first minute of year 1 out of range.
  const Case cases[] = {
      {"milliseconds in UTC", QStringLiteral("2025-03-14T09:26:53.589Z"), utc(2025, 3, 14, 9, 26, 53, 589)},
      {"microseconds, cut to milliseconds", QStringLiteral("2025-03-14T09:26:53.589999Z"), utc(2025, 3, 14, 9, 26, 53, 589)},
      {"one fractional digit", QStringLiteral("2025-03-14T09:26:53.5Z"), utc(2025, 3, 14, 9, 26, 53, 500)},
      {"whole seconds", QStringLiteral("2025-03-14T09:26:53Z"), utc(2025, 3, 14, 9, 26, 53)},
      {"an offset", QStringLiteral("2025-03-14T09:26:53-05:30"), utc(2025, 3, 14, 14, 56, 53)},
      {"a leap day", QStringLiteral("2024-02-29T00:00:00Z"), utc(2024, 2, 29, 0, 0, 0)},
      {"no leap day", QStringLiteral("2025-02-29T00:00:00Z"), std::nullopt},
      {"no zone", QStringLiteral("2025-03-14T09:26:53"), std::nullopt},
      {"an empty fraction", QStringLiteral("2025-03-14T09:26:53.Z"), std::nullopt},
      {"a comma for the fraction", QStringLiteral("2025-03-14T09:26:53,5Z"), std::nullopt},
      {"a trailing line break", QStringLiteral("2025-03-14T09:26:53Z\n"), std::nullopt},
      {"a trailing carriage return", QStringLiteral("2025-03-14T09:26:53Z\r"), std::nullopt},
      {"a second zone", QStringLiteral("2025-03-14T09:26:53Z+01:00"), std::nullopt},
      {"a cut offset", QStringLiteral("2025-03-14T09:26:53+01"), std::nullopt},
      {"an offset with 60 minutes", QStringLiteral("2025-03-14T09:26:53+01:60"), std::nullopt},
      {"a leap second", QStringLiteral("2016-12-31T23:59:60Z"), std::nullopt},
      {"a sign before the year", QStringLiteral("+2025-03-14T09:26:53Z"), std::nullopt},
      {"a two-digit month missing a digit", QStringLiteral("2025-3-14T09:26:53Z"), std::nullopt},
      {"the last instant it writes", QStringLiteral("9999-12-31T23:59:59.999Z"), utc(9999, 12, 31, 23, 59, 59, 999)},
      {"year 10000 in UTC", QStringLiteral("9999-12-31T23:59:59.999-00:01"), std::nullopt},
      {"the first instant it writes", QStringLiteral("0001-01-01T00:00:00.000Z"), utc(1, 1, 1, 0, 0, 0)},
      {"year 0 in UTC", QStringLiteral("0001-01-01T00:00:00.000+00:01"), std::nullopt},
      {"empty", QString(), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto read = InternetTime::read(c.text);
    EXPECT_EQ(read, c.instant) << c.name;
    if (read) {
      // Equality of QDateTime compares instants only, so the UTC form needs a check of its own.
      EXPECT_EQ(read->timeSpec(), Qt::UTC) << c.name;
      const auto written = InternetTime::write(*read);
      ASSERT_TRUE(written) << c.name;
      // The instants are compared, not the texts, since write has one form: an input ending in
      // 53.5Z is written as 53.500Z.
      EXPECT_EQ(InternetTime::read(*written), read) << c.name << ": reads back after writing";
    }
  }
}

TEST(InternetTime, WritesOnlyWhatItCanReadBack) {
  EXPECT_EQ(InternetTime::write(utc(2025, 3, 14, 9, 26, 53, 589)), QStringLiteral("2025-03-14T09:26:53.589Z"));
  EXPECT_EQ(InternetTime::write(utc(5, 1, 2, 3, 4, 5)), QStringLiteral("0005-01-02T03:04:05.000Z"));
  // 7200 seconds are two hours, so noon here is 10:00 in UTC.
  const QDateTime berlin(QDate(2025, 7, 1), QTime(12, 0), Qt::OffsetFromUTC, 7200);
  EXPECT_EQ(InternetTime::write(berlin), QStringLiteral("2025-07-01T10:00:00.000Z"));
  EXPECT_EQ(InternetTime::write(utc(10000, 1, 1, 0, 0, 0)), std::nullopt);
  // 23:30 at one hour behind UTC is 00:30 on 1 January 10000, which four year digits cannot hold.
  EXPECT_EQ(InternetTime::write(QDateTime(QDate(9999, 12, 31), QTime(23, 30), Qt::OffsetFromUTC, -3600)), std::nullopt);
  EXPECT_EQ(InternetTime::write(utc(-1, 12, 31, 0, 0, 0)), std::nullopt);
  EXPECT_EQ(InternetTime::write(QDateTime()), std::nullopt);
}

TEST(InternetTime, WritesEveryInstantAsQtsCalendarDoes) {
  struct Case {
    QDateTime instant;
    const char* text;
  };
  // The last millisecond of 1969 is -1 since the epoch, where division that rounds toward zero
  // would give the wrong day. 1900 is no leap year, so 1 March follows 28 February.
  const Case cases[] = {
      {utc(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999Z"},
      {utc(1969, 12, 31, 23, 59, 59, 999), "1969-12-31T23:59:59.999Z"},
      {utc(1970, 1, 1, 0, 0, 0), "1970-01-01T00:00:00.000Z"},
      {utc(1, 1, 1, 0, 0, 0), "0001-01-01T00:00:00.000Z"},
      {utc(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
      {utc(1900, 3, 1, 0, 0, 0), "1900-03-01T00:00:00.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(InternetTime::write(c.instant), QString::fromLatin1(c.text)) << c.text;
  // Instants over the whole range, against Qt's own formatting.
  const qint64 first = utc(1, 1, 1, 0, 0, 0).toMSecsSinceEpoch();
  const qint64 last = utc(9999, 12, 31, 23, 59, 59, 999).toMSecsSinceEpoch();
  // A fixed seed gives the same instants on every run. It must not be zero, because the shifts and
  // XORs below would then stay at zero.
  quint64 state = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const QDateTime instant =
        QDateTime::fromMSecsSinceEpoch(first + qint64(state % quint64(last - first + 1)), Qt::UTC);
    // ASSERT stops at the first difference instead of reporting up to 20000 of them.
    ASSERT_EQ(InternetTime::write(instant), instant.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")));
  }
}

}  // namespace
}  // namespace dravin
