/*
 * Pins down both directions of SyncClock: fractional() turns an instant into UTC text with three
 * fractional digits and a Z, and date() turns text back into an instant or gives nullopt. The
 * reading cases are tables of text and expected optional, so a text that should be refused and a
 * text read as the wrong instant fail in the same comparison. Round trips join the two directions:
 * what date() accepts must be writable by fractional() and read back unchanged.
 */
#include "core/notebook/SyncClock.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(SyncClock, WritesThreeFractionalDigitsInUtcWithZ) {
  EXPECT_EQ(SyncClock::fractional(utc(2025, 3, 14, 9, 26, 53, 589)), QStringLiteral("2025-03-14T09:26:53.589Z"));
  EXPECT_EQ(SyncClock::fractional(utc(2025, 3, 14, 9, 26, 53)), QStringLiteral("2025-03-14T09:26:53.000Z"));
  // Germany is on summer time in July, two hours ahead of UTC, so noon becomes 10:00. In a process
  // running in another zone the expected text would not match.
  const QDateTime berlin(QDate(2025, 7, 1), QTime(12, 0), Qt::LocalTime);  // the tests run in Europe/Berlin
  EXPECT_EQ(SyncClock::fractional(berlin), QStringLiteral("2025-07-01T10:00:00.000Z"));
  // The last millisecond of a leap day: rounding the fraction up instead of keeping .999 would
  // carry the text into 1 March.
  const QString written = SyncClock::fractional(utc(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(SyncClock::fractional(*SyncClock::date(written)), written) << "reads back to the same text";
}

TEST(SyncClock, ReadsFractionalThenWholeSecondsAndRefusesTextsWithoutAZone) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<QDateTime> instant;
  };
  // A fraction is read by its place value, so .5 is 500 ms and not 5, and .589123 comes back as
  // 589 ms because QDateTime holds no finer part. Offsets are taken off to reach UTC:
  // 10:26:53+01:00 and 04:26:53-05:00 are both 09:26:53Z.
  const Case cases[] = {
      {"three fractional digits", "2025-03-14T09:26:53.589Z", utc(2025, 3, 14, 9, 26, 53, 589)},
      {"whole seconds", "2025-03-14T09:26:53Z", utc(2025, 3, 14, 9, 26, 53)},
      {"the backend's six digits and offset", "2026-03-14T09:26:53.589123+00:00", utc(2026, 3, 14, 9, 26, 53, 589)},
      {"one digit", "2025-03-14T09:26:53.5Z", utc(2025, 3, 14, 9, 26, 53, 500)},
      {"an offset east", "2025-03-14T10:26:53+01:00", utc(2025, 3, 14, 9, 26, 53)},
      {"an offset west", "2025-03-14T04:26:53.000-05:00", utc(2025, 3, 14, 9, 26, 53)},
      {"no zone is never local time", "2025-03-14T09:26:53", std::nullopt},
      {"no zone with fractions", "2025-03-14T09:26:53.589", std::nullopt},
      {"a space instead of T", "2025-03-14 09:26:53", std::nullopt},
      {"a date alone", "2025-03-14", std::nullopt},
      {"an impossible day", "2025-02-30T09:26:53Z", std::nullopt},
      {"an impossible hour", "2025-03-14T25:26:53Z", std::nullopt},
      {"an empty fraction", "2025-03-14T09:26:53.Z", std::nullopt},
      {"empty", "", std::nullopt},
  };
  // QDateTime compares instants and not the zone they are expressed in, so these cases check the
  // moment read, not the time spec of the result.
  for (const auto& c : cases) EXPECT_EQ(SyncClock::date(QString::fromLatin1(c.text)), c.instant) << c.name;
}

