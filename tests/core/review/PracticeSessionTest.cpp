/*
 * Runs practice sessions against a real notebook store, with the clock, the application state and
 * the speech service replaced by ones the test controls. A run goes from begin through next, pause
 * or leave to an ending, then to the summary and wrapUp; along the way it writes a PracticeSession
 * record, sends analytics events and updates the rules for today. The later tests cover what
 * surrounds a run: the due signal, the queue, the synced row of a session, today's totals and the
 * usual practice hour.
 */
#include "core/practice/ReviewSession.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/PracticeSession.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/practice/UsualPracticeHour.h"
#include "core/review/PracticeFixtures.h"
#include "core/review/PracticeLog.h"
#include "core/review/ReviewRules.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "support/RecordingAnalytics.h"
#include "support/Services.h"

namespace dravin {
namespace {

using test::at;

TEST(PracticeClock, CountsAtMostFiveMinutesACardAndOnlyWhileRunning) {
  PracticeClock clock;
  clock.resume(at(5, 20, 9));
  clock.lapCard(at(5, 20, 9, 10));  // ten minutes on one card
  EXPECT_EQ(clock.settled, 300);
  EXPECT_TRUE(clock.isRunning());
  // A lap is measured from the previous lap, not from resume, so these 40 s are added to the
  // capped 300.
  clock.lapCard(at(5, 20, 9, 10, 40));
  EXPECT_EQ(clock.settled, 340);

  PracticeClock paused;
  paused.resume(at(5, 20, 9));
  paused.stop(at(5, 20, 9, 0, 20));
  paused.resume(at(5, 20, 9, 5));
  // 20 s before the stop and 30 s after the second resume make 50; the time between them is
  // dropped.
  paused.lapCard(at(5, 20, 9, 5, 30));
  EXPECT_EQ(paused.settled, 50);

  PracticeClock backwards;
  backwards.resume(at(5, 20, 9));
  // If the system clock moves back an hour, the lap counts as zero instead of reducing the total.
  backwards.lapCard(at(5, 20, 8));
  EXPECT_EQ(backwards.settled, 0);
}

// Wires the session to its collaborators. The order of the members matters: they are built from
// top to bottom and destroyed in reverse, and the rules, queue and session hold on to the store,
// services and defaults declared above them.
class PracticeRunTest : public ::testing::Test {
 protected:
  test::NotebookStore store;
  test::Services services;
  Defaults& defaults = services.defaults;
  test::RecordingAnalytics& analytics = services.events;
  FakeSpeechRecognition speech;
  ManualApplicationState application;
  // The queue and the session read this through lambdas at the time of each call, so a test moves
  // time forward by assigning to it.
  QDateTime now = at(5, 20, 9);
  ReviewRules rules{store.context(), defaults, services.streak, services.analytics, Calendar(test::berlinZone())};
  PracticeQueue queue{store.context(), defaults,        services.learnerLanguage,
                      speech,          [this] { return now; }, Calendar(test::berlinZone())};
  LevelUp levelUp{store.context(), defaults, services.analytics};
  ReviewSession session{store.context(), defaults, rules, queue, levelUp, services.analytics,
                        application,     [this] { return now; }};

