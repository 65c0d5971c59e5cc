/*
 * Writes dates in words through ICU and splits a list of times into titled days. The constructor
 * turns the Qt locale and time zone into their ICU forms and builds the formatters; format() and
 * relative() use what it built and give an empty string where a piece is missing or a date is
 * invalid. dayTitle() asks the calendar first and falls back on format(), and dayGroups() calls it
 * when the calendar day changes. relative() moves the one kept ICU calendar, so even const calls
 * share changing state.
 */
#include "core/library/DateWords.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>

namespace dravin {

namespace {

QString toQString(const icu::UnicodeString& s) {
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::UnicodeString toIcu(const QString& s) {
  return icu::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), int32_t(s.size()));
}

// ICU's zone for a Qt one: the same IANA zone where ICU knows its name; a
// zone of a fixed offset ("UTC+01:00") as that offset.
std::unique_ptr<icu::TimeZone> zoneOf(const QTimeZone& zone) {
  const QByteArray id = zone.id();
  if (!id.isEmpty()) {
    // For a name ICU does not know, createTimeZone() returns the unknown zone and not null, so the
    // result has to be told apart by its ID.
    std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString())));
    icu::UnicodeString found;
    named->getID(found);
    if (found != icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return named;
  }
  // Qt counts the offset in seconds and ICU in milliseconds: one hour is 3600 here and 3,600,000
  // in the zone below. An invalid zone gets offset 0.
  const int offset = zone.isValid() ? zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) : 0;
  return std::make_unique<icu::SimpleTimeZone>(offset * 1000, toIcu(QString::fromLatin1(id)));
}

UDate udate(const QDateTime& t) { return UDate(t.toMSecsSinceEpoch()); }

// Indexed by the value of DateWords::Fields, so both lists must keep the same order. The "j" asks
// ICU for the hour in the locale's preferred cycle.
constexpr std::array<const char*, 4> kSkeletons = {"MMMd", "EEEEMMMd", "MMMdjmm", "yMMMd"};

}  // namespace

struct DateWords::Icu {
  icu::Locale locale;
  std::unique_ptr<icu::TimeZone> zone;
  std::array<std::unique_ptr<icu::SimpleDateFormat>, kSkeletons.size()> formats;
  std::unique_ptr<icu::RelativeDateTimeFormatter> relative;
  std::unique_ptr<icu::Calendar> calendar;
};

DateWords::DateWords(Calendar calendar, QLocale locale)
    : calendar_(std::move(calendar)), locale_(std::move(locale)), icu_(std::make_unique<Icu>()) {
  UErrorCode status = U_ZERO_ERROR;
  icu_->locale = icu::Locale::forLanguageTag(locale_.bcp47Name().toStdString(), status);
  if (U_FAILURE(status)) icu_->locale = icu::Locale::getUS();
  icu_->zone = zoneOf(calendar_.timeZone());

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> patterns(
      icu::DateTimePatternGenerator::createInstance(icu_->locale, status));
  for (size_t i = 0; i < kSkeletons.size(); ++i) {
    UErrorCode s = U_ZERO_ERROR;
    const icu::UnicodeString pattern =
        patterns ? patterns->getBestPattern(icu::UnicodeString(kSkeletons[i]), s) : icu::UnicodeString(kSkeletons[i]);
    auto format = std::make_unique<icu::SimpleDateFormat>(U_SUCCESS(s) ? pattern : icu::UnicodeString(kSkeletons[i]),
                                                           icu_->locale, s);
    // The slot stays null on failure, and format() then returns an empty string for these fields;
    // the other formats are still made.
    if (U_FAILURE(s)) continue;
    format->setTimeZone(*icu_->zone);
    icu_->formats[i] = std::move(format);
  }

  status = U_ZERO_ERROR;
  icu_->relative = std::make_unique<icu::RelativeDateTimeFormatter>(icu_->locale, nullptr, UDAT_STYLE_LONG,
                                                                     UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) icu_->relative.reset();
  status = U_ZERO_ERROR;
  // The calendar takes ownership of the zone it is given, so it gets a clone and icu_->zone keeps
  // its own.
  icu_->calendar.reset(icu::Calendar::createInstance(icu_->zone->clone(), icu_->locale, status));
  if (U_FAILURE(status)) icu_->calendar.reset();
}

// Defined here, where Icu is complete, because unique_ptr must be able to delete it.
DateWords::~DateWords() = default;

QString DateWords::format(const QDateTime& date, Fields fields) const {
  const auto& format = icu_->formats[size_t(fields)];
  if (!format || !date.isValid()) return QString();
  icu::UnicodeString out;
  format->format(udate(date), out);
  return toQString(out);
}

QString DateWords::relative(const QDateTime& date, const QDateTime& now) const {
  if (!icu_->relative || !icu_->calendar || !date.isValid() || !now.isValid()) return QString();
  // The calendar steps from now towards the date one field at a time, the
  // largest first; the first field that moves names the distance.
  struct Step {
    UCalendarDateFields field;
    URelativeDateTimeUnit unit;
  };
  static constexpr Step kSteps[] = {
      {UCAL_YEAR, UDAT_REL_UNIT_YEAR},          {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
      {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},  {UCAL_DATE, UDAT_REL_UNIT_DAY},
      {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},   {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
      {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
  };
  UErrorCode status = U_ZERO_ERROR;
  icu::Calendar& calendar = *icu_->calendar;
  // fieldDifference() leaves the calendar moved towards the date, so each call has to start it
  // from now again.
  calendar.setTime(udate(now), status);
  double offset = 0;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  for (const Step& step : kSteps) {
    // Counts whole units with a sign, negative for the past. From Mar 5 10:00, Mar 4 11:00 is 0
    // days and then -23 hours, while Mar 3 09:00 stops at -2 days.
    const int32_t difference = calendar.fieldDifference(udate(date), step.field, status);
    if (U_FAILURE(status)) return QString();
    if (difference != 0) {
      offset = difference;
      unit = step.unit;
      break;
    }
  }
  icu::UnicodeString out;
  // When no field differs, this formats 0 seconds, which is the locale's "now".
  icu_->relative->format(offset, unit, out, status);
  if (U_FAILURE(status)) return QString();
  return toQString(out);
}

QString DateWords::dayTitle(const QDateTime& date, const QDateTime& now) const {
  // Counted from now to the date, so yesterday is -1. An empty result equals neither number and
  // falls through to the dated title, as does a future day.
  const std::optional<qint64> days = calendar_.daysBetween(now, date);
  if (days == 0) return QStringLiteral("Today");
  if (days == -1) return QStringLiteral("Yesterday");
  return format(date, Fields::WeekdayMonthDay);
}

std::vector<DayGroup> dayGroups(const std::vector<QDateTime>& times, const QDateTime& now, const DateWords& words) {
  std::vector<DayGroup> groups;
  QDate day;
  for (size_t i = 0; i < times.size(); ++i) {
    // Headings are worked out once per calendar day, not once per time.
    const QDate timeDay = words.calendar().day(times[i]);
    if (groups.empty() || timeDay != day) {
      day = timeDay;
      const QString title = words.dayTitle(times[i], now);
      // Different days can share a title, since it has no year: Mar 5 of 2026 and of 2020 are both
      // a Thursday, and as neighbours in the list they stay in one group.
      if (groups.empty() || groups.back().title != title) groups.push_back(DayGroup{title, i, 0});
    }
    ++groups.back().count;
  }
  return groups;
}

}  // namespace dravin
