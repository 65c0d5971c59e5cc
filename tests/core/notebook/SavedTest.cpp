/*
 * Checks how looked-up texts, saved sentences and words get the keys that decide when two of them
 * count as the same item. Lookup and SavedSentence keep the text as given and derive a trimmed,
 * lower-cased key beside it. Saved wraps either a word or a sentence and offers one interface for
 * key, text, date, lookup keys and gloss. The tests with the SavedTest fixture put their records
 * into a store first, since Saved works on store references.
 */
#include "core/notebook/Lookup.h"
#include "core/notebook/Saved.h"
#include "core/notebook/SavedSentence.h"
#include "core/text/TextKey.h"
#include "core/notebook/Word.h"

#include <gtest/gtest.h>

#include "NotebookStore.h"
#include "support/PrintTo.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

TEST(TextKey, TrimsWhiteSpaceAndLineBreaksAndLowerCases) {
  // Trimming covers Unicode white space too: U+3000 is the ideographic space and U+2028 the line
  // separator.
  EXPECT_EQ(textKey(QStringLiteral(" \t\u3000Hello World\n\u2028")), QStringLiteral("hello world"));
  EXPECT_NE(textKey(QStringLiteral("a  b")), textKey(QStringLiteral("a b"))) << "inside nothing changes";
  EXPECT_EQ(textKey(QStringLiteral("\u0130STANBUL")), QStringLiteral("i\u0307stanbul")) << "no locale";
}

TEST(Lookup, NewLookupKeysTheTextAndKeepsItsKindAndSource) {
  Source source;
  source.app = QStringLiteral("Editor");
  const Lookup lookup(QStringLiteral(" Hello there "), source);
  EXPECT_EQ(lookup.key, QStringLiteral("hello there"));
  EXPECT_EQ(lookup.text, QStringLiteral(" Hello there "));
  EXPECT_EQ(lookup.kindRaw, QStringLiteral("phrase")) << "the kind of the untrimmed text";
  EXPECT_EQ(lookup.count, 1);
  // Less-or-equal also holds when the two times come from separate readings of the clock.
  EXPECT_LE(lookup.firstAt, lookup.lastAt);
  EXPECT_EQ(lookup.translation, std::nullopt);
  EXPECT_EQ(lookup.source(), source);

  Lookup none(QStringLiteral("x"), std::nullopt);
  EXPECT_EQ(none.sourceData, std::nullopt);
  none.setSource(source);
  EXPECT_EQ(none.source(), source);
  none.setSource(std::nullopt);
  EXPECT_EQ(none.sourceData, std::nullopt);

  // Bytes that do not parse read as no source, while an empty JSON object is a valid source with
  // nothing set. Callers must keep the two apart.
  none.sourceData = QByteArray("not json");
  EXPECT_EQ(none.source(), std::nullopt);
  none.sourceData = QByteArray("{}");
  EXPECT_EQ(none.source(), Source{});
}

TEST(SavedSentence, NewSentenceKeysTheTextAndKeepsTranslationAndSource) {
  const SavedSentence s(QStringLiteral(" It rains. "), QStringLiteral("비가 와요."), std::nullopt);
  EXPECT_EQ(s.key, QStringLiteral("it rains."));
  EXPECT_EQ(s.text, QStringLiteral(" It rains. "));
  EXPECT_EQ(s.translation, QStringLiteral("비가 와요."));
  EXPECT_EQ(s.source(), std::nullopt);
  Source web;
  web.web = QUrl(QStringLiteral("https://example.org"));
  EXPECT_EQ(SavedSentence(QStringLiteral("x"), std::nullopt, web).source(), web);
}

class SavedTest : public ::testing::Test {
 protected:
  store::Ref<Word> word(const QString& lemma) {
    return store.context().insert(std::make_shared<Word>(lemma, QDateTime(QDate(2025, 2, 3), QTime(4, 5), Qt::UTC)));
  }
  // The capture is tied to the word only by setting its relation; the lookup keys of the word then
  // include its text.
  void capture(const store::Ref<Word>& w, const QString& text) {
    auto c = std::make_shared<Capture>(text, QDateTime::currentDateTimeUtc(), std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt);
    c->word.set(w);
  }
  test::NotebookStore store;
};