  // Makes items that alternate between families: even positions are word items (Recall), odd ones
  // agree items (Reflect). The words are inserted but not saved.
  std::vector<ReviewItem> items(int count) {
    std::vector<ReviewItem> out;
    for (int i = 0; i < count; ++i) {
      auto w = test::savedWord(QStringLiteral("w%1").arg(i), QStringLiteral("m"), at(5, 1));
      store.context().insert(w);
      out.push_back(i % 2 ? ReviewItem::agree(w) : ReviewItem::word(w, Choices{{"a", "b", "c", "d"}, 0}));
    }
    return out;
  }
  // Fetches afresh on each call, so the result reflects the records as they are after the latest
  // answer.
  std::vector<store::Ref<PracticeSession>> sessions() { return store.context().fetch(store::Fetch<PracticeSession>{}); }
};

TEST_F(PracticeRunTest, ARunOfOneItemEndsAtItsAnswer) {
  session.begin(items(1));
  EXPECT_EQ(analytics.names(), QStringList{"today_review_started"});
  EXPECT_EQ(analytics.events[0].second.value("planned"), 1);
  EXPECT_EQ(analytics.events[0].second.value("recall"), 1);
  EXPECT_EQ(analytics.events[0].second.value("speak"), 0);
  now = now.addSecs(12);
  session.next(session.items()[0], QStringLiteral("correct"));
  // The index stays on the last item instead of moving past the end, so it remains valid for
  // items() while the ending shows.
  EXPECT_EQ(session.index(), 0);
  EXPECT_TRUE(session.finished());
  ASSERT_TRUE(session.ending());
  EXPECT_EQ(session.ending()->kind, ReviewSession::Ending::Kind::Complete);
  EXPECT_TRUE(rules.reviewedToday(now));
  const auto runs = sessions();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0]->completed);
  EXPECT_EQ(runs[0]->cards, 1);
  EXPECT_EQ(runs[0]->seconds, 12);
  EXPECT_EQ(runs[0]->language, QStringLiteral("en"));
  // The run finished in the hour from 9:00, which is now the only noted hour. Without one the
  // result would be 20.
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 9);
  EXPECT_TRUE(analytics.names().contains(QStringLiteral("today_review_completed")));
  // The first call turns Complete into Summary. The second must leave it alone, so a repeated call
  // does no harm.
  session.showSummary();
  session.showSummary();
  EXPECT_EQ(session.ending(), (ReviewSession::Ending{ReviewSession::Ending::Kind::Summary, std::nullopt}));
}

// Each answer reaches the file as it is given, not at the end of the run.
TEST_F(PracticeRunTest, EveryAnswerIsSavedAtOnce) {
  session.begin(items(3));
  for (int answered = 1; answered <= 2; ++answered) {
    now = now.addSecs(10);
    session.next(session.items()[size_t(answered - 1)], QStringLiteral("correct"));
    EXPECT_FALSE(store.context().hasChanges()) << "after answer " << answered;
    // Plain SQL goes around the context and its objects in memory, so it proves that the row
    // itself was updated.
    EXPECT_EQ(store.container().database().scalar("SELECT MAX(\"cards\") FROM \"PracticeSession\"", -1), answered);
  }
}

TEST_F(PracticeRunTest, SkipsCountAsAnswersButNotInTheTally) {
  session.begin(items(3));
  session.next(session.items()[0], QStringLiteral("skipped"));
  session.next(session.items()[1], QStringLiteral("cant_write"));
  EXPECT_EQ(session.answered(), 2);
  // Two counts are kept apart: answered() and the record's cards include skips, because the
  // learner did get through those items, while the tally leaves them out.
  EXPECT_EQ(session.tally().answered, 0);
  EXPECT_EQ(sessions().front()->cards, 2);
  session.leave();  // only skips so far: the prompt still shows
  EXPECT_TRUE(session.confirmingQuit());
  session.stop();
  // Stopped carries the answers given and the items planned: 2 of 3. A finished run has no such
  // value, which is how a summary tells the two apart.
  EXPECT_EQ(session.ending(), (ReviewSession::Ending{ReviewSession::Ending::Kind::Summary, ReviewSession::Stopped{2, 3}}));
  EXPECT_FALSE(sessions().front()->completed);
  session.showSummary();  // after a stop: nothing changes
  EXPECT_TRUE(session.ending()->stopped);
}

TEST_F(PracticeRunTest, LeavingAtOnceRecordsAnAbandonAndNoRun) {
  session.begin(items(2));
  session.leave();
  // With no answer given there is nothing to lose, so leave ends the run without asking and clears
  // the items.
  EXPECT_FALSE(session.confirmingQuit());
  EXPECT_TRUE(session.items().empty());
  EXPECT_TRUE(sessions().empty());
  const auto& last = analytics.events.back();
  EXPECT_EQ(last.first, QStringLiteral("today_review_abandoned"));
  EXPECT_EQ(last.second.value("answered"), 0);
  EXPECT_EQ(last.second.value("planned"), 2);
  // The event names the type of the item that was showing when the learner left.
  EXPECT_EQ(last.second.value("card"), QStringLiteral("word"));
}

