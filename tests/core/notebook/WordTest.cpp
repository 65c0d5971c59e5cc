/*
 * Exercises what a Word derives from its stored fields: senses and their groups, term lists, the
 * user's own extras, and the topics, sentences, forms and source gathered from its captures. Much
 * of this data lies in parallel lists paired by index, such as added meanings with their parts of
 * speech, so many cases use lists of unequal length or with empty entries. The definition state
 * decides whether the dictionary's meaning is shown at all. Each test works on a store of its own
 * through the fixture, and some save, change rows by SQL or reopen the store to see what was
 * really written.
 */
#include "core/notebook/Word.h"

#include <gtest/gtest.h>

#include "NotebookStore.h"
#include "support/PrintTo.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

using Sense = Word::Sense;
using Term = Word::GlossedTerm;

// Takes minutes from 0 to 59 of one fixed hour, so a larger number means a later capture and equal
// numbers make a tie.
QDateTime at(int minute) { return QDateTime(QDate(2025, 5, 1), QTime(10, minute), Qt::UTC); }

// GoogleTest builds a new fixture for each test, so no word or capture carries over from one to
// the next.
class WordTest : public ::testing::Test {
 protected:
  store::Ref<Word> word(const QString& lemma = QStringLiteral("run")) {
    return store.context().insert(std::make_shared<Word>(lemma, at(0)));
  }
  store::Ref<Capture> capture(const store::Ref<Word>& w, const QString& text, int minute,
                              std::optional<QString> topic = {}, std::optional<QString> sentence = {}) {
    auto c = std::make_shared<Capture>(text, at(minute), std::nullopt, std::nullopt, topic, sentence,
                                       QStringLiteral("desktop"), std::nullopt);
    // Setting the word is what ties the capture to the stored word and makes it appear in
    // w->captures; there is no separate insert.
    c->word.set(w);
    return c;
  }
  test::NotebookStore store;
};

TEST_F(WordTest, NewWordHasItsLemmaCaptureTimesAndDefaults) {
  auto w = word(QStringLiteral("ice cream"));
  EXPECT_EQ(w->lemma, QStringLiteral("ice cream"));
  EXPECT_EQ(w->firstCapturedAt, at(0));
  EXPECT_EQ(w->lastCapturedAt, at(0));
  EXPECT_EQ(w->definitionState(), DefinitionState::Pending);
  EXPECT_TRUE(w->definition.synonyms.isEmpty() && w->addedMeanings.isEmpty() && w->captures.empty() && w->sentences.empty());
  EXPECT_FALSE(w->review.due || w->review.lastReview || w->review.lastGradedAt || w->syncedFingerprint);
  EXPECT_EQ(w->review.stability + w->review.fsrsDifficulty + w->review.elapsedDays + w->review.scheduledDays, 0);
  EXPECT_EQ(w->review.reps + w->review.lapses + w->review.learningStep + w->review.stateRaw + w->priorLapses, 0);
  EXPECT_TRUE(w->senses().isEmpty());
  EXPECT_FALSE(w->isUnreadable());
  ASSERT_TRUE(store.context().save());
  // Reads the table directly, past the objects in memory, so it needs the save above and proves
  // the text the state is stored as.
  EXPECT_EQ(store.container().database().scalar("SELECT COUNT(*) FROM \"Word\" WHERE definitionStateRaw = 'pending'"), 1);
}

