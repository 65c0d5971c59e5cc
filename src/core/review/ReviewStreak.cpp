#include "core/review/ReviewStreak.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <limits>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr std::array<int, 3> kMilestones = {7, 30, 100};
constexpr int kMaxFreezes = 1;
// Bridged days older than this are of no use to the week strip and are dropped.
constexpr qint64 kFrozenDaysKept = 21;
constexpr int kSeedSteps = 800;

int storedInt(const Defaults& defaults, const DefaultsKey<qint64>& key) {
  const qint64 value = defaults.value(key);
  // Saturated a step short of the end, so adding a day can never overflow.
  return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() - 1));
}

QStringList sortedUnique(QStringList days) {
  days.sort();
  days.removeDuplicates();
  return days;
}

QList<QDateTime> notEarlierThan(const QList<QDateTime>& days, const QDateTime& cutOff) {
  QList<QDateTime> kept;
  for (const auto& day : days) {
    if (day >= cutOff) kept << day;
  }
  return kept;
}

// Bridged days are kept for the last 21 days (the same time of day).
QDateTime frozenCutOff(const QDateTime& now, const Calendar& calendar) {
  return calendar.addingDays(-kFrozenDaysKept, now).value_or(now);
}

// A text the backend may send as a study day: exactly "yyyy-MM-dd", naming a
// day that exists. Anything else must not reach the study days: it could
// restart the streak or be pushed back to the other devices.
bool isDayText(const QString& text) {
  // "\z", not "$": a "$" would also match before a final line break.
  static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\z"));
  const auto match = form.match(text);
  return match.hasMatch() &&
         QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()).isValid();
}

// A piece of a day text that is a whole decimal number, as its value.
std::optional<int> wholeNumber(const QString& piece) {
  QStringView digits(piece);
  if (digits.startsWith(u'+')) digits = digits.mid(1);
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; })) {
    return std::nullopt;
  }
  bool ok = false;
  const int value = digits.toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

ReviewStreak::ReviewStreak(Defaults& defaults) : defaults_(defaults) {}

std::optional<QDateTime> ReviewStreak::lastReviewDay() const { return defaults_.value(DefaultsKeys::streakLastDay); }

int ReviewStreak::freezes() const { return storedInt(defaults_, DefaultsKeys::streakFreezes); }

QList<QDateTime> ReviewStreak::frozenDays() const { return defaults_.value(DefaultsKeys::streakFrozenDays); }

QStringList ReviewStreak::studyDays() const { return sortedUnique(defaults_.value(DefaultsKeys::streakStudyDays)); }

