/*
 * Runs AnswerCheck end to end against a local HTTP double and a test notebook store, then looks at
 * what was sent, what was stored and which sounds were played. A test makes a card, may load its
 * passage and question, submits an answer and waits while the event loop carries the request and
 * reply. Store, request log and sound list are shared by the checks within one test, so tests
 * compare last entries or running totals. A fault or reply has to be set before the request that
 * should meet it.
 */
#include "core/review/AnswerCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"
#include "core/reading/ReadingService.h"
#include "core/review/PracticeFixtures.h"
#include "core/review/ReviewRules.h"
#include "platform/store/Context.h"
#include "support/ApiServer.h"
#include "support/Services.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;
using test::at;

// Longer than the 5 s limits given to the reading service below, so a request that runs into its
// limit still ends the check before the wait gives up.
constexpr int kLimitMs = 10'000;

// A fault of the API double, set by `set`.
test::HttpServer::Fault fault(const std::function<void(test::HttpServer::Fault&)>& set) {
  test::HttpServer::Fault f;
  set(f);
  return f;
}
// Long enough to be measured: it leaves one evidence record where "it is good" leaves none. The
// double's own reply to it plays the sound for a correct answer.
const QString kLongAnswer = QStringLiteral("I think the idea is right because people learn best when they practise "
                                           "every day and use the words they read in their own sentences.");

class AnswerCheckTest : public ::testing::Test {
 protected:
  // Runs while the fixture's members still exist, so cached connections are dropped before the
  // server they lead to is destroyed.
  void TearDown() override { services.network.clearConnectionCache(); }

  // The clock is fixed, so nothing depends on the day of the run. The sound callback captures the
  // fixture, so a check whose card is gone must still finish before the test returns.
  std::shared_ptr<AnswerCheck> make(AnswerCheck::Card card) {
    return AnswerCheck::make(std::move(card),
                             AnswerCheck::Parts{reading, store.context(), services.learnerLanguage,
                                                [this](bool correct) { sounds.push_back(correct); },
                                                [] { return at(5, 20); }, Calendar(test::berlinZone())});
  }
  static AnswerCheck::Card idea(bool speaking = false) {
    return {QStringLiteral("What does this idea make you think of?"), QStringLiteral("“Practice daily”"),
            QStringLiteral("Practice a little every day."), std::nullopt, {}, speaking};
  }
  // Submits and waits for the check's end.
  void checked(AnswerCheck& check, const QString& answer, AnswerCheck::Speech speech = AnswerCheck::Speech{0, 0}) {
    // A failed ASSERT leaves only this helper, not the calling test, so a caller that reads the
    // result has to check it again. checking() must be true as soon as submit() returns, otherwise
    // the wait below would end at once.
    ASSERT_TRUE(check.submit(answer, speech));
    EXPECT_TRUE(check.checking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check.checking(); }, kLimitMs));
  }
  // The bodies sent to `path`, in order.
  std::vector<QJsonObject> bodies(const char* path) const {
    std::vector<QJsonObject> out;
    for (const auto& r : api.http().requests()) {
      if (r.path == path) out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object());
    }
    return out;
  }
  std::vector<store::Ref<StoredReflection>> reflections() { return store.context().fetch(store::Fetch<StoredReflection>{}); }
  size_t evidence() { return store.context().fetch(store::Fetch<LearnerEvidence>{}).size(); }

  test::NotebookStore store;
  test::Services services;
  mutable test::ApiServer api;
  // Built from services and api, so it has to be declared after them. The 2 s and 5 s limits leave
  // room for the delays of 300 and 400 ms used below.
  ReadingService reading{services.network, services.reachability, api.url(),
                         ReadingService::Limits{.sessionIdle = 2s, .resource = 5s, .askIdle = 2s, .ask = 5s,
                                                .questionIdle = 2s, .question = 5s, .buildIdle = 2s, .build = 5s,
                                                .reflectIdle = 2s, .reflect = 5s}};
  // One entry for each sound played: true for a clear answer, false for a missed one, no entry for
  // a partial one.
  std::vector<bool> sounds;
};