TEST_F(WordTest, AStoredDefinitionStateThatNamesNoStateReadsAsPending) {
  auto w = word();
  w.edit()->definition.meaning = QStringLiteral("to move fast");
  w.edit()->setDefinitionState(DefinitionState::Ready);
  w.edit()->addedMeanings = {QStringLiteral("to manage")};
  ASSERT_TRUE(store.context().save());
  // Lets go of the handle before the store is reopened, so the word examined below is one loaded
  // from the changed row.
  w.reset();
  // Done in SQL because setDefinitionState takes the enum and could not store a text that names no
  // state.
  ASSERT_TRUE(store.container().database().exec("UPDATE \"Word\" SET definitionStateRaw = 'done'"));
  store.reopen();
  auto loaded = store.context().first<Word>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->definitionState(), DefinitionState::Pending);
  // The meaning "to move fast" is still in the row but hidden, as for any pending word; the added
  // meaning does not depend on the state.
  EXPECT_EQ(loaded->senses(), (QList<Sense>{{std::nullopt, QStringLiteral("to manage"), true}}));
}

TEST_F(WordTest, SensesFollowTheDefinitionState) {
  auto w = word();
  // An empty meaning counts as no sense, so a ready word with nothing else has nothing to show.
  // That combination is what isUnreadable reports; a pending word without senses is merely
  // waiting.
  w.edit()->definition.meaning = QString();
  w.edit()->setDefinitionState(DefinitionState::Ready);
  EXPECT_TRUE(w->senses().isEmpty());
  EXPECT_TRUE(w->isUnreadable()) << "ready without any sense";
  w.edit()->setDefinitionState(DefinitionState::Pending);
  EXPECT_FALSE(w->isUnreadable());

  w.edit()->definition.meaning = QStringLiteral("to move fast");
  w.edit()->definition.pos = QStringLiteral("v.");
  w.edit()->setDefinitionState(DefinitionState::Failed);
  EXPECT_TRUE(w->senses().isEmpty()) << "the meaning shows only once the entry is ready";
  w.edit()->setDefinitionState(DefinitionState::Ready);
  EXPECT_EQ(w->senses(), (QList<Sense>{{QStringLiteral("v."), QStringLiteral("to move fast"), false}}));

  // Meanings and parts of speech are paired by index before empty meanings are dropped. "a" takes
  // "n." from index 0, the empty one at index 1 disappears, and "b" at index 2 lies beyond the
  // shorter list and gets no part of speech.
  w.edit()->addedMeanings = {QStringLiteral("a"), QString(), QStringLiteral("b")};
  w.edit()->addedPOSs = {QStringLiteral("n.")};
  const QList<Sense> added{{QStringLiteral("n."), QStringLiteral("a"), true}, {std::nullopt, QStringLiteral("b"), true}};
  EXPECT_EQ(w->addedSenses(), added);
  // The dictionary's sense comes first and the added ones follow in order, so skipping one element
  // leaves exactly the added senses.
  EXPECT_EQ(w->senses().mid(1), added);
}