TEST(SyncClock, ReadsOnlyTheWholeTextAndOnlyYearsItCanWriteBack) {
  struct Case {
    const char* name;
    // A QString here, since a Latin-1 C string could carry neither the embedded NUL nor the digits
    // of another script.
    QString text;
    std::optional<QDateTime> instant;
  };
  // The year limits apply after conversion to UTC. 9999-12-31T23:30-01:00 is already 00:30 on 1
  // January 10000 and is refused, while the same clock time at +01:00 is 22:30Z in 9999 and is
  // accepted.
  const Case cases[] = {
      {"a trailing line break", QStringLiteral("2025-03-14T09:26:53.589Z\n"), std::nullopt},
      {"a trailing line break after whole seconds", QStringLiteral("2025-03-14T09:26:53Z\n"), std::nullopt},
      {"a trailing space", QStringLiteral("2025-03-14T09:26:53Z "), std::nullopt},
      {"a leading space", QStringLiteral(" 2025-03-14T09:26:53Z"), std::nullopt},
      {"text after the zone", QStringLiteral("2025-03-14T09:26:53Zjunk"), std::nullopt},
      {"a NUL after the zone", QStringLiteral("2025-03-14T09:26:53Z") + QChar(0), std::nullopt},
      {"a lower-case t", QStringLiteral("2025-03-14t09:26:53Z"), std::nullopt},
      {"a lower-case z", QStringLiteral("2025-03-14T09:26:53z"), std::nullopt},
      {"an offset without a colon", QStringLiteral("2025-03-14T09:26:53+0100"), std::nullopt},
      {"an offset of 24 hours", QStringLiteral("2025-03-14T09:26:53+24:00"), std::nullopt},
      {"digits of another script", QStringLiteral("٢٠٢٥-03-14T09:26:53Z"), std::nullopt},
      {"a five-digit year", QStringLiteral("10000-01-01T00:00:00Z"), std::nullopt},
      {"year 0", QStringLiteral("0000-12-31T23:00:00Z"), std::nullopt},
      {"past 9999 once in UTC", QStringLiteral("9999-12-31T23:30:00-01:00"), std::nullopt},
      {"before year 1 once in UTC", QStringLiteral("0001-01-01T00:30:00+01:00"), std::nullopt},
      {"the last instant of 9999", QStringLiteral("9999-12-31T23:59:59.999Z"), utc(9999, 12, 31, 23, 59, 59, 999)},
      {"the first instant of year 1", QStringLiteral("0001-01-01T00:00:00Z"), utc(1, 1, 1, 0, 0, 0)},
      {"9999 in UTC from an offset east", QStringLiteral("9999-12-31T23:30:00+01:00"), utc(9999, 12, 31, 22, 30, 0)},
  };
  for (const auto& c : cases) {
    const auto read = SyncClock::date(c.text);
    EXPECT_EQ(read, c.instant) << c.name;
    // Refused texts have no instant to write, so the round trip runs for accepted ones alone.
    if (read) {
      EXPECT_EQ(SyncClock::date(SyncClock::fractional(*read)), read) << c.name << ": writes back to the same instant";
    }
  }
}

TEST(SyncClock, AnInstantWithoutAFormHasNoText) {
  EXPECT_EQ(SyncClock::fractional(utc(9999, 12, 31, 23, 59, 59, 999)), QStringLiteral("9999-12-31T23:59:59.999Z"));
  // One millisecond after the instant above the year needs five digits, which date() would refuse,
  // so the result is an empty string. An invalid QDateTime gives the same.
  EXPECT_TRUE(SyncClock::fractional(utc(10000, 1, 1, 0, 0, 0)).isEmpty());
  EXPECT_TRUE(SyncClock::fractional(QDateTime()).isEmpty());
}

TEST(SyncClock, BeginningIsTheStartOf1970) {
  EXPECT_EQ(SyncClock::beginning().toMSecsSinceEpoch(), 0);
  EXPECT_EQ(SyncClock::fractional(SyncClock::beginning()), QStringLiteral("1970-01-01T00:00:00.000Z"));
}

}  // namespace
}  // namespace dravin
