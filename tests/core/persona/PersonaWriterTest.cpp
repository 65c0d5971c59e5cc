/*
 * Checks when a new persona story is due, how much material it needs, and what the writer does
 * after a good answer, an empty one or a failure. The rule tests call plain functions with fixed
 * numbers. The writer tests run the writer with its store and client against an API double:
 * material goes out as a request, the answer becomes a chapter, and a sync request and an event
 * follow. Writing is asynchronous, so each test waits for the task before looking at the results.
 */
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Stories.h"
#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/language/LearnerLanguage.h"
#include "core/persona/PersonaStoryClient.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/persona/PersonaStoryWriter.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/ApiServer.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingSync.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;
using Fingerprint = LearningThread::Fingerprint;

// Fixed and in UTC, so ages come out exact whatever the clock or time zone of the machine.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
constexpr double kDay = 86'400;

// A stored story with fingerprint 5 readings, 20 words, 1 answer, `age` seconds old.
PersonaStory storedStory(double age, const QString& target = QStringLiteral("en")) {
  return test::story(ReferenceTime::seconds(kNow) - age, target);
}

// `due` is the answer of isDue and `dot` that of hasNewChapter. They differ where no story that
// says something is stored: with none, or with an empty one in another language, writing is due
// but there is no dot.
TEST(PersonaStoryRules, TheDueRuleAtItsThresholds) {
  struct Case {
    const char* what;
    Fingerprint counts;
    std::optional<PersonaStory> stored;
    QString target;
    bool due;
    bool dot;
  };
  // The rows on either side show that the limit is included: a story of exactly this age is due,
  // one a second younger is not.
  const double three = PersonaStoryWriter::kRewriteAge;
  // Growth is measured from the stored counts 5, 20, 1. So 6, 34, 2 has grown by 1, 14, 1 and
  // misses each limit, while two more readings, fifteen more words or two more answers are enough
  // by themselves once the story is old enough. Another language needs neither growth nor age:
  // that row's story is 0 seconds old.
  const std::vector<Case> cases{
      {"no story", {6, 34, 2}, std::nullopt, "en", true, false},
      {"another language", {5, 20, 1}, storedStory(0, "ko"), "en", true, true},
      {"growth 1, 14, 1", {6, 34, 2}, storedStory(10 * kDay), "en", false, false},
      {"two more readings, exactly three days", {7, 20, 1}, storedStory(three), "en", true, true},
      {"two more readings, a second early", {7, 20, 1}, storedStory(three - 1), "en", false, false},
      {"fifteen more words", {5, 35, 1}, storedStory(10 * kDay), "en", true, true},
      {"two more answers", {5, 20, 3}, storedStory(10 * kDay), "en", true, true},
      {"growth on a two-day-old story", {50, 200, 20}, storedStory(2 * kDay), "en", false, false},
      {"fewer than before", {0, 0, 0}, storedStory(10 * kDay), "en", false, false},
      {"an empty story counts as written", {7, 20, 1}, test::emptyStory(ReferenceTime::seconds(kNow)), "en", false, false},
      {"an empty story in another language", {5, 20, 1}, test::emptyStory(0, "ko"), "en", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PersonaStoryWriter::isDue(c.counts, c.stored, c.target, kNow), c.due) << c.what;
    EXPECT_EQ(PersonaStoryWriter::hasNewChapter(c.counts, c.stored, c.target, kNow), c.dot) << c.what;
  }
}

// Three readings are required, and with them either eight words or two answers. 3, 7, 1 just
// misses both of the alternatives, and 2, 100, 10 shows that plenty of words and answers does not
// make up for a missing reading.
TEST(PersonaStoryRules, TheMaterialRuleAtItsThresholds) {
  const struct {
    int readings, words, answers;
    bool enough;
  } cases[] = {{3, 8, 0, true}, {3, 7, 1, false}, {2, 100, 10, false}, {3, 0, 2, true}, {3, 7, 0, false}};
  for (const auto& c : cases) {
    PersonaStoryInput in;
    for (int i = 0; i < c.readings; ++i) in.readings.append({QStringLiteral("r%1").arg(i), std::nullopt, false});
    for (int i = 0; i < c.words; ++i) in.words.append(QStringLiteral("w%1").arg(i));
    for (int i = 0; i < c.answers; ++i) in.answers.append(QStringLiteral("a%1").arg(i));
    EXPECT_EQ(in.hasEnoughMaterial(), c.enough) << c.readings << " " << c.words << " " << c.answers;
  }
}