QString ReviewStreak::dayString(const QDateTime& date, const Calendar& calendar) {
  const QDate day = calendar.day(date);
  if (!day.isValid()) return QStringLiteral("0000-00-00");
  return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::optional<QDateTime> ReviewStreak::date(const QString& fromDay, const Calendar& calendar) {
  QList<int> numbers;
  for (const auto& piece : fromDay.split(u'-', Qt::SkipEmptyParts)) {
    if (const auto number = wholeNumber(piece)) numbers << *number;
  }
  if (numbers.size() != 3) return std::nullopt;
  return calendar.date(numbers[0], numbers[1], numbers[2]);
}

qint64 ReviewStreak::dayGap(const QDateTime& from, const QDateTime& to, const Calendar& calendar) {
  return calendar.daysBetween(from, to).value_or(0);
}

void ReviewStreak::noteStudyDay(const QDateTime& date, const Calendar& calendar) {
  const QString day = dayString(date, calendar);
  QStringList days = studyDays();
  if (days.contains(day)) return;
  days << day;
  defaults_.set(DefaultsKeys::streakStudyDays, sortedUnique(days));
}

void ReviewStreak::recordFrozen(const QDateTime& day, const QDateTime& now, const Calendar& calendar) {
  QList<QDateTime> days = notEarlierThan(frozenDays(), frozenCutOff(now, calendar));
  days << day;
  defaults_.set(DefaultsKeys::streakFrozenDays, days);
}

ReviewStreak::Outcome ReviewStreak::noteCompleted(const QDateTime& now, const Calendar& calendar) {
  int freezesLeft = freezes();
  const auto last = lastReviewDay();
  const int stored = storedInt(defaults_, DefaultsKeys::streakDays);
  const auto today = calendar.startOfDay(now);
  if ((last && calendar.isSameDay(*last, now)) || !today) {
    if (today) noteStudyDay(now, calendar);
    return {stored, false, false, std::nullopt, freezesLeft};
  }

  int days = 1;
  bool usedFreeze = false;
  if (last) {
    const qint64 gap = dayGap(*last, now, calendar);
    if (gap == 2 && freezesLeft >= 1) {
      days = stored + 1;
      usedFreeze = true;
    } else if (gap == 1) {
      days = stored + 1;
    }
    // Any other gap (a longer break, or the clock set back) starts over.
  }
  defaults_.set(DefaultsKeys::streakLastDay, *today);
  defaults_.set(DefaultsKeys::streakDays, days);
  noteStudyDay(now, calendar);

  if (usedFreeze) {
    // When the calendar cannot name yesterday the freeze is still spent.
    if (const auto missed = calendar.startOfDay(now, -1)) recordFrozen(*missed, now, calendar);
    freezesLeft -= 1;
  } else {
    freezesLeft = kMaxFreezes;
  }
  defaults_.set(DefaultsKeys::streakFreezes, freezesLeft);

  const bool isMilestone = std::find(kMilestones.begin(), kMilestones.end(), days) != kMilestones.end();
  return {days, true, usedFreeze, isMilestone ? std::optional<int>(days) : std::nullopt, freezesLeft};
}

int ReviewStreak::currentDays(const QDateTime& now, const Calendar& calendar) const {
  const auto last = lastReviewDay();
  if (!last) return 0;
  const int days = storedInt(defaults_, DefaultsKeys::streakDays);
  const qint64 gap = dayGap(*last, now, calendar);
  if (gap < 2) return days;  // today, yesterday, or a last day in the future
  if (gap == 2 && freezes() > 0) return days;
  return 0;
}

void ReviewStreak::seedStudyDaysIfNeeded(const Calendar& calendar) {
  if (defaults_.value(DefaultsKeys::streakStudyDaysSeeded)) return;
  defaults_.set(DefaultsKeys::streakStudyDaysSeeded, true);  // before the work: a crash midway never seeds twice
  const auto last = lastReviewDay();
  if (!last) return;
  const int days = storedInt(defaults_, DefaultsKeys::streakDays);
  const QList<QDateTime> frozen = frozenDays();
  QStringList rebuilt;
  if (days > 0) {
    std::optional<QDateTime> day = calendar.startOfDay(*last);
    for (int step = 0; step < kSeedSteps && day; ++step) {
      // A bridged day never counted toward the streak.
      const bool wasFrozen =
          std::any_of(frozen.begin(), frozen.end(), [&](const QDateTime& f) { return calendar.isSameDay(f, *day); });
      if (!wasFrozen) rebuilt << dayString(*day, calendar);
      if (rebuilt.size() >= days) break;
      day = calendar.startOfDay(*day, -1);
    }
  }
  defaults_.set(DefaultsKeys::streakStudyDays, sortedUnique(rebuilt + studyDays()));
}

QStringList ReviewStreak::unpushedStudyDays() const {
  const QStringList pushed = defaults_.value(DefaultsKeys::streakStudyDaysPushed);
  QStringList out;
  for (const auto& day : studyDays()) {
    if (!pushed.contains(day)) out << day;
  }
  return out;
}

void ReviewStreak::markStudyDaysPushed(const QStringList& days) {
  defaults_.set(DefaultsKeys::streakStudyDaysPushed, sortedUnique(defaults_.value(DefaultsKeys::streakStudyDaysPushed) + days));
}

bool ReviewStreak::mergeStudyDays(const QStringList& pulled, const QDateTime& now, const Calendar& calendar) {
  QStringList accepted;
  for (const auto& text : pulled) {
    if (isDayText(text) && date(text, calendar)) {
      accepted << text;
    } else {
      qCWarning(lcSync, "study day \"%s\" from the backend is not a calendar day; dropped", qUtf8Printable(text.left(40)));
    }
  }
  const QStringList local = studyDays();
  const QStringList merged = sortedUnique(local + accepted);
  markStudyDaysPushed(accepted);
  if (merged.size() <= local.size()) return false;
  defaults_.set(DefaultsKeys::streakStudyDays, merged);
  apply(replay(merged, calendar), now, calendar);
  return true;
}

ReviewStreak::Replayed ReviewStreak::replay(const QStringList& studyDays, const Calendar& calendar) {
  Replayed out;
  for (const auto& text : sortedUnique(studyDays)) {
    const auto day = date(text, calendar);
    if (!day) continue;  // a stored text that names no day
    bool usedFreeze = false;
    if (!out.lastDay) {
      out.days = 1;
    } else {
      const qint64 gap = dayGap(*out.lastDay, *day, calendar);
      // A day already counted, written another way ("2026-3-4" of an older
      // file sorts after "2026-03-05"): counted again it would restart the
      // streak.
      if (gap <= 0) continue;
      if (gap == 2 && out.freezes >= 1) {
        out.days += 1;
        usedFreeze = true;
        if (const auto missed = calendar.startOfDay(*day, -1)) out.frozen << *missed;
      } else if (gap == 1) {
        out.days += 1;
      } else {
        out.days = 1;
      }
    }
    out.lastDay = day;
    out.freezes = usedFreeze ? out.freezes - 1 : kMaxFreezes;
  }
  return out;
}

void ReviewStreak::apply(const Replayed& replayed, const QDateTime& now, const Calendar& calendar) {
  if (!replayed.lastDay) return;
  defaults_.set(DefaultsKeys::streakLastDay, calendar.startOfDay(*replayed.lastDay).value_or(*replayed.lastDay));
  defaults_.set(DefaultsKeys::streakDays, replayed.days);
  defaults_.set(DefaultsKeys::streakFreezes, replayed.freezes);
  defaults_.set(DefaultsKeys::streakFrozenDays, notEarlierThan(replayed.frozen, frozenCutOff(now, calendar)));
}

void ReviewStreak::forgetAccount() {
  defaults_.remove(DefaultsKeys::streakLastDay);
  defaults_.remove(DefaultsKeys::streakDays);
  defaults_.remove(DefaultsKeys::streakFreezes);
  defaults_.remove(DefaultsKeys::streakFrozenDays);
  defaults_.remove(DefaultsKeys::streakGoal);
  defaults_.remove(DefaultsKeys::streakStudyDays);
  defaults_.remove(DefaultsKeys::streakStudyDaysPushed);
  // A wiped notebook must never be seeded again from nothing.
  defaults_.set(DefaultsKeys::streakStudyDaysSeeded, true);
}

}  // namespace dravin
