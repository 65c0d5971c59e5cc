/*
 * Builds small notebooks of words, captures, readings, reflections and reading evidence, and
 * checks what the persona input makes of them: cut lists, the fingerprint, the contrast in what
 * sticks, and the habit counts. The fixture's helpers store a record and, captures aside, add it
 * to a vector; input() and sticks() see those vectors and not the notebook, so clearing one starts
 * a new case. Helper calls also set the order in time, as a shared counter makes each new word,
 * reading or reflection a minute later than the one before. The last test stands apart and reads
 * field interests from stored defaults.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/learner/FieldInterests.h"
#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "core/persona/PersonaStoryInput.h"
#include "core/time/ReferenceTime.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

const QDateTime kStart(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());

// The learner's records in a real notebook, made as the input reads them.
class PersonaInput : public ::testing::Test {
 protected:
  // Zero reps means never practised, and a lapse count above zero means missed. Later calls make
  // newer words, so the last one created comes first wherever the newest are wanted.
  store::Ref<Word> word(const QString& lemma, int reps = 0, int lapses = 0, std::optional<QString> pos = std::nullopt) {
    auto w = context().insert(std::make_shared<Word>(lemma, kStart.addSecs(60 * ++made_)));
    w.edit()->review.reps = reps;
    w.edit()->review.lapses = lapses;
    w.edit()->definition.pos = std::move(pos);
    words.push_back(w);
    return w;
  }
  void capture(const store::Ref<Word>& w, const QDateTime& when, std::optional<QUuid> reading = std::nullopt) {
    auto c = std::make_shared<Capture>(w->lemma, when, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       QStringLiteral("reading"), reading);
    // The tested functions are given no list of captures, so this link to the word is how a
    // capture gets counted.
    c->word.set(w);
  }
  store::Ref<StoredReading> reading(const QString& title, const QString& kind = QStringLiteral("article"),
                                    std::optional<QString> topic = std::nullopt) {
    auto r = std::make_shared<StoredReading>();
    r->title = title;
    r->kindRaw = kind;
    r->topicRaw = std::move(topic);
    // The vector is filled oldest first while the input lists the most recently opened first, so
    // the tests also show that the input does its own sorting.
    r->lastOpenedAt = kStart.addSecs(60 * ++made_);
    readings.push_back(context().insert(r));
    return readings.back();
  }
  void reflection(const QString& answer, std::optional<QUuid> reading = std::nullopt) {
    auto r = std::make_shared<StoredReflection>(QStringLiteral("Why?"), answer, std::nullopt, QStringLiteral("s"), reading);
    r->createdAt = kStart.addSecs(60 * ++made_);
    reflections.push_back(context().insert(r));
  }
  // The defaults make evidence that counts as a reading section; a test changes the dimension or
  // the source to see it ignored.
  void section(int words, double seconds, const QString& dimension = QStringLiteral("reading"),
               const QString& source = QStringLiteral("rule")) {
    auto e = std::make_shared<LearnerEvidence>();
    e->dimension = dimension;
    e->sourceRaw = source;
    e->wordCount = words;
    e->dwellSeconds = seconds;
    evidence.push_back(context().insert(e));
  }
  // No interests are passed in, and the days are those of UTC, so the results do not depend on the
  // machine's time zone.
  PersonaStoryInput input(const LearnerPortrait::Persona& persona = {}) {
    return PersonaStoryInput::from(persona, readings, words, reflections, evidence, Calendar(QTimeZone::utc()), {});
  }
  std::optional<PersonaStoryInput::Sticks> sticks() { return PersonaStoryInput::sticksOf(words, readings, reflections); }
  store::Context& context() { return notebook.context(); }

  // Declared before the vectors so that it is destroyed after them: their references point at
  // records of this notebook.
  test::NotebookStore notebook;
  std::vector<store::Ref<StoredReading>> readings;
  std::vector<store::Ref<Word>> words;
  std::vector<store::Ref<StoredReflection>> reflections;
  std::vector<store::Ref<LearnerEvidence>> evidence;
  // Counts words, readings and reflections together and is never reset, not even when a test
  // clears a vector.
  int made_ = 0;
};

TEST_F(PersonaInput, ListsAreCutAndTheFingerprintCountsEverything) {
  for (int i = 0; i < 25; ++i) reading(QStringLiteral("Reading %1").arg(i));
  // Opened last, so it would lead the list if blank titles were let in. It is missing from the
  // fingerprint too, which says 25 and not 26.
  reading(QStringLiteral("   "));
  for (int i = 0; i < 70; ++i) word(QStringLiteral("w%1").arg(i));
  reflection(QStringLiteral("\n\n") + QString(500, QLatin1Char('a')));
  for (int i = 0; i < 11; ++i) reflection(QStringLiteral("answer %1").arg(i));
  // The newest reflection, but blank: it takes none of the ten places and is not counted. The 12
  // in the fingerprint are the long answer and the eleven short ones.
  reflection(QStringLiteral(" \n "));
  const PersonaStoryInput in = input();
  ASSERT_EQ(in.readings.size(), 20);
  EXPECT_EQ(in.readings.first().title, QStringLiteral("Reading 24"));  // most recently opened first
  ASSERT_EQ(in.words.size(), 60);
  EXPECT_EQ(in.words.first(), QStringLiteral("w69"));
  // Of w0 to w69 the sixty newest stay, so the ten oldest, w0 to w9, fall out.
  EXPECT_EQ(in.words.last(), QStringLiteral("w10"));
  ASSERT_EQ(in.answers.size(), 10);
  EXPECT_EQ(in.answers.first(), QStringLiteral("answer 10"));
  EXPECT_EQ(in.fingerprint, (LearningThread::Fingerprint{25, 70, 12}));

  // An older answer changes only the fingerprint: in equality, not in the JSON.
  const PersonaStoryInput before = input();
  reflection(QStringLiteral("an older one"));
  // Set back nine days so that it cannot enter the ten newest answers; the count alone goes from
  // 12 to 13.
  reflections.back().edit()->createdAt = kStart.addDays(-9);
  const PersonaStoryInput more = input();
  EXPECT_NE(more, before);
  EXPECT_EQ(orderedJsonObject(more.members()), orderedJsonObject(before.members()));
  // The long answer, once among the newest, is trimmed and cut to 300.
  reflections.front().edit()->createdAt = kStart.addDays(9);
  EXPECT_EQ(input().answers.first(), QString(300, QLatin1Char('a')));
  // Its first time was 97 minutes after kStart, so this is not quite the old state. It is still
  // older than the ten newest, which is all the comparison below needs.
  reflections.front().edit()->createdAt = kStart;
  EXPECT_EQ(input(), more);
}

TEST_F(PersonaInput, AReadingsFieldIsItsTopicOnOneLine) {
  // Line breaks and runs of spaces become one space, the result is cut to 40 characters, and a
  // topic with nothing left gives no field. A tab is not treated as a space.
  const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
      {QStringLiteral("deep\nsea   fish\rfarming"), QStringLiteral("deep sea fish farming")},
      {QString(100, QLatin1Char('x')), QString(40, QLatin1Char('x'))},
      {QStringLiteral(" \n\r  "), std::nullopt},
      {std::nullopt, std::nullopt},
      {QStringLiteral("tab\tstays"), QStringLiteral("tab\tstays")},
  };
  for (const auto& [topic, field] : cases) {
    // The earlier readings stay in the notebook, but the input sees the vector alone.
    readings.clear();
    reading(QStringLiteral("Title"), QStringLiteral("article"), topic);
    const PersonaStoryInput in = input();
    ASSERT_EQ(in.readings.size(), 1);
    EXPECT_EQ(in.readings[0].field, field);
    // A missing field leaves its key out of the JSON; it is not written as null.
    EXPECT_EQ(in.readings[0].toJson().contains(QLatin1String("field")), field.has_value());
  }
}

TEST_F(PersonaInput, SticksNeedSixteenPractisedWordsEightASideAndAGapOfFifteenHundredths) {
  struct Case {
    const char* what;
    int verbs, verbsMissed, adjectives, adjectivesMissed;
    bool chosen;
  };
  // Every word is practised and has no captures, so only the
  // part-of-speech sides can qualify.
  const std::vector<Case> cases{
      {"a gap of exactly 0.15 qualifies", 20, 3, 20, 0, true},
      {"a gap of 0.149 does not", 1000, 149, 8, 0, false},
      {"a side of 7 never qualifies", 7, 7, 9, 0, false},
      {"sides of 8 qualify", 8, 8, 8, 0, true},
      {"15 practised words give nothing", 8, 8, 7, 0, false},
  };
  for (const Case& c : cases) {
    words.clear();
    // Two reps make the word practised, and the first verbsMissed words get a lapse. The padded
    // capital " V. " still has to count as a verb.
    for (int i = 0; i < c.verbs; ++i) word(QStringLiteral("v%1").arg(i), 2, i < c.verbsMissed ? 1 : 0, QStringLiteral(" V. "));
    for (int i = 0; i < c.adjectives; ++i) word(QStringLiteral("a%1").arg(i), 2, i < c.adjectivesMissed ? 1 : 0, QStringLiteral("adj."));
    const auto found = sticks();
    if (!c.chosen) {
      EXPECT_FALSE(found) << c.what;
      continue;
    }
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->contrast, QStringLiteral("verbs_vs_adjectives")) << c.what;
    EXPECT_EQ(found->a.n, c.verbs) << c.what;
    EXPECT_EQ(found->a.missed, c.verbsMissed) << c.what;
    EXPECT_LE(found->a.missedMost.size(), 3) << c.what;
    // No adjective is missed in the cases that get here, and each has at least eight, so the list
    // is filled to its limit of three.
    EXPECT_EQ(found->b.neverMissed.size(), 3) << c.what;
  }
}

TEST_F(PersonaInput, OnEqualGapsTheEarlierContrastWinsAndTheSidesListTheirWords) {
  // Verbs against adjectives and verbs against nouns give the same gap.
  for (int i = 0; i < 8; ++i) word(QStringLiteral("verb%1").arg(i), 3 + i, i < 5 ? 1 + i : 0, QStringLiteral("v."));
  for (int i = 0; i < 8; ++i) word(QStringLiteral("adj%1").arg(i), 2 + i, 0, QStringLiteral("adj."));
  for (int i = 0; i < 8; ++i) word(QStringLiteral("noun%1").arg(i), 2, 0, QStringLiteral("n."));
  const auto found = sticks();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->contrast, QStringLiteral("verbs_vs_adjectives"));
  // Counts missed words, not lapses, which add up to 15.
  EXPECT_EQ(found->a.missed, 5);
  // Ordered by lapses: verb4 has five, verb3 four and verb2 three.
  EXPECT_EQ(found->a.missedMost, (QStringList{QStringLiteral("verb4"), QStringLiteral("verb3"), QStringLiteral("verb2")}));
  // Words never missed go by reps, highest first: 10, 9 and 8 here, and 9, 8 and 7 for the
  // adjectives below.
  EXPECT_EQ(found->a.neverMissed, (QStringList{QStringLiteral("verb7"), QStringLiteral("verb6"), QStringLiteral("verb5")}));
  EXPECT_EQ(found->b.neverMissed, (QStringList{QStringLiteral("adj7"), QStringLiteral("adj6"), QStringLiteral("adj5")}));
  EXPECT_TRUE(found->b.missedMost.isEmpty());
}

TEST_F(PersonaInput, ReadingSourcesDecideTheLastThreeContrasts) {
  const auto video = reading(QStringLiteral("Clip"), QStringLiteral("video"));
  const auto article = reading(QStringLiteral("Post"), QStringLiteral("article"));
  reflection(QStringLiteral("I wrote about the clip"), video->id);
  // Eight words from the video, all missed; eight from the article, none.
  for (int i = 0; i < 8; ++i) {
    // No word here has a part of speech, so the contrasts between verbs, nouns and adjectives have
    // empty sides and cannot win.
    auto w = word(QStringLiteral("seen%1").arg(i), 2, 1);
    capture(w, kStart, video->id);
    capture(w, kStart, article->id);  // only the first source's kind counts
  }
  for (int i = 0; i < 8; ++i) capture(word(QStringLiteral("read%1").arg(i), 2, 0), kStart, article->id);
  const auto found = sticks();
  ASSERT_TRUE(found);
  // Captured twice, the video words are also side a of "resaved_vs_once",
  // with the same gap of 1: the earlier contrast wins.
  EXPECT_EQ(found->contrast, QStringLiteral("resaved_vs_once"));
  EXPECT_EQ(found->a.n, 8);
  // Captured once each, only the first source's kind tells the sides apart.
  words.clear();
  for (int i = 0; i < 8; ++i) capture(word(QStringLiteral("clip%1").arg(i), 2, 1), kStart, video->id);
  for (int i = 0; i < 8; ++i) capture(word(QStringLiteral("post%1").arg(i), 2, 0), kStart, article->id);
  const auto second = sticks();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->contrast, QStringLiteral("video_vs_article"));
  EXPECT_EQ(second->a.missed, 8);
  EXPECT_EQ(second->b.missed, 0);
}

TEST_F(PersonaInput, HabitsCountSkimmingAboveFourHundredWordsAMinuteAndResavedDays) {
  section(450, 60);                                   // skimmed
  section(400, 60);                                   // read
  // A section without dwell time has no speed to work out, so it is left out of both counts.
  section(100, 0);                                    // no dwell
  section(100, 60, QStringLiteral("vocabulary"));     // another skill
  // At 900 words a minute this would be a second skimmed section, but evidence from this source is
  // not counted.
  section(900, 60, QStringLiteral("reading"), QStringLiteral("llm"));
  const auto fiveOnTwo = word(QStringLiteral("twice"), 1, 1);
  // The five captures alternate between 1 March 09:00 and 2 March 15:00, 30 hours later. That is
  // two days, one short of what resaved needs, however many captures there are.
  for (int i = 0; i < 5; ++i) capture(fiveOnTwo, kStart.addSecs(3600 * 30 * (i % 2)));
  const auto threeDays = word(QStringLiteral("thrice"));
  for (int i = 0; i < 3; ++i) capture(threeDays, kStart.addDays(i));
  for (int n = 0; n < 5; ++n) {
    const auto w = word(QStringLiteral("often%1").arg(n));
    // The words get 4, 5, 6, 7 and 8 captures, each on a day of its own.
    for (int i = 0; i < 4 + n; ++i) capture(w, kStart.addDays(i));
  }
  auto finished = reading(QStringLiteral("Done"));
  finished.edit()->finishedAt = kStart;
  reading(QStringLiteral("Open"));
  const PersonaStoryInput::Habits h = PersonaStoryInput::habitsOf(words, readings, evidence, Calendar(QTimeZone::utc()));
  EXPECT_EQ(h.sections, 2);
  EXPECT_EQ(h.skimmed, 1);
  // Words are counted, not captures: "twice", "thrice" and the five "often" words. "twice" alone
  // has reps and a lapse, hence 1 practised and 6 never practised.
  EXPECT_EQ(h.saved, 7);
  EXPECT_EQ(h.practiced, 1);
  EXPECT_EQ(h.neverPracticed, 6);
  EXPECT_EQ(h.missed, 1);
  EXPECT_EQ(h.readings, 2);
  EXPECT_EQ(h.finished, 1);
  ASSERT_EQ(h.resaved.size(), 4);  // of six with three days or more
  EXPECT_EQ(h.resaved[0], (PersonaStoryInput::Resaved{QStringLiteral("often4"), 8}));
  // Sorted by count, highest first, and cut to four: 8, 7, 6, 5. "often0" with 4 and "thrice" with
  // 3 fall out.
  EXPECT_EQ(h.resaved[3], (PersonaStoryInput::Resaved{QStringLiteral("often1"), 5}));
}

TEST_F(PersonaInput, TraitsAndFormingAxesComeFromThePersona) {
  LearnerPortrait::Persona persona;
  LearnerPortrait::Trait wide;
  wide.id = QStringLiteral("breadth.wide");
  persona.traits = {wide};
  // An axis holds one of three states: a trait, forming or even. Only the forming ones may reach
  // the input's list, in the order of the axes; "time" shows that a default Forming counts too.
  LearnerPortrait::Axis breadth{QStringLiteral("breadth"), {}, {}, wide, std::nullopt};
  LearnerPortrait::Axis reflect{QStringLiteral("reflect"), {}, {}, LearnerPortrait::Axis::Forming{1, 3, {}}, std::nullopt};
  LearnerPortrait::Axis finish{QStringLiteral("finish"), {}, {}, LearnerPortrait::Axis::Even{}, std::nullopt};
  LearnerPortrait::Axis time{QStringLiteral("time"), {}, {}, LearnerPortrait::Axis::Forming{}, std::nullopt};
  persona.axes = {breadth, reflect, finish, time};
  const PersonaStoryInput in = input(persona);
  EXPECT_EQ(in.traits, QStringList{QStringLiteral("breadth.wide")});
  EXPECT_EQ(in.forming, (QStringList{QStringLiteral("reflect"), QStringLiteral("time")}));
  const QJsonObject json = QJsonDocument::fromJson(orderedJsonObject(in.members())).object();
  // With no words there is no contrast, and the key is left out. The fingerprint is left out in
  // any case, as it is used for comparison alone.
  EXPECT_FALSE(json.contains(QLatin1String("sticks")));
  EXPECT_FALSE(json.contains(QLatin1String("fingerprint")));
}

TEST(FieldInterestsForPersona, InterestsOfTheLanguageLongestStandingFirst) {
  Defaults defaults;
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());
  const double day = 86'400;
  const double nowSeconds = ReferenceTime::seconds(now);
  const auto set = [&](const QString& target, double generated, QJsonArray interests) {
    return QJsonObject{{QStringLiteral("interests"), interests},
                       {QStringLiteral("generatedAt"), generated},
                       {QStringLiteral("fingerprint"), QJsonObject{{QStringLiteral("readings"), 1}, {QStringLiteral("words"), 1}, {QStringLiteral("answers"), 0}}},
                       {QStringLiteral("target"), target}};
  };
  const auto interest = [](const QString& name, std::optional<double> since) {
    QJsonObject o{{QStringLiteral("name"), name}, {QStringLiteral("detail"), QStringLiteral("d")}, {QStringLiteral("evidence"), QJsonArray{}}};
    // An interest without "since" is dated by the "generatedAt" of its set: "stars" gets 40 days
    // in this way.
    if (since) o.insert(QStringLiteral("since"), *since);
    return o;
  };
  QJsonArray many;
  // The extra 100 seconds put each topic safely past its whole day, so topic 9 stands for 9 days
  // and topic 0 for 0.
  for (int i = 0; i < 10; ++i) many.append(interest(QStringLiteral("topic %1").arg(i), nowSeconds - i * day - 100));
  // The set in "en" is the oldest, 99 days, and would come first if the target were not checked.
  // "Broken" has the right target but no interests: it adds nothing and does not spoil the others.
  const QJsonObject stored{
      {QStringLiteral("Science"), set(QStringLiteral("ko"), nowSeconds - 40 * day,
                                      QJsonArray{interest(QStringLiteral("stars"), std::nullopt),
                                                 interest(QStringLiteral("future"), nowSeconds + day)})},
      {QStringLiteral("Food"), set(QStringLiteral("ko"), nowSeconds, many)},
      {QStringLiteral("Art"), set(QStringLiteral("en"), nowSeconds - 99 * day, QJsonArray{interest(QStringLiteral("paint"), std::nullopt)})},
      {QStringLiteral("Broken"), QJsonObject{{QStringLiteral("target"), QStringLiteral("ko")}}},
  };
  defaults.set(DefaultsKeys::fieldInterests, QJsonDocument(stored).toJson());
  const auto found = FieldInterestsStore(defaults).forPersona(QStringLiteral("ko"), now);
  // The "ko" sets hold twelve interests and nine come out. After "stars" the topics follow from 9
  // down to 2; topic 1, topic 0 and "future", which starts tomorrow, are left out.
  ASSERT_EQ(found.size(), 9);
  EXPECT_EQ(found[0], (PersonaInterest{QStringLiteral("Science"), QStringLiteral("stars"), 40}));
  EXPECT_EQ(found[1], (PersonaInterest{QStringLiteral("Food"), QStringLiteral("topic 9"), 9}));
  EXPECT_EQ(found[8], (PersonaInterest{QStringLiteral("Food"), QStringLiteral("topic 2"), 2}));
  defaults.set(DefaultsKeys::fieldInterests, QByteArrayLiteral("[not an object"));
  // Stored bytes that do not parse give an empty list and not a failure.
  EXPECT_TRUE(FieldInterestsStore(defaults).forPersona(QStringLiteral("ko"), now).empty());
}

}  // namespace
}  // namespace dravin
