#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>
#include <vector>

#include "core/time/Calendar.h"

namespace dravin {

// Dates in words for one locale and one time zone, through ICU: the
// locale's own pattern of a set of fields and a date relative to now. The
// formatters are made once and kept, so a list that titles many days
// builds none per row. GUI thread (one instance is not shared by threads).
class DateWords {
 public:
  // The fields a date is shown with; the locale decides their order.
  enum class Fields {
    MonthDay,         // "Mar 5"
    WeekdayMonthDay,  // "Monday, Mar 5"
    MonthDayTime,     // "Mar 5, 3:04 PM" (the hour as the locale writes it)
    MonthDayYear,     // "Mar 5, 2026"
  };

  explicit DateWords(Calendar calendar, QLocale locale = QLocale());
  ~DateWords();
  DateWords(const DateWords&) = delete;
  DateWords& operator=(const DateWords&) = delete;

  const Calendar& calendar() const { return calendar_; }

  QString format(const QDateTime& date, Fields fields) const;
  // `date` relative to `now` by the largest calendar unit in which they
  // differ, named where the locale has a name ("yesterday", "last week",
  // "now"), else counted ("2 hours ago", "in 3 days").
  QString relative(const QDateTime& date, const QDateTime& now) const;
  // The heading of a day in a list of lookups: "Today", "Yesterday", else
  // the weekday, abbreviated month and day without a year.
  QString dayTitle(const QDateTime& date, const QDateTime& now) const;

 private:
  struct Icu;
  Calendar calendar_;
  QLocale locale_;
  std::unique_ptr<Icu> icu_;
};

// A run of lookups of one day in a list that comes newest first: its
// heading, where it starts and how many it holds.
struct DayGroup {
  QString title;
  size_t first = 0;
  size_t count = 0;
  bool operator==(const DayGroup&) const = default;
};

// The day groups of times given newest first: a time whose day heading is
// that of the group before joins it, any other starts a new group.
std::vector<DayGroup> dayGroups(const std::vector<QDateTime>& times, const QDateTime& now, const DateWords& words);

}  // namespace dravin