TEST_F(AnswerCheckTest, ATypedAnswerIsSentCutAndKeptWhole) {
  auto check = make(idea());
  // Sixty repeats of ten characters add 600 to the long answer, so the cut at 600 falls inside the
  // repeats.
  const QString answer = kLongAnswer + QStringLiteral(" And more.").repeated(60);  // over 600 characters
  // The outer white space must go before the cut: were it counted, the sent text would begin with
  // it and end three characters early.
  checked(*check, QStringLiteral("  \n") + answer + QStringLiteral("\n\t "));
  ASSERT_TRUE(check->result());
  EXPECT_FALSE(check->failed());

  const auto sent = bodies("/v1/reflect");
  ASSERT_EQ(sent.size(), 1u);
  // Compares the whole object, so a typed answer must not carry a "spoken" field, and "open" must
  // be the string "true", not a boolean.
  EXPECT_EQ(sent[0], (QJsonObject{{"section", "Practice a little every day."},
                                  {"question", "What does this idea make you think of?"},
                                  {"answer", answer.left(600)},
                                  {"source", "en"},
                                  {"target", services.learnerLanguage.definition().code()},
                                  {"open", "true"}}));

  // Kept at once, whole, as a practice answer: no takeaway, grasp or apply check.
  store.reopen();
  const auto kept = reflections();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->question, QStringLiteral("What does this idea make you think of?"));
  EXPECT_EQ(kept[0]->answer, answer);
  EXPECT_EQ(kept[0]->subject, QStringLiteral("“Practice daily”"));
  EXPECT_FALSE(kept[0]->takeaway);
  EXPECT_FALSE(kept[0]->graspRaw);
  EXPECT_FALSE(kept[0]->applyCheckDue);
  EXPECT_FALSE(kept[0]->spoken);
  const auto measured = store.context().fetch(store::Fetch<LearnerEvidence>{});
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0]->producer, QStringLiteral("reflect-writing@1"));
  EXPECT_EQ(sounds, std::vector<bool>{true});
  // One check per card.
  EXPECT_FALSE(check->submit(kLongAnswer));
}

TEST_F(AnswerCheckTest, GraspChoosesTheSoundAndSpokenAnswersSaySo) {
  // The scripted reply goes with this one answer; the other two get the double's own replies,
  // which the table expects to be partial and clear.
  api.reflect(QStringLiteral("no idea at all really"),
              QJsonObject{{"grasp", "missed"}, {"takeaway", "Say what it means to you."}, {"rewrite", ""}});
  const struct {
    const char* answer;
    bool speaking;
    std::vector<bool> sounds;
    size_t evidence;
  } cases[] = {
      {"it is good", false, {}, 0},                  // partial: no sound, too short to measure
      {"no idea at all really", false, {false}, 0},  // missed
      {"", true, {true}, 1},                         // the long answer, spoken: clear
  };
  // The store is not emptied between cases, so evidence is compared as a running total of 0, 0 and
  // 1, while the sounds are cleared for each case.
  size_t evidenceSoFar = 0;
  for (const auto& c : cases) {
    sounds.clear();
    auto check = make(idea(c.speaking));
    const QString answer = *c.answer ? QString::fromUtf8(c.answer) : kLongAnswer;
    // Typed cards get the same speech figures, and these must not make an answer spoken: the
    // card's speaking flag decides whether "spoken" is sent and stored.
    checked(*check, answer, {12.5, 2});
    ASSERT_TRUE(check->result()) << c.answer;
    EXPECT_EQ(sounds, c.sounds) << c.answer;
    evidenceSoFar += c.evidence;
    EXPECT_EQ(evidence(), evidenceSoFar) << c.answer;
    const QJsonObject body = bodies("/v1/reflect").back();
    EXPECT_EQ(body.contains(QLatin1String("spoken")), c.speaking) << c.answer;
    if (c.speaking) {
      EXPECT_EQ(body.value(QLatin1String("spoken")), QStringLiteral("true"));
    }
    EXPECT_EQ(reflections().back()->spoken, c.speaking);
  }
  const auto spoken = store.context().fetch(store::Fetch<LearnerEvidence>{});
  ASSERT_EQ(spoken.size(), 1u);
  EXPECT_EQ(spoken[0]->producer, QStringLiteral("reflect-speaking@1"));
}

