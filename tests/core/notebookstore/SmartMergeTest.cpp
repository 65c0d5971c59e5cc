/*
 * Pins down when two notebook words count as the same one and what survives when they are joined.
 * The text functions and the review merge are plain computations, tested without a store; looking
 * up, merging and applying dictionary entries run in a store's context. Applying an entry may
 * rename the word or merge it into another, so the caller has to go on with the word that is
 * returned, as the one passed in may be deleted. A merge leaves its changes in the context, and
 * the tests save them before they reopen the store.
 */
#include "core/notebookstore/SmartMerge.h"

#include <gtest/gtest.h>

#include "core/api/DictionaryEntry.h"
#include "core/language/CaptureLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebook/Capture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/notebook/NotebookStore.h"
#include "support/LanguageParts.h"

namespace dravin {
namespace {

using store::Fetch;
using store::Ref;

const CaptureLanguage kEnglish(QStringLiteral("en-US"));
const CaptureLanguage kGerman(QStringLiteral("de-DE"));

QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

TEST(SmartMergeKeys, NormalizedLemma) {
  // The ends are stripped of what is not a letter, inner runs of blanks become one space, and the
  // rest is lowercased. "  «Hello,   World»  " loses its quotes and outer blanks but keeps the
  // inner comma: "hello, world". Text without a letter gives an empty key.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("  «Hello,   World»  "), QStringLiteral("hello, world")},
      {QStringLiteral("12345"), QString()},
      {QStringLiteral("?!…"), QString()},
      {QStringLiteral("\tRock'n'Roll!\n"), QStringLiteral("rock'n'roll")},
      {QStringLiteral("café\u0301"), QStringLiteral("café\u0301")},  // a combining mark counts as a letter
      {QStringLiteral("日本語。"), QStringLiteral("日本語")},
      // one apostrophe for the key, however it was typed
      {QStringLiteral("d\u2019un"), QStringLiteral("d'un")},
      {QStringLiteral("D\u02BCun"), QStringLiteral("d'un")},
      {QStringLiteral("aujourd'hui"), QStringLiteral("aujourd'hui")},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(SmartMerge::normalizedLemma(text), key) << text.toStdString();
}

TEST(SmartMergeKeys, CaseFlippedFirstLetter) {
  // The result can be longer than the text, since ß becomes "SS"; replacing a single character in
  // place would not do. Text that starts with a digit, or is empty, comes back as it was.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("haus"), QStringLiteral("Haus")}, {QStringLiteral("Haus"), QStringLiteral("haus")},
      {QString(), QString()},                           {QStringLiteral("3d"), QStringLiteral("3d")},
      {QStringLiteral("ßen"), QStringLiteral("SSen")},  {QStringLiteral("Élan"), QStringLiteral("élan")},
  };
  for (const auto& [text, flipped] : cases) {
    EXPECT_EQ(SmartMerge::caseFlippedFirstLetter(text), flipped) << text.toStdString();
  }
}

// Takes the key and the text as written, because the lowercased key no longer shows the capital
// that marks a German noun. With "häuser" from "Häuser" the key is kept, while "ging" becomes
// "gehen".
TEST(SmartMergeKeys, LemmaStep) {
  struct Case {
    const char* key;
    const char* text;
    CaptureLanguage language;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"went", "went", kEnglish, "go"},
      {"mice", "Mice", kEnglish, "mouse"},
      {"went home", "went home", kEnglish, "went home"},  // a key with a space stays
      {"well-known", "well-known", kEnglish, "well-known"},  // the first token is not the whole key
      {"häuser", "Häuser", kGerman, "häuser"},  // a capitalised German noun is not lemmatised
      {"ging", "ging", kGerman, "gehen"},
      {"went", "went", CaptureLanguage(QStringLiteral("ko-KR")), "went"},  // no lemmas for Korean
  };
  // Declared before the lemmas built on its tagger, so it is also destroyed after them.
  const test::LanguageParts parts;
  const LemmaLanguages lemmas(parts.lemmaTagger);
  for (const auto& c : cases) {
    EXPECT_EQ(SmartMerge::lemmatized(QString::fromUtf8(c.key), QString::fromUtf8(c.text), c.language, lemmas),
              QString::fromUtf8(c.expected))
        << c.key;
  }
  // The opening quote is passed over to reach the first letter. The capital means a noun in German
  // but not in English, and text without letters is no noun.
  EXPECT_TRUE(SmartMerge::writtenAsNoun(QStringLiteral("„Haus“"), kGerman));
  EXPECT_FALSE(SmartMerge::writtenAsNoun(QStringLiteral("Haus"), kEnglish));
  EXPECT_FALSE(SmartMerge::writtenAsNoun(QStringLiteral("123"), kGerman));
}