TEST_F(PracticeRunTest, PausingAFamilyDropsItsLaterItems) {
  auto list = items(4);  // word, agree, word, agree
  session.begin(list);
  session.pause(ReviewFamily::Reflect, session.items()[0], QStringLiteral("cant_write"));
  ASSERT_EQ(session.items().size(), 2u);  // the current item stays, the later agree item goes
  EXPECT_EQ(session.items()[1].kind(), ReviewItem::Kind::Word);
  // A pause lasts 900 s, a quarter of an hour, and is stored as its end time in the defaults.
  EXPECT_EQ(defaults.stored(ReviewPause::key(ReviewFamily::Reflect)), now.addSecs(900));
  session.pause(ReviewFamily::Recall, session.items()[1], QStringLiteral("cant_write"));
  EXPECT_TRUE(session.finished());  // every later item was of that family
}

TEST_F(PracticeRunTest, TimeInTheBackgroundDoesNotCount) {
  // The run begins while the application is inactive, so its clock must wait for the first
  // activation: the 100 s that follow are not counted.
  application.setActive(false);
  session.begin(items(2));
  now = now.addSecs(100);
  application.setActive(true);
  now = now.addSecs(20);
  session.next(session.items()[0], QStringLiteral("correct"));
  // Only the 20 s since activation count. The record is already up to date after this answer,
  // before the run is over.
  EXPECT_EQ(sessions().front()->seconds, 20);
  application.setActive(false);
  now = now.addSecs(600);
  application.setActive(true);
  now = now.addSecs(5);
  session.next(session.items()[1], QStringLiteral("wrong"));
  // Going inactive stops the clock, which drops the 600 s; the 5 s after the return bring the
  // total to 25.
  EXPECT_EQ(sessions().front()->seconds, 25);
  EXPECT_EQ(session.tally().checked, 1);  // an agree answer has no verdict
  EXPECT_EQ(session.tally().right, 1);
}

TEST_F(PracticeRunTest, WrapUpShowsLevelRisesBeforeGoingBack) {
  session.begin(items(1));
  session.next(session.items()[0], QStringLiteral("correct"));
  session.showSummary();
  session.wrapUp();  // nothing measured: no rise
  EXPECT_TRUE(session.items().empty());
  EXPECT_TRUE(session.levelUps().empty());

  // These marks hold the level last recorded for the language, per dimension and overall. A rise
  // is measured against them, so evidence for B2 lies clearly above A2.1.
  defaults.setText(QStringLiteral("v2.levelMark.en.reading"), QStringLiteral("A2.1"));
  defaults.setText(QStringLiteral("v2.levelMark.en.overall"), QStringLiteral("A2.1"));
  // Four supporting observations on four different days, today and the three before, are enough
  // here to raise the level.
  for (int i = 0; i < 4; ++i) {
    auto e = store.context().insert(std::make_shared<LearnerEvidence>(1.0));
    e.edit()->kindRaw = QStringLiteral("supports");
    e.edit()->levelRaw = QStringLiteral("B2");
    e.edit()->observedAt = now.addDays(-i);
    e.edit()->sourceRaw = QStringLiteral("rule");
    e.edit()->dimension = QStringLiteral("reading");
    e.edit()->language = QStringLiteral("en");
    e.edit()->producer = QStringLiteral("reading-rule@1");
  }
  ASSERT_TRUE(store.context().save());
  // The same session object can begin again, since wrapUp emptied it after the first run.
  session.begin(items(1));
  session.next(session.items()[0], QStringLiteral("correct"));
  session.showSummary();
  session.wrapUp();
  ASSERT_FALSE(session.levelUps().empty());
  EXPECT_FALSE(session.items().empty());  // the summary stays under the dialog
  // Dismissing finishes what wrapUp held back: the rises and the items are cleared together.
  session.dismissLevelUps();
  EXPECT_TRUE(session.levelUps().empty());
  EXPECT_TRUE(session.items().empty());
}

TEST_F(PracticeRunTest, BeginWithNothingStartsNothing) {
  session.begin({});
  // No started event is sent, so the analytics do not show a run that was never answered or
  // abandoned.
  EXPECT_TRUE(analytics.events.isEmpty());
  EXPECT_TRUE(session.items().empty());
}