TEST_F(WordTest, SenseGroupsJoinPartsOfSpeechIgnoringCaseAndDropRepeatedMeanings) {
  auto w = word();
  w.edit()->setDefinitionState(DefinitionState::Ready);
  w.edit()->definition.meaning = QStringLiteral("z");  // the dictionary's sense, without a part of speech
  // By index this gives x/n., y/N., w/none and x/n. again. Together with the leading z, the groups
  // in order of first appearance are {z, w} without a label and {x, y} under "n."; the second x is
  // dropped as a repeat.
  w.edit()->addedMeanings = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), QStringLiteral("x")};
  w.edit()->addedPOSs = {QStringLiteral("n."), QStringLiteral("N."), QString(), QStringLiteral("n.")};
  const auto groups = w->senseGroups();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].pos, std::nullopt);
  EXPECT_EQ(groups[0].id(), QString());
  EXPECT_EQ(groups[0].meanings(), (QStringList{QStringLiteral("z"), QStringLiteral("w")}));
  EXPECT_EQ(groups[1].pos, QStringLiteral("n.")) << "labelled as its first sense wrote it";
  EXPECT_EQ(groups[1].meanings(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

  // Without z the first sense is x, so the "n." group moves to the front and w's group becomes the
  // second.
  w.edit()->setDefinitionState(DefinitionState::Pending);
  const auto pending = w->senseGroups();
  ASSERT_EQ(pending.size(), 2) << "while pending only the added senses are grouped";
  EXPECT_EQ(pending[0].pos, QStringLiteral("n."));
  EXPECT_EQ(pending[1].meanings(), QStringList{QStringLiteral("w")});
  w.edit()->setDefinitionState(DefinitionState::Ready);

  w.edit()->definition.pos = QString();  // an empty part of speech shares the group of an absent one
  // The label depends on which spelling comes first: x now brings "N.", so the group is called
  // that although y follows with "n.".
  w.edit()->addedPOSs = {QStringLiteral("N."), QStringLiteral("n."), QString(), QStringLiteral("n.")};
  const auto regrouped = w->senseGroups();
  ASSERT_EQ(regrouped.size(), 2);
  EXPECT_EQ(regrouped[0].pos, QString());
  EXPECT_EQ(regrouped[0].meanings(), (QStringList{QStringLiteral("z"), QStringLiteral("w")}));
  EXPECT_EQ(regrouped[1].pos, QStringLiteral("N."));
}

TEST_F(WordTest, TermListsPairGlossesAndAddOwnExtrasOnce) {
  auto w = word();
  w.edit()->definition.wordFamily = {QStringLiteral("a"), QStringLiteral("b")};
  // Glosses go to terms by index: the empty one leaves "a" without a gloss, "b" gets "g", and
  // "more" has no term to belong to and is ignored.
  w.edit()->definition.wordFamilyMeanings = {QString(), QStringLiteral("g"), QStringLiteral("more")};
  EXPECT_EQ(w->wordFamilyTerms(),
            (QList<Term>{{QStringLiteral("a"), std::nullopt, false}, {QStringLiteral("b"), QStringLiteral("g"), false}}));

  w.edit()->definition.synonyms = {QStringLiteral("glad"), QStringLiteral("Glad")};
  // "happy" repeats "Happy" and "GLAD" repeats the dictionary's "glad" once case is ignored, so
  // two of the four extras remain. "sunny" still gets "bright" from index 3, which shows that
  // glosses are paired before repeats are removed.
  w.edit()->addedExtras = {QStringLiteral("Happy"), QStringLiteral("happy"), QStringLiteral("GLAD"),
                           QStringLiteral("sunny")};
  w.edit()->addedExtraKinds = {QStringLiteral("synonym"), QStringLiteral("synonym"), QStringLiteral("synonym"),
                        QStringLiteral("synonym")};
  w.edit()->addedExtraGlosses = {QString(), QString(), QString(), QStringLiteral("bright")};
  EXPECT_EQ(w->synonymTerms(), (QList<Term>{{QStringLiteral("glad"), std::nullopt, false},
                                            {QStringLiteral("Glad"), std::nullopt, false},
                                            {QStringLiteral("Happy"), std::nullopt, true},
                                            {QStringLiteral("sunny"), QStringLiteral("bright"), true}}))
      << "dictionary terms are never de-duplicated; own extras that repeat one are left out";

  w.edit()->definition.collocations = {QStringLiteral("run fast")};
  w.edit()->definition.similarExpressions = {QStringLiteral("sprint")};
  // Nuances play the part of glosses for similar expressions, paired by index in the same way.
  w.edit()->definition.similarNuances = {QStringLiteral("faster")};
  EXPECT_EQ(w->collocationTerms(), (QList<Term>{{QStringLiteral("run fast"), std::nullopt, false}}));
  EXPECT_EQ(w->similarTerms(), (QList<Term>{{QStringLiteral("sprint"), QStringLiteral("faster"), false}}));
}

TEST_F(WordTest, OwnExtrasWithoutAKnownKindAreListedNowhereAndKeepPositions) {
  auto w = word();
  // Five texts, four kinds and two glosses, read by index: "one" has an unknown kind, the third
  // text is empty and "four" has no kind, which leaves "two" and "three".
  w.edit()->addedExtras = {QStringLiteral("one"), QStringLiteral("two"), QString(), QStringLiteral("three"),
                    QStringLiteral("four")};
  w.edit()->addedExtraKinds = {QStringLiteral("idiom"), QStringLiteral("collocation"), QStringLiteral("collocation"),
                        QStringLiteral("word_family")};
  w.edit()->addedExtraGlosses = {QString(), QStringLiteral("zwei")};
  // The last value is the index in the stored lists, not in the filtered result: "three" is the
  // second item but keeps 3. Renumbering would make it point at another entry of the parallel
  // lists.
  const QList<Word::Extra> expected{{WordExtraKind::Collocation, QStringLiteral("two"), QStringLiteral("zwei"), 1},
                                    {WordExtraKind::WordFamily, QStringLiteral("three"), std::nullopt, 3}};
  EXPECT_EQ(w->addedExtraItems(), expected) << "the last extra has no kind entry at all";
  EXPECT_EQ(w->extras(WordExtraKind::WordFamily), expected.mid(1));
  // Kind and text are joined by the control character U+0001, so the same text under two kinds
  // gets two ids.
  EXPECT_EQ(expected[0].id(), QStringLiteral("collocation\u0001two"));
  EXPECT_TRUE(w->alreadyOn(WordExtraKind::Synonym).isEmpty());
}

TEST_F(WordTest, AlreadyOnHoldsTrimmedLowerCasedEntriesOfAKind) {
  auto w = word();
  // One set covers the dictionary's entries and the user's own, normalised alike. The gloss list
  // stays empty here, which does not keep the extra from counting.
  w.edit()->definition.synonyms = {QStringLiteral(" Glad ")};
  w.edit()->addedExtras = {QStringLiteral("Happy")};
  w.edit()->addedExtraKinds = {QStringLiteral("synonym")};
  EXPECT_EQ(w->alreadyOn(WordExtraKind::Synonym), (QSet<QString>{QStringLiteral("glad"), QStringLiteral("happy")}));

  EXPECT_TRUE(w->alreadyOn(WordExtraKind::Example).isEmpty()) << "no example and no own example";
  // The example is optional: absent gives an empty set, while present but empty gives a set
  // holding one empty string.
  w.edit()->definition.example = QString();
  EXPECT_EQ(w->alreadyOn(WordExtraKind::Example), QSet<QString>{QString()}) << "an empty example counts";
}

TEST_F(WordTest, CapturesGiveTopicsSentencesSurfaceFormsAndCounts) {
  auto w = word();
  // The first three topics differ just in case and accent and fold into "Travel", the first
  // spelling met. "She ran." occurs twice and is listed once, and the empty sentence of the fourth
  // capture is left out.
  capture(w, QStringLiteral("ran"), 3, QStringLiteral("Travel"), QStringLiteral("She ran."));
  capture(w, QStringLiteral("Running"), 2, QStringLiteral("travel"), QStringLiteral("He is running."));
  capture(w, QStringLiteral("ran"), 1, QStringLiteral("Tr\u00E1vel"), QStringLiteral("She ran."));
  capture(w, QStringLiteral("\U0001F3C3run"), 0, QStringLiteral("Sport"), QString());
  auto imported = capture(w, QStringLiteral("\uFF52un"), 4);
  // Having an external ID at all, even an empty one, takes a capture out of writtenCount: five
  // captures, four counted.
  imported.edit()->externalID = QString();  // empty, yet present: not written here

  EXPECT_EQ(w->topics(), (QStringList{QStringLiteral("Travel"), QStringLiteral("Sport")}));
  EXPECT_EQ(w->sourceSentences(), (QStringList{QStringLiteral("She ran."), QStringLiteral("He is running.")}));
  // Code point order: U+FF52 comes before U+1F3C3 although its UTF-16 unit is larger.
  EXPECT_EQ(w->surfaceForms(), (QStringList{QStringLiteral("Running"), QStringLiteral("ran"), QStringLiteral("\uFF52un"),
                                            QStringLiteral("\U0001F3C3run")}));
  EXPECT_EQ(w->writtenCount(), 4);
  // The import was made at minute 4, after the others, so it leads the list even though it is not
  // counted as written.
  EXPECT_EQ(w->capturesNewestFirst().front(), imported);
}

TEST_F(WordTest, NewestCaptureGivesTheSourceAndSentence) {
  auto w = word();
  // Without captures there is neither a source nor a sentence, and both are nullopt rather than
  // empty values.
  EXPECT_EQ(w->latestSource(), std::nullopt);
  EXPECT_EQ(w->latestSourceSentence(), std::nullopt);
  auto older = capture(w, QStringLiteral("run"), 1, std::nullopt, QStringLiteral("An older sentence."));
  Source web;
  web.app = QStringLiteral("Browser");
  web.windowTitle = QStringLiteral("Running - Browser");
  web.web = QUrl(QStringLiteral("https://example.org/run"));
  older.edit()->record(web);
  // This capture has an empty sentence and no source, which separates two rules: its empty
  // sentence hides the older one, yet the search for a source goes on to the older capture.
  auto newer = capture(w, QStringLiteral("run"), 2, std::nullopt, QString());
  EXPECT_EQ(w->latestSourceSentence(), QString()) << "the newest capture's empty sentence wins";
  ASSERT_TRUE(w->latestSource());
  EXPECT_EQ(w->latestSource()->web, QUrl(QStringLiteral("https://example.org/run")))
      << "the newest capture without a source is passed over";

  // Shares minute 2 with the previous capture, so time alone cannot order the two. A sort that is
  // not stable could swap them and change which capture counts as the newest.
  auto tie = capture(w, QStringLiteral("run"), 2, std::nullopt, QStringLiteral("Same time, stored later."));
  EXPECT_EQ(w->capturesNewestFirst()[0], newer) << "captures of the same time keep their stored order";
  EXPECT_EQ(w->capturesNewestFirst()[1], tie);
}

TEST_F(WordTest, SmallDerivedValues) {
  struct Case {
    const char* lemma;
    bool multiWord;
  };
  // Only the plain space U+0020 makes a lemma multi-word; a hyphen, a tab and a no-break space do
  // not.
  for (const auto& c : {Case{"ice cream", true}, Case{"ice-cream", false}, Case{"ice\tcream", false},
                        Case{"ice\u00A0cream", false}}) {
    EXPECT_EQ(word(QString::fromUtf8(c.lemma))->isMultiWord(), c.multiWord) << c.lemma;
  }
  auto w = word();
  EXPECT_EQ(w->displayGender(), std::nullopt);
  // An empty gender is treated as an absent one, so callers never get an empty label to show.
  w.edit()->definition.gender = QString();
  EXPECT_EQ(w->displayGender(), std::nullopt);
  w.edit()->definition.gender = QStringLiteral("f");
  EXPECT_EQ(w->displayGender(), QStringLiteral("f"));

  const Sense withPos{QStringLiteral("n."), QStringLiteral("a house"), false};
  EXPECT_EQ(withPos.line(), QStringLiteral("n. a house"));
  EXPECT_EQ(withPos.id(), QStringLiteral("n.\u0001a house"));
  // With an empty part of speech the line is the meaning alone, without the space that would
  // otherwise separate the two.
  const Sense emptyPos{QString(), QStringLiteral("a house"), true};
  EXPECT_EQ(emptyPos.line(), QStringLiteral("a house"));
  // Same part of speech and meaning, differing just in the flag for an added sense: the hash has
  // to take that flag in as well.
  EXPECT_NE(qHash(withPos), qHash(Sense{QStringLiteral("n."), QStringLiteral("a house"), true}));
}

}  // namespace
}  // namespace dravin