class SmartMergeTest : public ::testing::Test {
 protected:
  // Inserts without saving, so a test that needs a clean context or rows on file has to save by
  // itself. The capture gets the word's time, which makes the dates after a merge easy to follow.
  Ref<Word> word(const QString& lemma, const QDateTime& capturedAt = at("2026-03-01T10:00:00Z")) {
    auto w = ctx().insert(std::make_shared<Word>(lemma, capturedAt));
    auto capture = std::make_shared<Capture>();
    capture->rawText = lemma;
    capture->capturedAt = capturedAt;
    w.edit()->captures.append(capture);
    return w;
  }
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(SmartMergeTest, FindsAWordExactlyOrWithTheFirstLetterFlipped) {
  // Not saved yet: the lookup also has to find words that exist only in the context.
  auto haus = word(QStringLiteral("Haus"));
  EXPECT_EQ(SmartMerge::existingWord(QStringLiteral("Haus"), ctx()), haus);
  EXPECT_EQ(SmartMerge::existingWord(QStringLiteral("haus"), ctx()), haus);
  // Only the first letter may differ. "HAUS" is tried as itself and as "hAUS", and neither is
  // "Haus"; an umlaut is a different letter, not another case.
  EXPECT_FALSE(SmartMerge::existingWord(QStringLiteral("HAUS"), ctx()));
  EXPECT_FALSE(SmartMerge::existingWord(QStringLiteral("häus"), ctx()));
}

TEST_F(SmartMergeTest, MergeCarriesEverythingOverAndLeavesATombstone) {
  // The target was captured later than the source, so the merge has to move the first date back
  // and leave the last one alone.
  auto target = word(QStringLiteral("go"), at("2026-03-05T10:00:00Z"));
  auto source = word(QStringLiteral("goes"), at("2026-03-01T10:00:00Z"));
  auto sentence = std::make_shared<WrittenSentence>();
  source.edit()->sentences.append(sentence);
  source.edit()->priorLapses = 2;
  target.edit()->priorLapses = 1;
  source.edit()->importSource = QStringLiteral("Kindle");
  // Meanings and parts of speech belong together by position, and the second list may be shorter.
  // "to travel" has no partner here, so it arrives with an empty one to keep the lists aligned.
  source.edit()->addedMeanings = {QStringLiteral("to leave"), QStringLiteral("to travel")};
  source.edit()->addedPOSs = {QStringLiteral("v.")};
  target.edit()->addedMeanings = {QStringLiteral("to leave")};
  target.edit()->addedPOSs = {QStringLiteral("v.")};
  // Extras, glosses and kinds are matched by position too. The single gloss belongs to " Proceed
  // "; when that extra is dropped its gloss and kind go with it, and the two that remain get empty
  // glosses.
  source.edit()->addedExtras = {QStringLiteral(" Proceed "), QStringLiteral("  "), QStringLiteral("go ahead")};
  source.edit()->addedExtraGlosses = {QStringLiteral("계속하다")};
  source.edit()->addedExtraKinds = {QStringLiteral("synonym"), QStringLiteral("synonym"),
                                    QStringLiteral("collocation")};
  // Compared by normalized key, so " Proceed " with its blanks and capital counts as this synonym.
  target.edit()->definition.synonyms = {QStringLiteral("proceed")};
  source.edit()->setDefinitionState(DefinitionState::Ready);
  source.edit()->definition.meaning = QStringLiteral("가다");
  // The source's own entry also lists "go ahead", yet the extra of that name is still carried
  // over.
  source.edit()->definition.collocations = {QStringLiteral("go ahead")};
  ASSERT_TRUE(ctx().save());

  SmartMerge::merge(source, target, ctx());
  ASSERT_TRUE(ctx().save());
  EXPECT_TRUE(source->isDeleted());
  EXPECT_EQ(target->captures.size(), 2u);
  EXPECT_EQ(target->sentences.size(), 1u);
  EXPECT_EQ(target->firstCapturedAt, at("2026-03-01T10:00:00Z"));
  EXPECT_EQ(target->lastCapturedAt, at("2026-03-05T10:00:00Z"));
  // Lapses are added up: 1 of the target and 2 of the source.
  EXPECT_EQ(target->priorLapses, 3);
  EXPECT_EQ(target->importSource, QStringLiteral("Kindle"));
  EXPECT_EQ(target->addedMeanings, (QStringList{"to leave", "to travel"}));  // "to leave" (v.) not twice
  EXPECT_EQ(target->addedPOSs, (QStringList{"v.", ""}));
  // " Proceed " is already a synonym; an extra whose key is empty is always copied.
  EXPECT_EQ(target->addedExtras, (QStringList{"  ", "go ahead"}));
  EXPECT_EQ(target->addedExtraKinds, (QStringList{"synonym", "collocation"}));
  EXPECT_EQ(target->addedExtraGlosses, (QStringList{"", ""}));
  EXPECT_EQ(target->definitionState(), DefinitionState::Ready);  // took the source's entry
  EXPECT_EQ(target->definition.meaning, QStringLiteral("가다"));
  EXPECT_EQ(target->lemma, QStringLiteral("go"));

  // Read again from the file: both captures and the sentence must have moved to the kept word and
  // not gone with the deleted one.
  notebook.reopen();
  EXPECT_EQ(notebook.context().count(Fetch<Word>()), 1);
  EXPECT_EQ(notebook.context().count(Fetch<Capture>()), 2);
  EXPECT_EQ(notebook.context().count(Fetch<WrittenSentence>()), 1);
  auto tombstone = notebook.context().first(Fetch<DeletedWord>());
  ASSERT_TRUE(tombstone);
  // The tombstone names the absorbed word, not the kept one.
  EXPECT_EQ(tombstone->lemma, QStringLiteral("goes"));
}

// The kept word takes the absorbed word's entry only while it has no ready
// one of its own: a ready definition of the kept word is never replaced.
TEST_F(SmartMergeTest, TheAbsorbedDefinitionFillsOnlyAKeptWordWithoutOne) {
  using S = DefinitionState;
  struct Case {
    S target;
    S source;
    const char* meaning;
    S state;
  };
  // A failed lookup counts as having no definition, so it is filled like a pending one. A source
  // that is not ready gives nothing, not even its state: pending with failed stays pending.
  const std::vector<Case> cases = {
      {S::Ready, S::Ready, "kept", S::Ready},          {S::Pending, S::Ready, "absorbed", S::Ready},
      {S::Failed, S::Ready, "absorbed", S::Ready},     {S::Ready, S::Pending, "kept", S::Ready},
      {S::Pending, S::Failed, "kept", S::Pending},
  };
  // Numbers the lemmas, as the words of earlier cases stay in the same store.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    auto target = word(QStringLiteral("kept%1").arg(n));
    // The counter moves on only here, after the target has used it, so both words of a case carry
    // the same number.
    auto source = word(QStringLiteral("absorbed%1").arg(n++));
    // A meaning is set even on words that are not ready, so that the outcome shows whose entry was
    // kept when both states are the same.
    target.edit([&](Word& w) {
      w.setDefinitionState(c.target);
      w.definition.meaning = QStringLiteral("kept");
    });
    source.edit([&](Word& w) {
      w.setDefinitionState(c.source);
      w.definition.meaning = QStringLiteral("absorbed");
    });
    ASSERT_TRUE(ctx().save());
    SmartMerge::merge(source, target, ctx());
    ASSERT_TRUE(ctx().save());
    EXPECT_EQ(target->definition.meaning, QLatin1String(c.meaning));
    EXPECT_EQ(target->definitionState(), c.state);
  }
}

