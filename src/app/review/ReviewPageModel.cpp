/*
 * Works out what the review page shows and decides when a practice run begins. The ReviewPage
 * functions compute the screen, streak texts, week strip and mastery bar from their arguments;
 * ReviewPageModel adds the state, listening to the session and passing its changes on. A run
 * begins through start or through a pending request, which is taken up only while the page is
 * visible: shown and requestChanged both lead to takeRequest. Neither way replaces a run that
 * still has items.
 */
#include "app/review/ReviewPageModel.h"

#include <algorithm>

#include "core/practice/ReviewSession.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/PracticeLog.h"

namespace dravin {

namespace ReviewPage {

using LearnerStats::Mastery;

// Items are tested first, so a session without them is Start whatever its ending says.
Screen screenOf(const ReviewSession& session) {
  if (session.items().empty()) return Screen::Start;
  if (!session.ending()) return Screen::Running;
  if (session.ending()->kind == ReviewSession::Ending::Kind::Complete) return Screen::Complete;
  return Screen::Summary;
}

StreakHeader streakHeader(int days) {
  const QString line = days < 1 ? QStringLiteral("Finish a section or a practice today.")
                                 : QStringLiteral("Keep it going with one section or one practice.");
  if (days == 0) return {QStringLiteral("Start a streak"), line, false};
  if (days == 1) return {QStringLiteral("1 day streak"), line, true};
  // A negative count (a clock set back) still reads as a number.
  return {QStringLiteral("%1 day streak").arg(days), line, days >= 1};
}

// 3 days towards 7 give "3 of 7 days" and about 0.43; 9 days give "7 of 7 days" and 1.0. Without a
// goal or a streak there is nothing to show.
std::optional<Goal> goal(int days, std::optional<qint64> goalDays) {
  const qint64 target = goalDays.value_or(0);
  if (target < 1 || days < 1) return std::nullopt;
  return Goal{QStringLiteral("%1 of %2 days").arg(std::min<qint64>(days, target)).arg(target),
              std::min(1.0, double(days) / double(target))};
}

// Walks back from the last day of the streak, turns the result round and fills up with open days.
// Frozen days take a place but do not count: 3 days ending on a Friday with Wednesday frozen give
// Tuesday, Thursday and Friday reviewed, Wednesday frozen, then Saturday to Monday open.
QList<ReviewStreak::WeekDay> weekStrip(int days, const std::optional<QDateTime>& lastDay,
                                       const QList<QDateTime>& frozenDays, const QDateTime& now,
                                       const Calendar& calendar) {
  using Mark = ReviewStreak::DayMark;
  constexpr int kDays = 7;
  QList<ReviewStreak::WeekDay> strip;
  if (lastDay && days >= 1) {
    std::optional<QDateTime> day = calendar.startOfDay(*lastDay);
    int reviewed = 0;
    // A streak of seven or more fills the strip and leaves no open day.
    while (day && strip.size() < kDays && reviewed < days) {
      const bool frozen = std::any_of(frozenDays.begin(), frozenDays.end(),
                                      [&](const QDateTime& bridged) { return calendar.isSameDay(bridged, *day); });
      strip.append({*day, frozen ? Mark::Frozen : Mark::Reviewed});
      if (!frozen) ++reviewed;
      day = calendar.startOfDay(*day, -1);
    }
    std::reverse(strip.begin(), strip.end());
  }
  std::optional<QDateTime> open =
      strip.isEmpty() ? calendar.startOfDay(now) : calendar.startOfDay(strip.last().day, 1);
  while (open && strip.size() < kDays) {
    strip.append({*open, Mark::Open});
    open = calendar.startOfDay(*open, 1);
  }
  return strip;
}

std::vector<Segment> masteryBar(const std::vector<std::pair<Mastery, int>>& counts, double width) {
  int total = 0;
  // Negative counts add nothing here, and the count test below gives them no segment.
  for (const auto& [mastery, count] : counts) total += std::max(0, count);
  const double t = total < 2 ? 1.0 : double(total);
  std::vector<Segment> segments;
  for (const auto& [mastery, count] : legend(counts)) {
    // At width 206, counts of 3 and 1 give 150 and 50; a share under 4 is raised to 4 so that a
    // small count stays visible.
    if (count > 0) segments.push_back({mastery, std::max(4.0, (width - 6.0) * double(count) / t)});
  }
  return segments;
}

// The rows keep this fixed order whatever the order of counts, and a level missing there gets 0;
// masteryBar takes its own order from here.
std::vector<std::pair<Mastery, int>> legend(const std::vector<std::pair<Mastery, int>>& counts) {
  std::vector<std::pair<Mastery, int>> rows;
  for (Mastery mastery : {Mastery::Mastered, Mastery::Learning, Mastery::Due, Mastery::New_}) {
    const auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == mastery; });
    rows.emplace_back(mastery, found == counts.end() ? 0 : found->second);
  }
  return rows;
}

double summarySeconds(const PracticeClock& clock, const QDateTime& now) {
  return clock.settled + clock.currentCard(now);
}

}  // namespace ReviewPage

ReviewPageModel::ReviewPageModel(ReviewSession& session, ReviewSignal& signal, Requests requests,
                                 QueueSource queue, QObject* parent)
    : QObject(parent),
      session_(session),
      signal_(signal),
      requests_(std::move(requests)),
      queue_(std::move(queue)),
      hadItems_(!session.items().empty()) {
  connect(&session_, &ReviewSession::changed, this, [this] {
    const bool hasItems = running();
    // A run that ended or was abandoned: the tray and the reminder follow at once.
    if (hadItems_ && !hasItems) signal_.refresh();
    hadItems_ = hasItems;
    emit changed();
  });
}

ReviewPage::Screen ReviewPageModel::screen() const { return ReviewPage::screenOf(session_); }

bool ReviewPageModel::running() const { return !session_.items().empty(); }

void ReviewPageModel::shown() {
  visible_ = true;
  takeRequest();
}

void ReviewPageModel::hidden() { visible_ = false; }

void ReviewPageModel::requestChanged() {
  // A request that comes while the page is hidden stays pending until shown.
  if (visible_) takeRequest();
}

void ReviewPageModel::start(const TodayQueue& queue) {
  if (running()) return;
  session_.begin(queue.items);
}

void ReviewPageModel::takeRequest() {
  if (!requests_.pending()) return;
  // Cleared before the running test, so a request dropped during a run does not start another one
  // later.
  requests_.clear();
  if (running()) return;  // a request during a run is dropped
  // Asked for only now, so the run gets the queue of this moment; an empty one starts nothing.
  TodayQueue today = queue_();
  if (!today.isEmpty()) session_.begin(std::move(today.items));
}

}  // namespace dravin
