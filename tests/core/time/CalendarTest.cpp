/*
 * Checks calendar days in a given time zone: the day an instant falls on, when that day starts,
 * how many days lie between two instants and the same clock time some days later. Many cases sit
 * on a change of clocks, where a day lasts 23 or 25 hours and counting in steps of 24 hours goes
 * wrong. The expected values rest on the time zone data that Qt finds on the computer.
 */
#include "core/time/Calendar.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

// Without a time this is midnight in the zone, so a call with a date alone names the usual start
// of that day.
QDateTime at(const char* zone, int y, int m, int d, int h = 0, int min = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone(zone));
}

TEST(Calendar, DaysFollowTheZoneNotTheInstant) {
  const Calendar berlin(QTimeZone("Europe/Berlin"));
  const Calendar losAngeles(QTimeZone("America/Los_Angeles"));
  const QDateTime t = at("UTC", 2026, 3, 1, 2, 30);  // 03:30 in Berlin, 18:30 the evening before in Los Angeles
  EXPECT_EQ(berlin.day(t), QDate(2026, 3, 1));
  EXPECT_EQ(losAngeles.day(t), QDate(2026, 2, 28));
  // QDateTime compares instants, so the result may be held in any zone and still be equal.
  EXPECT_EQ(berlin.startOfDay(t), at("Europe/Berlin", 2026, 3, 1));
  EXPECT_EQ(berlin.startOfDay(t, 1), at("Europe/Berlin", 2026, 3, 2));
  EXPECT_EQ(berlin.startOfDay(t, -1), at("Europe/Berlin", 2026, 2, 28));
}

TEST(Calendar, ADayOfTheClockChangeIsStillOneDay) {
  const Calendar berlin(QTimeZone("Europe/Berlin"));
  struct Case {
    const char* name;
    QDateTime from;
    QDateTime to;
    qint64 days;
    qint64 hoursBetweenStarts;
  };
  const Case cases[] = {
      {"spring forward: 23 hours", at("Europe/Berlin", 2026, 3, 29, 12), at("Europe/Berlin", 2026, 3, 30, 1), 1, 23},
      {"fall back: 25 hours", at("Europe/Berlin", 2026, 10, 25, 23, 30), at("Europe/Berlin", 2026, 10, 26, 0, 10), 1, 25},
      {"a plain day", at("Europe/Berlin", 2026, 3, 2, 23, 59), at("Europe/Berlin", 2026, 3, 3), 1, 24},
      {"backwards", at("Europe/Berlin", 2026, 3, 5, 8), at("Europe/Berlin", 2026, 3, 2, 20), -3, -72},
  };
  // Days are counted from date to date, not by elapsed time: 23:30 to 0:10 is only 40 minutes but
  // counts as one day.
  for (const auto& c : cases) {
    EXPECT_EQ(berlin.daysBetween(c.from, c.to), c.days) << c.name;
    const qint64 seconds = berlin.startOfDay(c.from)->secsTo(*berlin.startOfDay(c.to));
    EXPECT_EQ(seconds / 3600, c.hoursBetweenStarts) << c.name;
  }
  // With the repeated hour these two times are 24 hours and 50 minutes apart, yet they share a
  // date.
  EXPECT_TRUE(berlin.isSameDay(at("Europe/Berlin", 2026, 10, 25, 0, 5), at("Europe/Berlin", 2026, 10, 25, 23, 55)));
}

TEST(Calendar, ADayWhoseMidnightIsSkippedStartsWhenTheClocksResume) {
  // Chile moves its clocks from 24:00 to 01:00 on the first Sunday of September.
  const Calendar santiago(QTimeZone("America/Santiago"));
  const auto start = santiago.startOfDay(QDate(2026, 9, 6));
  ASSERT_TRUE(start);
  // The conversion comes first because time() reads the clock of whatever zone the value is held
  // in.
  EXPECT_EQ(start->toTimeZone(QTimeZone("America/Santiago")).time(), QTime(1, 0));
  EXPECT_EQ(santiago.startOfDay(at("America/Santiago", 2026, 9, 5, 22), 1), start);
}

TEST(Calendar, SameWallClockTimeDaysLater) {
  const Calendar berlin(QTimeZone("Europe/Berlin"));
  const QDateTime noon = at("Europe/Berlin", 2026, 3, 20, 12);
  // Clocks go forward on 29 March, so only 503 hours pass here instead of 21 times 24, which is
  // 504.
  EXPECT_EQ(berlin.addingDays(21, noon), at("Europe/Berlin", 2026, 4, 10, 12));  // across the change of clocks
  EXPECT_EQ(berlin.addingDays(-21, noon), at("Europe/Berlin", 2026, 2, 27, 12));
}

TEST(Calendar, InvalidTimesAndDaysGiveNothing) {
  const Calendar berlin(QTimeZone("Europe/Berlin"));
  EXPECT_FALSE(berlin.day(QDateTime()).isValid());
  EXPECT_FALSE(berlin.startOfDay(QDateTime()));
  EXPECT_FALSE(berlin.startOfDay(QDateTime(), 1));
  EXPECT_FALSE(berlin.addingDays(1, QDateTime()));
  EXPECT_FALSE(berlin.daysBetween(QDateTime(), at("Europe/Berlin", 2026, 3, 1)));
  // Two invalid times are not the same day, even though they equal each other.
  EXPECT_FALSE(berlin.isSameDay(QDateTime(), QDateTime()));
  // A date that does not exist is refused and not rolled over into March; 29 February passes in
  // the leap year 2024.
  EXPECT_FALSE(berlin.date(2026, 2, 30));
  EXPECT_FALSE(berlin.date(2026, 13, 1));
  EXPECT_EQ(berlin.date(2024, 2, 29), at("Europe/Berlin", 2024, 2, 29));
}

}  // namespace
}  // namespace dravin