TEST_F(SmartMergeTest, MergingAWordIntoItselfChangesNothing) {
  auto w = word(QStringLiteral("go"));
  // Saved first, so that any change seen afterwards comes from the merge.
  ASSERT_TRUE(ctx().save());
  // A merge deletes its source, so without this exception the word would remove itself.
  SmartMerge::merge(w, w, ctx());
  EXPECT_FALSE(ctx().hasChanges());
}

// The review state is taken as a block from the card with more repetitions, but lapses are summed
// and the grading date is carried over whichever card wins. With 2 against 3 repetitions the
// target keeps stability 20, while its lapses go from 1 to 3.
TEST(SmartMergeReview, TheCardWithMoreRepetitionsWinsAndLapsesAddUp) {
  struct Case {
    const char* name;
    int sourceReps, targetReps;
    double expectedStability;
  };
  const std::vector<Case> cases = {
      {"source has more", 5, 3, 10.0}, {"target has more", 2, 3, 20.0}, {"equal keeps the target", 3, 3, 20.0}};
  for (const auto& c : cases) {
    Word source, target;
    source.review.reps = c.sourceReps;
    source.review.stability = 10.0;
    source.review.lapses = 2;
    // Only the source was ever graded, so the target must take this date even where its own card
    // wins.
    source.review.lastGradedAt = at("2026-03-02T10:00:00Z");
    target.review.reps = c.targetReps;
    target.review.stability = 20.0;
    target.review.lapses = 1;
    SmartMerge::adoptReviewState(source, target);
    EXPECT_EQ(target.review.stability, c.expectedStability) << c.name;
    EXPECT_EQ(target.review.reps, std::max(c.sourceReps, c.targetReps)) << c.name;
    EXPECT_EQ(target.review.lapses, 3) << c.name;
    EXPECT_EQ(target.review.lastGradedAt, at("2026-03-02T10:00:00Z")) << c.name;
  }
  // When neither card was graded, the date stays absent and no default is put in.
  Word neither, other;
  SmartMerge::adoptReviewState(neither, other);
  EXPECT_FALSE(other.review.lastGradedAt);
}