TEST_F(PracticeRunTest, TheSignalIsOffOnceTodaysRunIsDone) {
  ReviewSignal signal(store.context(), queue, rules);
  EXPECT_FALSE(signal.due());
  for (int i = 0; i < 4; ++i) store.context().insert(test::savedWord(QStringLiteral("w%1").arg(i), QStringLiteral("m%1").arg(i), at(5, 1)));
  ASSERT_TRUE(store.context().save());
  // The signal is refreshed after each change to the words or rules; the test does not count on it
  // noticing by itself.
  signal.refresh();
  EXPECT_TRUE(signal.due());
  // Marks today as done through the rules alone, without a session. The words are still there, so
  // the signal goes off because of the finished day and not because of an empty queue.
  rules.completed(1, now, now);
  signal.refresh();
  EXPECT_FALSE(signal.due());
}

TEST_F(PracticeRunTest, TheQueueHearsTheLearningLanguageAndPauses) {
  speech.languages = {QStringLiteral("en")};
  auto r = test::reading(QStringLiteral("R"), {{QStringLiteral("One.")}, {QStringLiteral("Two.")}}, 1, at(5, 1));
  store.context().insert(r);
  const auto speak = queue.queue({}, {r}, {}, {});
  EXPECT_EQ(speak.count(ReviewFamily::Speak), 1);
  // The pause began 60 s ago and so has 840 s left. Moving the clock on by 900 s takes it past the
  // end, and the item returns.
  ReviewPause::pause(defaults, ReviewFamily::Speak, now.addSecs(-60));
  EXPECT_EQ(queue.queue({}, {r}, {}, {}).count(ReviewFamily::Speak), 0);
  now = now.addSecs(900);
  EXPECT_EQ(queue.queue({}, {r}, {}, {}).count(ReviewFamily::Speak), 1);
  defaults.setText(QStringLiteral("dravin.captureLanguage"), QStringLiteral("fr-FR"));
  EXPECT_EQ(queue.queue({}, {r}, {}, {}).count(ReviewFamily::Speak), 0);  // no French readings, no French voice
  // The region is dropped from the stored fr-FR, so languages are compared by the short key.
  EXPECT_EQ(queue.learningLanguage(), QStringLiteral("fr"));
}

