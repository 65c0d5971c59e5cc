/*
 * Keeps a snapshot of what Home shows, worked out from the notebook store and the practice and
 * review parts. A save of a relevant record type starts a zero-length timer, and its timeout runs
 * refresh, which reads the records again, recomputes the fields and emits changed. The shortcut is
 * not part of the snapshot: it is read from the trigger when asked for, and its change has a
 * signal of its own.
 */
#include "app/library/HomeModel.h"

#include <typeindex>

#include "core/capture/KeyTriggerState.h"
#include "core/notebook/Capture.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/Store.h"
#include "core/practice/PracticeQueue.h"
#include "core/reading/ReadingSeries.h"
#include "core/review/PracticeLog.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewScheduler.h"
#include "core/review/ReviewStreak.h"

namespace dravin {

HomeModel::HomeModel(Store& store, HomeParts parts, Now now, Calendar calendar, QObject* parent)
    : QObject(parent), store_(store), parts_(parts), now_(std::move(now)), calendar_(calendar), dates_(calendar) {
  // A single shot of 0 ms fires once control is back in the event loop, and starting it again only
  // restarts it. Three saves in a row within one handler thus cause one refresh, not three.
  refresh_.setSingleShot(true);
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, &HomeModel::refresh);
  connect(&store_.context(), &store::Context::recordsSaved, this, &HomeModel::noteSaved);
  connect(&parts_.trigger, &KeyTriggerState::shortcutChanged, this, &HomeModel::shortcutChanged);
  // Fills the fields at once, so a view can read them as soon as the model exists.
  refresh();
}

void HomeModel::noteSaved(const store::SavedRecords& records) {
  // A lookup alone (the commonest save) changes nothing Home shows.
  for (const std::type_index type : {std::type_index(typeid(StoredReading)), std::type_index(typeid(Word)),
                                      std::type_index(typeid(Capture)), std::type_index(typeid(StoredReflection)),
                                      std::type_index(typeid(ReviewTrack)), std::type_index(typeid(PracticeSession)),
                                      std::type_index(typeid(StoredAsk))}) {
    if (!records.touches(type)) continue;
    refresh_.start();
    return;
  }
}

void HomeModel::refresh() {
  // A direct call also covers a refresh still waiting on the timer, so that one is cancelled.
  refresh_.stop();
  store::Context& context = store_.context();
  // The time is read once, so that the due date, the streak and today's count agree on the day
  // even when midnight passes during the refresh.
  const QDateTime now = now_();
  const auto readings =
      context.fetch(store::Fetch<StoredReading>{}.orderBy(&StoredReading::lastOpenedAt, store::Order::Descending));
  const auto words = context.fetch<Word>();
  const auto reflections = context.fetch<StoredReflection>();
  const auto tracks = context.fetch<ReviewTrack>();

  readings_ = collapsingParts(readings);
  // The queue gets the readings as fetched, not the collapsed list kept for display. It must be
  // set before practiceState below, which reads it.
  queue_ = parts_.practice.queue(words, readings, reflections, tracks);
  const bool practised = parts_.rules.reviewedToday(now);
  state_ = HomeRules::practiceState(practised, queue_);
  hasWords_ = !words.empty();
  nextDue_ = ReviewScheduler::nextDueDate(words, now, calendar_);
  streakDays_ = parts_.streak.currentDays(now, calendar_);
  practisedLine_ = practised ? PracticedToday::count(context, parts_.practice.learningLanguage(), now, calendar_).line()
                             : std::nullopt;
  // Comes last, so listeners find all the fields from the same refresh.
  emit changed();
}

// Worded on each call from the fields the last refresh left.
QString HomeModel::caughtUpLine() const { return HomeRules::caughtUpLine(hasWords_, nextDue_, dates_); }

QString HomeModel::shortcutStep() const { return HomeRules::shortcutStepTitle(parts_.trigger.shortcut()); }

}  // namespace dravin