// The writer over a real defaults file, the API double, recorded events
// and sync requests.
class PersonaWriting : public ::testing::Test {
 protected:
  // The members, `languages` among them, are already built when this body runs, so the settings
  // have to be picked up after construction. The first writer test expects them in the request: ko
  // as target, zh-Hans as source.
  PersonaWriting() { defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko")); defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("zh-Hans")); }
  // Members are destroyed in reverse order, so `api` goes before `network`. TearDown runs ahead of
  // the destructors and drops the cached connections while the server is still there.
  void TearDown() override { network.clearConnectionCache(); }

  // Exactly the least material that is accepted: three readings, eight words, no answers. `counts`
  // is set apart from the lists, so it does not have to agree with them.
  static PersonaStoryInput enough(Fingerprint counts = {3, 8, 0}) {
    PersonaStoryInput in;
    for (int i = 0; i < 3; ++i) in.readings.append({QStringLiteral("r%1").arg(i), std::nullopt, false});
    for (int i = 0; i < 8; ++i) in.words.append(QStringLiteral("w%1").arg(i));
    in.fingerprint = counts;
    return in;
  }

  test::TempDir dir;
  Defaults defaults{dir.path(QStringLiteral("defaults.json"))};
  LearnerLanguage languages{defaults};
  PersonaStoryStore store{defaults};
  QNetworkAccessManager network;
  FakeNetworkReachability reachability;
  test::ApiServer api;
  PersonaStoryClient client{network, reachability, api.url(), 5s, 10s};
  MemorySecretItem tokenItem{QString::fromLatin1(AccountToken::kAccount)};
  AccountToken token{tokenItem};
  test::RecordingAnalytics events;
  Analytics analytics{defaults, token, network, Analytics::Options{.folder = {}, .adjust = {}, .sink = &events}};
  test::RecordingSync sync;
  // Built last, because it takes the objects above; it is therefore also the first to be
  // destroyed.
  PersonaStoryWriter writer{store, client, languages, sync, analytics};
};

TEST_F(PersonaWriting, AFirstStoryIsWrittenSavedSyncedAndReported) {
  QSignalSpy state(&writer, &PersonaStoryWriter::stateChanged);
  auto task = writer.writeIfDue(enough());
  // The work begins with the call and not with the wait, so the flag is already set here.
  EXPECT_TRUE(writer.writing());
  test::waitFor(std::move(task));
  EXPECT_FALSE(writer.writing());
  EXPECT_FALSE(writer.failed());
  // One change into writing and one out of it.
  EXPECT_EQ(state.count(), 2);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(api.http().requests().at(0).body)).object();
  EXPECT_EQ(body.value(QLatin1String("source")).toString(), QStringLiteral("zh-Hans"));
  EXPECT_EQ(body.value(QLatin1String("target")).toString(), QStringLiteral("ko"));
  // No story was stored beforehand, so there is nothing to continue from.
  EXPECT_FALSE(body.contains(QLatin1String("previous")));

  const QList<PersonaChapter> chapters = store.chapters();
  ASSERT_EQ(chapters.size(), 1);
  EXPECT_EQ(chapters[0].version, QStringLiteral("persona-test"));
  // The counts handed in are saved with the story; the next due check measures growth from them.
  EXPECT_EQ(chapters[0].story.fingerprint, (Fingerprint{3, 8, 0}));
  EXPECT_EQ(store.load(), chapters[0].story);
  EXPECT_EQ(sync.requests, 1);
  ASSERT_EQ(events.names(), QStringList{QStringLiteral("persona_story_generated")});
  const QVariantMap p = events.events[0].second;
  EXPECT_EQ(p.value("ok"), true);
  EXPECT_EQ(p.value("found"), true);
  // The four parts are voice, works, habit and drawn, all filled in the double's usual answer.
  EXPECT_EQ(p.value("parts"), 4);
  EXPECT_EQ(p.value("readings"), 3);
  EXPECT_EQ(p.value("words"), 8);
  EXPECT_EQ(p.value("answers"), 0);
  EXPECT_EQ(p.value("surface"), QStringLiteral("mac"));

  // Not due again with the same material; a story in the same language continues from it.
  test::waitFor(writer.writeIfDue(enough()));
  EXPECT_EQ(api.http().requestCount(), 1u);
  // write() does not ask the due rule, so it sends a request where writeIfDue() just declined.
  test::waitFor(writer.write(enough()));
  const QJsonObject again = QJsonDocument::fromJson(QByteArray::fromStdString(api.http().requests().at(1).body)).object();
  EXPECT_TRUE(again.contains(QLatin1String("previous")));
  EXPECT_EQ(store.chapters().size(), 2);
}

TEST_F(PersonaWriting, AFailureStoresNothingAndTryAgainWritesWithoutTheDueRule) {
  api.failNext({.status = 500, .body = "{}"});
  test::waitFor(writer.writeIfDue(enough()));
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.writing());
  EXPECT_FALSE(defaults.contains(DefaultsKeys::personaChapters));
  EXPECT_EQ(sync.requests, 0);
  ASSERT_EQ(events.events.size(), 1);
  // The whole map is compared, so a failed attempt must not report counts of material.
  EXPECT_EQ(events.events[0].second, (QVariantMap{{"ok", false}, {"surface", QStringLiteral("mac")}}));

  test::waitFor(writer.write(enough()));
  EXPECT_FALSE(writer.failed());
  EXPECT_EQ(store.chapters().size(), 1);

  // Too little material never reaches the server, retry or not.
  PersonaStoryInput little = enough();
  little.words.clear();
  test::waitFor(writer.write(little));
  // The two requests are the failed one and the retry. With three readings but no words or
  // answers, the last call ends before the network.
  EXPECT_EQ(api.http().requestCount(), 2u);
}

TEST_F(PersonaWriting, AnEmptyAnswerIsStoredAndReportedAsNotFound) {
  // A line, a basis and a text of a single space are present, and the story still counts as empty:
  // what matters is whether a part has text once blanks are ignored.
  const QJsonObject empty{{"line", "x"}, {"opening", ""}, {"unknown", ""},
                          {"voice", QJsonObject{{"text", ""}, {"basis", "b"}}}, {"works", QJsonObject{{"text", " "}, {"basis", "b"}}},
                          {"habit", QJsonObject{{"text", ""}, {"basis", ""}}}, {"drawn", QJsonObject{{"text", ""}, {"basis", ""}}}};
  api.persona(empty);
  test::waitFor(writer.write(enough()));
  ASSERT_EQ(store.chapters().size(), 1);
  EXPECT_TRUE(store.load()->isEmpty());
  EXPECT_EQ(events.events[0].second.value("found"), false);
  EXPECT_EQ(events.events[0].second.value("parts"), 0);
  // The due rule counts it as written.
  test::waitFor(writer.writeIfDue(enough()));
  // The empty story was saved with the same counts and language, so nothing has grown and no
  // second request goes out.
  EXPECT_EQ(api.http().requestCount(), 1u);
}

}  // namespace
}  // namespace dravin