TEST(PracticeSessionPayload, RowsAndTheirMerge) {
  test::NotebookStore store;
  PracticeSession local(QUuid::createUuid(), at(5, 20, 9), QString());
  local.seconds = 90;
  local.cards = 5;
  const QUuid user = QUuid::createUuid();
  const QByteArray json = PracticeSessionPayload(local, user).toJson();
  // The text is checked at both ends because the order of the fields is fixed: id first, language
  // last. An empty language is written as null, not as an empty string.
  EXPECT_TRUE(json.startsWith("{\"id\":\"")) << json.toStdString();
  EXPECT_TRUE(json.endsWith(",\"completed\":false,\"language\":null}")) << json.toStdString();

  auto row = PracticeSessionPayload::fromJson(QJsonDocument::fromJson(json).object());
  ASSERT_TRUE(row);
  row->seconds = 120;
  row->cards = 4;
  auto record = store.context().insert(std::make_shared<PracticeSession>(local.id, local.startedAt, QString()));
  record.edit()->seconds = 90;
  record.edit()->cards = 5;
  QHash<QUuid, store::Ref<PracticeSession>> existing{{record->id, record}};
  // Merging takes the larger value of each field: seconds become 120 from the row, cards stay at 5
  // from the record. Neither side's progress is lost, and the record remains marked for a push
  // because the row has fewer cards.
  row->apply(store.context(), existing);
  EXPECT_EQ(record->seconds, 120);
  EXPECT_EQ(record->cards, 5);
  EXPECT_TRUE(record->needsPush);

  PracticeSessionPayload pulled = *row;
  pulled.id = QUuid::createUuid();
  pulled.language.reset();
  pulled.startedAt = QStringLiteral("not a time");
  // An unknown id creates a record and adds it to the map, so a later row with that id would find
  // it. An unreadable start time does not prevent this, and a missing language becomes an empty
  // string. What was just pulled needs no push.
  pulled.apply(store.context(), existing);
  const auto created = existing.value(pulled.id);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->language, QString());
  EXPECT_FALSE(created->needsPush);

  QString error;
  // A row without the needed fields gives no payload, and the reason is written to the error
  // argument.
  EXPECT_FALSE(PracticeSessionPayload::fromJson(QJsonDocument::fromJson(R"({"id":"x"})").object(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(PracticedToday, SumsTodayByLanguageKey) {
  test::NotebookStore store;
  const auto add = [&](const QDateTime& started, const char* language, int cards, double seconds) {
    auto s = store.context().insert(
        std::make_shared<PracticeSession>(QUuid::createUuid(), started, QString::fromLatin1(language)));
    s.edit()->cards = cards;
    s.edit()->seconds = seconds;
  };
  // en-US and en share a key, so 2 + 3 cards and 40 + 50 s add up. The 90 s are 1.5 minutes, which
  // the line rounds to 2.
  add(at(5, 20, 8), "en-US", 2, 40);
  add(at(5, 20, 10), "en", 3, 50);
  add(at(5, 19, 23, 59), "en", 9, 500);  // began before midnight
  add(at(5, 20, 10), "zh-Hant", 1, 10);
  add(at(5, 20, 10), "nb", 1, 10);
  add(at(5, 20, 11), "nn", 1, 10);
  ASSERT_TRUE(store.context().save());
  const Calendar berlin(test::berlinZone());
  const auto en = PracticedToday::count(store.context(), QStringLiteral("en"), at(5, 20, 12), berlin);
  EXPECT_EQ(en.cards, 5);
  EXPECT_EQ(en.seconds, 90);
  EXPECT_EQ(en.line(), QStringLiteral("5 cards · 2 min today"));
  // Chinese scripts stay separate: practice in zh-Hant does not count for zh-Hans. Bokmål and
  // Nynorsk, nb and nn, both count for no.
  EXPECT_EQ(PracticedToday::count(store.context(), QStringLiteral("zh-Hans"), at(5, 20, 12), berlin).cards, 0);
  EXPECT_EQ(PracticedToday::count(store.context(), QStringLiteral("no"), at(5, 20, 12), berlin).cards, 2);

  const struct {
    int cards;
    double seconds;
    std::optional<QString> line;
  } lines[] = {{0, 0, std::nullopt},
               {1, 20, QStringLiteral("1 card today")},
               {2, 29, QStringLiteral("2 cards today")},
               {2, 30, QStringLiteral("2 cards · 1 min today")}};
  // Minutes are rounded first and left out when they come to zero: 29 s shows cards alone, 30 s
  // shows 1 min. Zero cards give no line at all. The extra parentheses keep the macro from
  // splitting at the comma inside the braces.
  for (const auto& l : lines) EXPECT_EQ((PracticedToday{l.cards, l.seconds}.line()), l.line) << l.seconds;
}

TEST(UsualPracticeHour, TheUpperMedianOfTheLastTen) {
  Defaults defaults;
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 20);
  const auto store = [&](QList<qint64> hours) { defaults.set(DefaultsKeys::reviewHours, hours); };
  store({9, 21});
  // With an even number of hours the upper of the two middle ones is taken, at index n / 2: index
  // 1 of {9, 21} is 21, and index 1 of {7, 8, 22} is 8.
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 21);
  store({7, 8, 22});
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 8);
  store({23, 23});
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 23);
  store({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The list is full at ten, so adding 18 pushes out the oldest entry, 1. The order is by time of
  // finishing, not by size.
  UsualPracticeHour::noteReviewFinished(defaults, at(5, 20, 18), Calendar(test::berlinZone()));
  EXPECT_EQ(defaults.stored(DefaultsKeys::reviewHours), (QList<qint64>{2, 3, 4, 5, 6, 7, 8, 9, 10, 18}));
  // Text stored where a list belongs is treated like no history, and the default hour of 20 comes
  // back.
  defaults.setText(DefaultsKeys::reviewHours.name, QStringLiteral("9"));
  EXPECT_EQ(UsualPracticeHour::usualHour(defaults), 20);
}

}  // namespace
}  // namespace dravin