TEST_F(SmartMergeTest, ADictionaryLemmaOfAnotherWordMergesIntoIt) {
  auto go = word(QStringLiteral("go"));
  auto went = word(QStringLiteral("wentt"));
  DictionaryEntry entry;
  entry.lemma = QStringLiteral("go");
  entry.pos = QStringLiteral("v.");
  entry.meaning = QStringLiteral("가다");
  // The entry's lemma decides, not the word's text: "wentt" is defined as "go", a word that
  // already exists, so it is absorbed there and that word gets the meaning.
  auto result = SmartMerge::applyDefinition(entry, went, ctx(), kEnglish);
  EXPECT_EQ(result, go);
  EXPECT_TRUE(went->isDeleted());
  EXPECT_EQ(go->definition.meaning, QStringLiteral("가다"));
  // The entry names no gender, which is stored as an empty string and not left absent.
  EXPECT_EQ(go->definition.gender, QString());
  EXPECT_EQ(go->definitionState(), DefinitionState::Ready);

  // Only a change of letter case is never adopted.
  auto paris = word(QStringLiteral("paris"));
  entry.lemma = QStringLiteral("Paris");
  EXPECT_EQ(SmartMerge::applyDefinition(entry, paris, ctx(), kEnglish), paris);
  EXPECT_EQ(paris->lemma, QStringLiteral("paris"));
}