TEST_F(AnswerCheckTest, AFailedCheckKeepsTheAnswerAndLeavesTheTrack) {
  ReviewRules rules{store.context(), services.defaults, services.streak, services.analytics,
                    Calendar(test::berlinZone())};
  const QString key = QStringLiteral("idea:practice");
  store.context().insert(test::track(key, at(5, 19), 3, at(5, 10)));
  auto trackOf = [&] {
    return store.context().first(store::Fetch<ReviewTrack>{}.where(&ReviewTrack::key, store::Op::Equal, key));
  };

  const struct {
    const char* name;
    test::HttpServer::Fault fault;
  } faults[] = {{"error status", fault([](auto& f) {
                   f.status = 500;
                   f.body = R"({"code":"internal"})";
                 })},
                {"not JSON", fault([](auto& f) { f.malformed = true; })},
                {"dropped", fault([](auto& f) { f.drop = true; })}};
  for (const auto& f : faults) {
    // Each round adds its own kept answer, so the count is taken first and must grow by exactly
    // one.
    const size_t before = reflections().size();
    api.failNext(f.fault);
    auto check = make(idea());
    checked(*check, kLongAnswer);
    EXPECT_TRUE(check->failed()) << f.name;
    EXPECT_FALSE(check->result()) << f.name;
    // The answer is kept as the failure text promises; nothing is measured.
    ASSERT_EQ(reflections().size(), before + 1) << f.name;
    EXPECT_EQ(reflections().back()->answer, kLongAnswer);
    EXPECT_EQ(evidence(), 0u);
    EXPECT_TRUE(sounds.empty());
    // Next reports "unchecked" and the track stays where it was.
    check->moveTrack(rules, key, at(5, 20));
    EXPECT_EQ(trackOf()->step, 3) << f.name;
    EXPECT_EQ(trackOf()->dueAt, at(5, 19)) << f.name;
  }
  // A checked answer moves it.
  auto check = make(idea());
  checked(*check, kLongAnswer);
  check->moveTrack(rules, key, at(5, 20));
  // The three failed rounds left the track at step 3, so this single move brings it to 4.
  EXPECT_EQ(trackOf()->step, 4);
}

TEST_F(AnswerCheckTest, ACheckEndingAfterTheCardWentIsKeptOnce) {
  // The delay keeps the request open while the scope below drops the test's only pointer to the
  // check.
  api.failNext(fault([](auto& f) { f.delayMs = 400; }));
  {
    auto check = make(idea());
    ASSERT_TRUE(check->submit(kLongAnswer));
    EXPECT_FALSE(check->submit(kLongAnswer));  // one check at a time
  }  // the card goes away
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reflections().empty(); }, kLimitMs));
  // Leaves time for a second, unwanted record or request to show up; the wait above stops at the
  // first record.
  QTest::qWait(300);
  store.reopen();
  EXPECT_EQ(reflections().size(), 1u);
  EXPECT_EQ(evidence(), 1u);
  EXPECT_EQ(sounds, std::vector<bool>{true});
  EXPECT_EQ(bodies("/v1/reflect").size(), 1u);
}

TEST_F(AnswerCheckTest, AnIdeaCardAsksItsQuestionAndAnswersTheOneShown) {
  // The delay meets the next request, so loadPassage() has to run before the answer is submitted:
  // the question is then held back while the answer is checked.
  api.failNext(fault([](auto& f) { f.delayMs = 300; }));
  auto check = make(idea());
  auto loading = check->loadPassage();
  EXPECT_TRUE(check->preparing());
  EXPECT_EQ(check->shownQuestion(), QStringLiteral("Preparing a question..."));
  // Answered while the question is still coming: the card's own question is
  // the one answered, never the placeholder.
  checked(*check, kLongAnswer);
  EXPECT_EQ(bodies("/v1/reflect").back().value(QLatin1String("question")),
            QStringLiteral("What does this idea make you think of?"));
  EXPECT_EQ(reflections().back()->question, QStringLiteral("What does this idea make you think of?"));
  test::waitFor(std::move(loading));
  EXPECT_FALSE(check->preparing());
  ASSERT_TRUE(check->asked());
  EXPECT_EQ(check->shownQuestion(), QStringLiteral("What do you think of \"Practice a little every\"?"));
  EXPECT_EQ(bodies("/v1/question").back(), (QJsonObject{{"passage", "Practice a little every day."},
                                                        {"source", "en"},
                                                        {"target", services.learnerLanguage.definition().code()},
                                                        {"style", "open"}}));
  // Asked once for the card's life.
  test::waitFor(check->loadPassage());
  EXPECT_EQ(bodies("/v1/question").size(), 1u);

  // The asked question is the one answered once it is there.
  auto next = make(idea());
  test::waitFor(next->loadPassage());
  checked(*next, kLongAnswer);
  EXPECT_EQ(bodies("/v1/reflect").back().value(QLatin1String("question")), next->asked()->question);

  // A failed question leaves the card's own; the next showing asks again.
  api.failNext(fault([](auto& f) { f.status = 503; }));
  auto failing = make(idea());
  test::waitFor(failing->loadPassage());
  EXPECT_FALSE(failing->asked());
  EXPECT_EQ(failing->shownQuestion(), QStringLiteral("What does this idea make you think of?"));
  // The fault was used up by the first load. An idea card still without a question sends a new
  // request here, unlike a lesson card that already has its passage.
  test::waitFor(failing->loadPassage());
  EXPECT_TRUE(failing->asked());
}