TEST_F(SavedTest, KeysTextsDatesAndLookupKeys) {
  auto w = word(QStringLiteral(" Run "));
  capture(w, QStringLiteral("RUNS"));
  capture(w, QStringLiteral("run"));
  const Saved savedWord = Saved::word(w);
  // A word's key starts with "w:" and a sentence's with "s:", so a word and a sentence with the
  // same text never compare equal.
  EXPECT_EQ(savedWord.key(), QStringLiteral("w: run ")) << "the lemma is lower-cased, not trimmed";
  EXPECT_EQ(savedWord.id(), savedWord.key());
  EXPECT_EQ(savedWord.text(), QStringLiteral(" Run "));
  EXPECT_EQ(savedWord.date(), w->lastCapturedAt);
  // Unlike the key, lookup keys are trimmed. " Run " and the capture "run" therefore merge into
  // one entry, and the capture "RUNS" adds the second.
  EXPECT_EQ(savedWord.lookupKeys(), (QSet<QString>{QStringLiteral("run"), QStringLiteral("runs")}));
  EXPECT_EQ(savedWord.asWord(), w);
  EXPECT_EQ(savedWord.asSentence(), nullptr);

  auto sentence = store.context().insert(std::make_shared<SavedSentence>(QStringLiteral("run"), QString(), std::nullopt));
  const Saved savedSentence = Saved::sentence(sentence);
  EXPECT_EQ(savedSentence.key(), QStringLiteral("s:run"));
  EXPECT_NE(savedSentence, Saved::word(word(QStringLiteral("run"))));
  EXPECT_EQ(savedSentence.date(), sentence->createdAt);
  EXPECT_EQ(savedSentence.lookupKeys(), QSet<QString>{QStringLiteral("run")});
  EXPECT_EQ(savedSentence.gloss(), QString()) << "an empty translation stays empty";

  const Saved lower = Saved::word(word(QStringLiteral("apple")));
  const Saved upper = Saved::word(word(QStringLiteral("Apple")));
  EXPECT_EQ(lower, upper) << "lemmas differing in case are one saved item";
  // Equal items must hash equally, or a QSet or QHash could hold both.
  EXPECT_EQ(qHash(lower), qHash(upper));
}

TEST_F(SavedTest, GlossIsTheFirstSenseLineElseTheMeaning) {
  auto w = word(QStringLiteral("run"));
  EXPECT_EQ(Saved::word(w).gloss(), std::nullopt);
  w.edit()->definition.meaning = QStringLiteral("to move fast");
  EXPECT_EQ(Saved::word(w).gloss(), QStringLiteral("to move fast")) << "without senses, the meaning";
  // Once the definition is ready, the part of speech is put in front of the meaning.
  w.edit()->setDefinitionState(DefinitionState::Ready);
  w.edit()->definition.pos = QStringLiteral("v.");
  EXPECT_EQ(Saved::word(w).gloss(), QStringLiteral("v. to move fast"));
  // Back in the pending state the definition gives no sense line, so the added meaning comes
  // first.
  w.edit()->setDefinitionState(DefinitionState::Pending);
  w.edit()->addedMeanings = {QStringLiteral("to manage")};
  EXPECT_EQ(Saved::word(w).gloss(), QStringLiteral("to manage")) << "the first sense, though the meaning differs";
  w.edit()->definition.meaning = QString();
  w.edit()->addedMeanings.clear();
  // With no meaning and no added meaning there is no gloss, although the part of speech is still
  // set.
  EXPECT_EQ(Saved::word(w).gloss(), std::nullopt);

  auto none = store.context().insert(std::make_shared<SavedSentence>(QStringLiteral("It rains."), std::nullopt, std::nullopt));
  EXPECT_EQ(Saved::sentence(none).gloss(), std::nullopt);
}

}  // namespace
}  // namespace dravin