TEST_F(SmartMergeTest, GermanNounsGetTheirCapitalAndMergeIntoTheCapitalisedWord) {
  DictionaryEntry entry;
  // The entry's lemma is in lower case; the capital comes from the rule for German nouns, which
  // needs the part of speech below.
  entry.lemma = QStringLiteral("haus");
  entry.pos = QStringLiteral("n.");
  entry.meaning = QStringLiteral("집");
  auto lower = word(QStringLiteral("haus"));
  auto renamed = SmartMerge::applyDefinition(entry, lower, ctx(), kGerman);
  EXPECT_EQ(renamed, lower);
  EXPECT_EQ(lower->lemma, QStringLiteral("Haus"));
  ASSERT_TRUE(ctx().save());

  auto another = word(QStringLiteral("hund"));
  // With "Hund" already taken, giving "hund" its capital would make two words of one lemma, so it
  // merges instead. The entry keeps the part of speech and meaning set above.
  auto capital = word(QStringLiteral("Hund"));
  entry.lemma = QStringLiteral("hund");
  EXPECT_EQ(SmartMerge::applyDefinition(entry, another, ctx(), kGerman), capital);
  EXPECT_TRUE(another->isDeleted());
  // Both conditions are needed: a German verb and an English noun keep their small letter.
  EXPECT_EQ(SmartMerge::nounCapitalized(QStringLiteral("lauf"), QStringLiteral("v."), kGerman), QStringLiteral("lauf"));
  EXPECT_EQ(SmartMerge::nounCapitalized(QStringLiteral("house"), QStringLiteral("n."), kEnglish),
            QStringLiteral("house"));
}

TEST_F(SmartMergeTest, AnUnreadableClosedUpWordTakesTheSpacedExpression) {
  auto closed = word(QStringLiteral("icecream"));
  closed.edit()->setDefinitionState(DefinitionState::Ready);  // ready, yet no sense: unreadable
  // The picture and the time of its check belong to the old lemma and must not follow the word to
  // the new one.
  closed.edit()->imageURL = QStringLiteral("https://example.com/i.png");
  closed.edit()->imageCheckedAt = at("2026-03-01T10:00:00Z");
  // The expression without its space, "icecream", is the lemma searched for. The same word is
  // renamed, and going back to Pending marks it as still needing a definition.
  auto adopted = SmartMerge::adoptClosedUpExpression(QStringLiteral("ice cream"), ctx(), kEnglish);
  ASSERT_EQ(adopted, closed);
  EXPECT_EQ(closed->lemma, QStringLiteral("ice cream"));
  EXPECT_EQ(closed->definitionState(), DefinitionState::Pending);
  EXPECT_FALSE(closed->imageURL);
  EXPECT_FALSE(closed->imageCheckedAt);

  auto readable = word(QStringLiteral("bookshop"));
  readable.edit()->setDefinitionState(DefinitionState::Ready);
  readable.edit()->definition.meaning = QStringLiteral("서점");
  // A word that has a meaning is a real word, so it is neither renamed nor returned.
  EXPECT_FALSE(SmartMerge::adoptClosedUpExpression(QStringLiteral("book shop"), ctx(), kEnglish));
  EXPECT_EQ(readable->lemma, QStringLiteral("bookshop"));
  // Without a space there is nothing to close up, so the result is empty even though a word with
  // this very lemma exists.
  EXPECT_FALSE(SmartMerge::adoptClosedUpExpression(QStringLiteral("bookshop"), ctx(), kEnglish));
}

}  // namespace
}  // namespace dravin