TEST_F(AnswerCheckTest, ALessonCardAsksAboutItsPassage) {
  const QString longA = QStringLiteral("alpha ").repeated(80).trimmed();
  const QString longB = QStringLiteral("beta ").repeated(80).trimmed();
  // Both paragraphs together are the card's own text, so a section equal to just one of them
  // proves that the passage was used instead.
  const QString readSoFar = longA + QStringLiteral("\n\n") + longB;
  const struct {
    const char* name;
    std::optional<QString> language;
    const char* source;
  } cases[] = {{"a French reading", QStringLiteral("fr"), "fr"}, {"a reading without a language", std::nullopt, "en"}};
  for (const auto& c : cases) {
    auto r = test::reading(QStringLiteral("R"), {{longA, longB}}, 1, at(5, 1));
    r.edit()->languageRaw = c.language;
    store.context().insert(r);
    auto check = make({QStringLiteral("What do you think about this? Why?"), QStringLiteral("R"), readSoFar, r->id, r,
                       false});
    test::waitFor(check->loadPassage());
    ASSERT_TRUE(check->passage()) << c.name;
    // Either paragraph may be picked, so the test accepts both and then expects the same one in
    // the question and in the check.
    EXPECT_TRUE(*check->passage() == longA || *check->passage() == longB) << c.name;
    const QJsonObject asked = bodies("/v1/question").back();
    EXPECT_EQ(asked.value(QLatin1String("passage")), *check->passage()) << c.name;
    EXPECT_EQ(asked.value(QLatin1String("source")), QString::fromLatin1(c.source)) << c.name;
    // The passage, not all that was read, is the checked section.
    checked(*check, kLongAnswer);
    EXPECT_EQ(bodies("/v1/reflect").back().value(QLatin1String("section")), *check->passage()) << c.name;
    EXPECT_EQ(reflections().back()->readingID, r->id);
  }

  // A failed question is not asked again: the passage stays the section.
  auto r = test::reading(QStringLiteral("S"), {{longA}}, 1, at(5, 1));
  store.context().insert(r);
  api.failNext(fault([](auto& f) { f.status = 500; }));
  auto check = make({QStringLiteral("What do you think about this? Why?"), QStringLiteral("S"), longA, r->id, r, false});
  test::waitFor(check->loadPassage());
  EXPECT_FALSE(check->asked());
  // The failed request is already counted here, so an equal count after the second load means that
  // nothing more was sent.
  const size_t asked = bodies("/v1/question").size();
  test::waitFor(check->loadPassage());
  EXPECT_EQ(bodies("/v1/question").size(), asked);

  // Nothing long enough read: no question, the card's own text is checked.
  auto short_ = test::reading(QStringLiteral("T"), {{QStringLiteral("word ").repeated(5)}}, 1, at(5, 1));
  // Five short words are too little for a passage. This reading is not inserted into the store;
  // the card is handed it directly.
  auto own = make({QStringLiteral("What do you think about this? Why?"), QStringLiteral("T"), QStringLiteral("Own text."),
                   short_->id, short_, false});
  test::waitFor(own->loadPassage());
  EXPECT_FALSE(own->passage());
  EXPECT_FALSE(own->preparing());
  EXPECT_EQ(bodies("/v1/question").size(), asked);
  checked(*own, kLongAnswer);
  EXPECT_EQ(bodies("/v1/reflect").back().value(QLatin1String("section")), QStringLiteral("Own text."));
}

}  // namespace
}  // namespace dravin
