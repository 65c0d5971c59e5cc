/*
 * Tests the model behind a lookup card: what it records on creation, how it saves, when it nudges
 * about a page, and how it asks and translates. Cards in a test share one notebook, so a second
 * card sees what the first left in the store, and the engine's counters add up across cards.
 * Questions and translations run asynchronously: a test starts one, waits for isAnswering() or
 * isTranslating() to turn false, then reads the card, the request body or the stored rows. Answers
 * come from a test HTTP server that can be told to fail, translations from a fake engine, except
 * in the last test, which runs the real Apertium.
 */
#include "app/card/CardModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <qcoro/qcorosignal.h>

#include <signal.h>

#include <gtest/gtest.h>

#include "core/notebook/Lookup.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/Word.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/translation/apertium/ApertiumEngine.h"
#include "support/CardNotebook.h"
#include "support/LogLines.h"

namespace dravin {
namespace {

using Mode = CardModel::Mode;

// A source as a browser gives it. The web address is what the page nudge goes by.
Source page(const QString& url) {
  Source source;
  source.app = QStringLiteral("Firefox");
  source.web = QUrl(url);
  return source;
}

// Leaves reading, sentence and paragraph unset, so a card made from it counts as opened from
// another application.
Selection selectionOf(const QString& text, const Source& source = {}) {
  Selection s;
  s.text = text;
  s.source = source;
  return s;
}

// Builds cards over one notebook per test. Cards are created on demand rather than in SetUp(),
// because creating one already records a lookup.
class CardModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "house" is the one word the notebook knows as English and the fake engine can translate.
    // Tests that use another word add what they need, or leave it out to provoke a failure.
    notebook.says(QStringLiteral("house"), QStringLiteral("en"));
    notebook.engine.translations.insert(QStringLiteral("house"), QStringLiteral("집"));
  }
  // The callback passed here ignores what it is given; tests that watch saving set onSave instead.
  // The store, reading and translation belong to the notebook, which therefore has to outlive the
  // card.
  std::unique_ptr<CardModel> card(const Selection& selection) {
    return std::make_unique<CardModel>(selection, [](const std::optional<Saved>&) {}, *notebook.store,
                                       notebook.language(), *notebook.reading, *notebook.translation);
  }
  std::unique_ptr<CardModel> card(const QString& text, const Source& source = {}) {
    return card(selectionOf(text, source));
  }
  // The result tells whether the answer came in time. Tests assert it, so that they do not read a
  // turn that is still open.
  bool answered(CardModel& model) {
    return test::waitUntil([&] { return !model.isAnswering(); });
  }
  // Fetches the stored turns of all conversations, so an empty result proves that nothing at all
  // was kept.
  std::vector<store::Ref<StoredAsk>> kept() { return notebook.store->context().fetch(store::Fetch<StoredAsk>()); }
  // The body of the newest request, or an empty object when there was none. Call it after
  // answered(), when the request is sure to have arrived.
  QJsonObject lastAskBody() {
    const auto requests = notebook.api.http().requests();
    if (requests.empty()) return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(requests.back().body)).object();
  }

  test::CardNotebook notebook;
};

// Creation and saving

TEST_F(CardModelTest, CreationRecordsTheLookupAndFindsWhatTheNotebookHolds) {
  // Creating the card is itself the lookup: the count is 1 before anything else is called, and the
  // rest is still empty.
  auto first = card(QStringLiteral("house"));
  EXPECT_EQ(first->lookupCount(), 1);
  EXPECT_EQ(first->kind(), Kind::Word);
  EXPECT_EQ(first->mode(), Mode::Lookup);
  EXPECT_FALSE(first->saved());
  EXPECT_FALSE(first->translation());
  EXPECT_FALSE(first->refusal());
  EXPECT_TRUE(first->turns().empty());
  EXPECT_TRUE(first->question().isEmpty());
  EXPECT_FALSE(first->savedWord());
  // Spaces and case do not make a new word: " House " raises the count of "house" to 2. The
  // conversation still belongs to the card, so its identifier differs.
  auto second = card(QStringLiteral(" House "));
  EXPECT_EQ(second->lookupCount(), 2);
  EXPECT_NE(first->conversationID(), second->conversationID());
}

// The word is saved through the store first, so the card finds it at creation. Saving again adds a
// capture and moves to the saved mode, but onSave stays silent because nothing new entered the
// notebook.
TEST_F(CardModelTest, AnAlreadySavedWordSavesAgainWithoutOnSave) {
  notebook.store->save(QStringLiteral("house"), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  auto model = card(QStringLiteral("house"));
  ASSERT_TRUE(model->saved());
  EXPECT_TRUE(model->alreadySaved());
  int saves = 0;
  model->onSave = [&] { ++saves; };
  model->save();
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(model->mode(), Mode::Saved);
  // After saving from this card the word no longer counts as saved beforehand.
  EXPECT_FALSE(model->alreadySaved());
  EXPECT_EQ(model->saved()->asWord()->captures.size(), 2u);  // the store's save still ran
}

// onSave marks the step from unsaved to saved, so a second save() on the same card leaves the
// counter at 1.
TEST_F(CardModelTest, ANewTextSavedCallsOnSaveOnce) {
  auto model = card(QStringLiteral("house"));
  int saves = 0;
  model->onSave = [&] { ++saves; };
  model->save();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(model->mode(), Mode::Saved);
  ASSERT_TRUE(model->saved());
  EXPECT_EQ(model->saved()->key(), QStringLiteral("w:house"));
  model->save();
  EXPECT_EQ(saves, 1);
}

// A full sentence is kept as a sentence, not as a word. The second card finds it in the store at
// creation, without a save of its own.
TEST_F(CardModelTest, ASavedSentenceIsTheCardsSavedItem) {
  auto model = card(QStringLiteral("The house on the hill is red."));
  model->save();
  ASSERT_TRUE(model->saved());
  EXPECT_TRUE(model->saved()->asSentence());
  EXPECT_TRUE(card(QStringLiteral("The house on the hill is red."))->alreadySaved());
}

// A refused text leaves the card where it was. Both starting modes are tried, since a save can be
// pressed before or during asking.
TEST_F(CardModelTest, ARefusalKeepsTheModeAndSetsOnlyTheRefusal) {
  for (const Mode before : {Mode::Lookup, Mode::Ask}) {
    auto model = card(QStringLiteral("12345"));
    if (before == Mode::Ask) model->startAsking();
    int saves = 0;
    model->onSave = [&] { ++saves; };
    model->save();
    EXPECT_EQ(model->refusal(), QStringLiteral("That doesn't look like a word Dravin can save."));
    EXPECT_EQ(model->mode(), before);
    EXPECT_FALSE(model->saved());
    EXPECT_EQ(saves, 0);
  }
}

// The page nudge

TEST_F(CardModelTest, ThePageNudgeCountsTodaysLookupsOnThePage) {
  // The card's own lookup counts too. With two earlier words on the page the third card reaches 3
  // and gets the nudge; with one earlier word it makes two and gets none.
  const QString article = QStringLiteral("https://news.example.org/story");
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> earlier;  // text, address
    QString address;
    // No value means that no nudge is expected.
    std::optional<qint64> stops;
  };
  // Repeats count, but not in full: four earlier lookups of "gamma" and the card's own make five,
  // and the expected number is 3. Fragments do not separate pages, a different path does.
  const std::vector<Case> cases = {
      {"three words once each", {{"alpha", article}, {"beta", article}}, article, 3},
      {"one word counted five times", {{"gamma", article}, {"gamma", article}, {"gamma", article}, {"gamma", article}},
       article + QStringLiteral("#gamma"), 3},
      {"two words", {{"delta", article}}, article, std::nullopt},
      {"addresses that differ only in the fragment",
       {{"alpha", article + QStringLiteral("#one")}, {"beta", article + QStringLiteral("#two")}},
       article + QStringLiteral("#three"), 3},
      {"another page", {{"alpha", QStringLiteral("https://news.example.org/other")}, {"beta", article}}, article,
       std::nullopt},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Each case on a page of its own.
    const QString suffix = QStringLiteral("?case=%1").arg(++round);
    // Gives the address the query of this round, "case=1" in the first. setQuery() wants it
    // without the question mark, hence mid(1), and it leaves the fragment alone, which the
    // fragment rows depend on.
    auto on = [&](const QString& address) {
      QUrl url(address);
      url.setQuery(suffix.mid(1));
      return url.toString();
    };
    // The words carry the round number as well, so "alpha1" and "alpha4" are separate lookups and
    // no count leaks from one row into another.
    for (const auto& [text, address] : c.earlier) {
      notebook.store->recordLookup(text + QString::number(round), page(on(address)));
    }
    const QString text = c.earlier.empty() ? QStringLiteral("x") : c.earlier.front().first + QString::number(round);
    // This row's card must look up the same word again, while the other rows need a new one such
    // as "word3". The row is recognised by its name, so this string and the one in the table have
    // to stay equal.
    const bool sameWord = QString::fromLatin1(c.name) == QLatin1String("one word counted five times");
    auto model = card(sameWord ? text : QStringLiteral("word") + QString::number(round), page(on(c.address)));
    if (c.stops) {
      ASSERT_TRUE(model->pageNudge()) << c.name;
      EXPECT_EQ(model->pageNudge()->stops, *c.stops) << c.name;
      // The nudge carries the card's own address, fragment included, although the fragment was
      // ignored in counting.
      EXPECT_EQ(model->pageNudge()->url, QUrl(on(c.address))) << c.name;
    } else {
      EXPECT_FALSE(model->pageNudge()) << c.name;
    }
  }
}

TEST_F(CardModelTest, ALookupLastMadeYesterdayDoesNotCount) {
  const QString article = QStringLiteral("https://news.example.org/yesterday");
  // Put into the store by hand, so that its count and time can be chosen. Ten lookups would be
  // plenty for a nudge if yesterday counted.
  auto old = std::make_shared<Lookup>(QStringLiteral("old"), page(article));
  old->count = 10;
  // Noon of yesterday in local time, then converted to UTC: the day that matters is the user's
  // own.
  old->lastAt = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toUTC();
  notebook.store->context().insert(old);
  notebook.store->context().save();
  notebook.store->recordLookup(QStringLiteral("fresh"), page(article));
  // Today has only "fresh" and the card's "house", which is one short of a nudge.
  EXPECT_FALSE(card(QStringLiteral("house"), page(article))->pageNudge());
}

TEST_F(CardModelTest, NoNudgeFromAReadingOrWithoutAnAddressAndNoneOnceDismissed) {
  const QString article = QStringLiteral("https://news.example.org/long");
  // Two lookups today, so any further card on this page would reach three. Each missing nudge
  // below then has its own cause and not a low count.
  notebook.store->recordLookup(QStringLiteral("one"), page(article));
  notebook.store->recordLookup(QStringLiteral("two"), page(article));

  Selection fromReading = selectionOf(QStringLiteral("three"), page(article));
  // The address is still there; the reading alone turns the nudge off.
  fromReading.readingID = QUuid::createUuid();
  EXPECT_FALSE(card(fromReading)->pageNudge());

  Source app;
  app.app = QStringLiteral("Okular");
  EXPECT_FALSE(card(QStringLiteral("four"), app)->pageNudge());

  auto model = card(QStringLiteral("five"), page(article));
  ASSERT_TRUE(model->pageNudge());
  // Dismissing has to announce itself, once, so that a view bound to the nudge can remove it.
  int changes = 0;
  QObject::connect(model.get(), &CardModel::pageNudgeChanged, [&] { ++changes; });
  model->setPageNudgeDismissed(true);
  EXPECT_FALSE(model->pageNudge());
  EXPECT_EQ(changes, 1);
}

// Follow-up questions

TEST_F(CardModelTest, SuggestionsOnlyForASavedWord) {
  // The flag is set on a card for an unsaved text here: suggestions follow setSavedWord(), not
  // what the store holds.
  auto word = card(QStringLiteral("house"));
  EXPECT_TRUE(word->suggestions().isEmpty());
  word->setSavedWord(true);
  EXPECT_EQ(word->suggestions(),
            (QStringList{"How is it different from similar words?", "When would I actually use it?",
                         "Give me more examples", "How can I remember it?"}));
  auto phrase = card(QStringLiteral("look after"));
  phrase->setSavedWord(true);
  // For a phrase the wording changes from "words" to "expressions".
  EXPECT_EQ(phrase->suggestions().first(), QStringLiteral("How is it different from similar expressions?"));
}

// Covers both ways of asking, with the field and with a text passed in. Whitespace alone leaves
// everything as it was: no turn, no request, no change of mode, and the field keeps its content.
TEST_F(CardModelTest, ABlankQuestionDoesNothing) {
  auto model = card(QStringLiteral("house"));
  int asks = 0;
  model->onAsk = [&] { ++asks; };
  model->setQuestion(QStringLiteral("  \n\t "));
  model->ask();
  model->ask(QStringLiteral(" \n"));
  EXPECT_TRUE(model->turns().empty());
  EXPECT_EQ(asks, 0);
  EXPECT_EQ(model->question(), QStringLiteral("  \n\t "));
  EXPECT_EQ(model->mode(), Mode::Lookup);
  EXPECT_EQ(notebook.api.requestCount(), 0u);
}

// Walks through a second question asked too early: it is ignored while the first is open and goes
// out once the first is answered.
TEST_F(CardModelTest, OneQuestionAtATime) {
  auto model = card(QStringLiteral("house"));
  int asks = 0;
  model->onAsk = [&] { ++asks; };
  // The spaces around it are cut off before the question becomes a turn, while the field is
  // emptied.
  model->setQuestion(QStringLiteral("  Is it a noun?  "));
  model->ask();
  EXPECT_EQ(model->mode(), Mode::Ask);
  EXPECT_TRUE(model->question().isEmpty());
  ASSERT_EQ(model->turns().size(), 1u);
  EXPECT_EQ(model->turns()[0].question, QStringLiteral("Is it a noun?"));
  EXPECT_TRUE(model->isAnswering());
  model->setQuestion(QStringLiteral("And a verb?"));
  model->ask();
  EXPECT_EQ(model->turns().size(), 1u);
  EXPECT_EQ(model->question(), QStringLiteral("And a verb?"));  // the field keeps its text
  ASSERT_TRUE(answered(*model));
  EXPECT_EQ(model->turns()[0].answer, QStringLiteral("About house: Is it a noun?"));
  // The same text that was held back above now goes out from the field, without being set again.
  model->ask();
  EXPECT_EQ(model->turns().size(), 2u);
  // The ignored attempt did not call onAsk, so three calls to ask() count as two.
  EXPECT_EQ(asks, 2);
  ASSERT_TRUE(answered(*model));
  // The answered first turn went as history.
  const QJsonArray history = lastAskBody().value(QLatin1String("history")).toArray();
  // The history holds earlier answered turns only; the question being asked is not part of it.
  ASSERT_EQ(history.size(), 1);
  EXPECT_EQ(history[0].toObject().value(QLatin1String("question")).toString(), QStringLiteral("Is it a noun?"));
  // The focus field is left out for a card that is neither on a saved word nor from a reading.
  EXPECT_FALSE(lastAskBody().contains(QLatin1String("focus")));
}

// Three kinds of failure, a server error, an unreadable body and a late answer, end in the same
// message, so the user sees no technical difference.
TEST_F(CardModelTest, EveryFailureGivesTheSameTextAndIsNotSentAsHistory) {
  test::HttpServer::Fault broken;
  broken.status = 500;
  test::HttpServer::Fault malformed;
  malformed.malformed = true;
  test::HttpServer::Fault slow;
  slow.delayMs = 1000;  // beyond the test service's limits
  auto model = card(QStringLiteral("house"));
  for (const auto& fault : {broken, malformed, slow}) {
    // Affects the next request only, so each round sets its own fault and the last question gets a
    // normal answer.
    notebook.api.failNext(fault);
    model->ask(QStringLiteral("Why?"));
    ASSERT_TRUE(answered(*model));
    EXPECT_EQ(model->turns().back().failed,
              QStringLiteral("Couldn't get an answer. Check your connection and try again."));
    EXPECT_FALSE(model->turns().back().answer);
  }
  model->ask(QStringLiteral("Now?"));
  ASSERT_TRUE(answered(*model));
  EXPECT_TRUE(model->turns().back().answer);
  // Three failed turns are on the card by now, yet none of them is sent along.
  EXPECT_TRUE(lastAskBody().value(QLatin1String("history")).toArray().isEmpty());
}

// The card has neither a reading nor a saved word to attach the answer to, so the answer lives on
// the card and nowhere else.
TEST_F(CardModelTest, AnswersOnACardFromAnotherApplicationAreNotKept) {
  auto model = card(QStringLiteral("house"));
  model->ask(QStringLiteral("Why?"));
  ASSERT_TRUE(answered(*model));
  EXPECT_TRUE(model->turns().back().answer);
  EXPECT_TRUE(kept().empty());
}

TEST_F(CardModelTest, ASavedWordResumesItsConversationAndKeepsNewAnswersInIt) {
  const QUuid conversation = QUuid::createUuid();
  // The times are 100 and 99 seconds ago, which fixes the order of the two turns and leaves both
  // older than the question asked later.
  for (int i = 0; i < 2; ++i) {
    auto turn = std::make_shared<StoredAsk>(
        conversation, std::nullopt, QStringLiteral("house"), QStringLiteral("word"), QStringLiteral("house"),
        std::nullopt, QStringLiteral("Old question %1").arg(i), QStringLiteral("Old answer %1").arg(i), std::nullopt,
        QStringList(), QStringLiteral("en"), QStringLiteral("ko"), std::nullopt,
        QDateTime::currentDateTimeUtc().addSecs(-100 + i));
    notebook.store->context().insert(turn);
  }
  notebook.store->context().save();

  auto model = card(QStringLiteral("house"));
  model->setSavedWord(true);
  // Loads the stored turns and takes over their conversation in place of the identifier the card
  // was created with.
  model->startAsking();
  EXPECT_EQ(model->mode(), Mode::Ask);
  EXPECT_EQ(model->conversationID(), conversation);
  ASSERT_EQ(model->turns().size(), 2u);
  EXPECT_EQ(model->turns()[0].question, QStringLiteral("Old question 0"));
  EXPECT_EQ(model->turns()[1].answer, QStringLiteral("Old answer 1"));
  model->startAsking();
  EXPECT_EQ(model->turns().size(), 2u);  // not loaded twice

  // Longer than what is sent: the request carries the first 300 of the 350 characters, while the
  // stored turn keeps them all.
  const QString longQuestion = QStringLiteral("q").repeated(350);
  model->ask(longQuestion);
  ASSERT_TRUE(answered(*model));
  const QJsonObject body = lastAskBody();
  EXPECT_EQ(body.value(QLatin1String("focus")).toString(), QStringLiteral("word"));
  EXPECT_EQ(body.value(QLatin1String("question")).toString(), QStringLiteral("q").repeated(300));
  // The two resumed turns count as answered and go along as history, just like turns asked on this
  // card.
  EXPECT_EQ(body.value(QLatin1String("history")).toArray().size(), 2);

  // Looks the conversation up as a later card would, by lemma and without a reading. Three turns
  // under one identifier show that the new one joined the old two.
  const auto stored = StoredAsk::lastConversation(std::nullopt, QStringLiteral("house"), notebook.store->context());
  ASSERT_EQ(stored.size(), 3u);
  const auto& newest = stored.back();
  EXPECT_EQ(newest->conversationID, conversation);
  EXPECT_EQ(newest->question, longQuestion);  // stored whole
  EXPECT_EQ(newest->lemma, QStringLiteral("house"));
  EXPECT_EQ(newest->focus, QStringLiteral("word"));
  EXPECT_EQ(newest->about, QStringLiteral("house"));
  EXPECT_FALSE(newest->readingID);
  EXPECT_FALSE(newest->sentence);
  EXPECT_EQ(newest->language, QStringLiteral("en"));
  EXPECT_EQ(newest->target, QStringLiteral("ko"));
  EXPECT_EQ(newest->kind, QStringLiteral("usage"));
  EXPECT_EQ(newest->version, QStringLiteral("test"));
  // The new row is marked as still to be pushed.
  EXPECT_TRUE(newest->needsPush);
}

// With nothing to resume, startAsking() must not replace the identifier, or turns asked later
// would not belong to the conversation the card began with.
TEST_F(CardModelTest, ASavedWordWithoutStoredTurnsKeepsItsNewConversation) {
  auto model = card(QStringLiteral("house"));
  model->setSavedWord(true);
  const QUuid fresh = model->conversationID();
  model->startAsking();
  EXPECT_EQ(model->conversationID(), fresh);
  EXPECT_TRUE(model->turns().empty());
}

TEST_F(CardModelTest, AnAnswerAboutAReadingIsKeptAsAPassageWithItsSentence) {
  Selection selection = selectionOf(QStringLiteral("house"));
  // Having a reading is enough for the answer to be kept; the word is not saved here.
  selection.readingID = QUuid::createUuid();
  // The middle sentence is the one to be kept. It has "House" with a capital, so finding it for
  // "house" also needs a search that ignores case.
  selection.paragraph = QStringLiteral("We walked for hours. The House stood alone. Nobody lived there.");
  auto model = card(selection);
  model->ask(QStringLiteral("How can I remember it?"));
  ASSERT_TRUE(answered(*model));
  const auto turns = kept();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]->readingID, selection.readingID);
  // A turn about a reading is filed under that reading and carries no lemma, unlike a turn about a
  // saved word.
  EXPECT_FALSE(turns[0]->lemma);
  EXPECT_EQ(turns[0]->focus, QStringLiteral("passage"));
  EXPECT_EQ(turns[0]->sentence, QStringLiteral("The House stood alone."));
  EXPECT_EQ(turns[0]->terms, (QStringList{QStringLiteral("house"), QStringLiteral("home")}));
  EXPECT_EQ(turns[0]->kind, QStringLiteral("memory"));
  EXPECT_EQ(turns[0]->conversationID, model->conversationID());
}

// The card is destroyed while its question is still open. Storing the answer therefore must not
// depend on the card being alive.
TEST_F(CardModelTest, AClosedCardStillKeepsItsAnswer) {
  auto model = card(QStringLiteral("house"));
  model->setSavedWord(true);
  model->ask(QStringLiteral("Why?"));
  model.reset();
  // There is no card left to ask, so the wait watches the store itself.
  ASSERT_TRUE(test::waitUntil([&] { return !kept().empty(); }));
  EXPECT_EQ(kept()[0]->question, QStringLiteral("Why?"));
}

// keptSentence() needs only a selection, so these cases run without a notebook.
TEST(CardModelSentence, TheSentenceKeptWithAReadingsAnswer) {
  // 10 + 490 + 1 = 501 characters, well over the limit of 400.
  const QString longSentence = QStringLiteral("The house ") + QStringLiteral("x").repeated(490) + QStringLiteral(".");
  struct Case {
    const char* name;
    QString text;
    std::optional<QString> sentence;
    std::optional<QString> paragraph;
    std::optional<QString> expected;
  };
  // The order of the choice: the selection's own sentence, then the first matching sentence of the
  // paragraph, then the trimmed text. The limit holds for a sentence found in the paragraph, not
  // for the selection's own, which passes with 500. A match that is too long ends the search, so
  // the short "A house." after it is not taken.
  const std::vector<Case> cases = {
      {"the selection's sentence, whatever its length", "house", QStringLiteral("s").repeated(500), std::nullopt,
       QStringLiteral("s").repeated(500)},
      {"the first sentence holding the text, any case", "house", std::nullopt,
       QStringLiteral("A cat. My HOUSE is red. The house again."), QStringLiteral("My HOUSE is red.")},
      {"no sentence holds it: the trimmed text", "  house ", std::nullopt, QStringLiteral("A cat sat."),
       QStringLiteral("house")},
      {"no paragraph: the trimmed text", "house", std::nullopt, std::nullopt, QStringLiteral("house")},
      {"a first match over 400 characters gives none", "house", std::nullopt,
       longSentence + QStringLiteral(" A house."), std::nullopt},
      {"a blank text gives none", "  ", std::nullopt, QStringLiteral("A house."), std::nullopt},
  };
  for (const Case& c : cases) {
    Selection s;
    s.text = c.text;
    s.sentence = c.sentence;
    s.paragraph = c.paragraph;
    EXPECT_EQ(CardModel::keptSentence(s), c.expected) << c.name;
  }
}

// Translation

TEST_F(CardModelTest, ACachedTranslationShowsAtOnceWithoutACheckOrALogLine) {
  // The engine is told that English into Korean is installed, so the first card can translate and
  // leave its result in the store.
  notebook.engine.statuses.insert({QStringLiteral("en"), QStringLiteral("ko")}, TranslationStatus::Installed);
  auto first = card(QStringLiteral("house"));
  first->prepareTranslation();
  ASSERT_TRUE(test::waitUntil([&] { return !first->isTranslating(); }));
  EXPECT_EQ(first->translation(), QStringLiteral("집"));
  EXPECT_EQ(notebook.engine.statusCalls, 1);

  // Collects log lines from here on, which keeps those of the first card out of the check.
  test::LogLines log;
  auto second = card(QStringLiteral("house"));
  // Present straight after construction, before prepareTranslation() is called.
  EXPECT_EQ(second->translation(), QStringLiteral("집"));
  second->prepareTranslation();
  EXPECT_FALSE(second->isTranslating());
  // Both counters still stand at 1 from the first card, so the second one never reached the
  // engine.
  EXPECT_EQ(notebook.engine.statusCalls, 1);
  EXPECT_EQ(notebook.engine.translateCalls, 1);
  EXPECT_FALSE(log.lines.join(QLatin1Char('\n')).contains(QStringLiteral("card translation")));
  EXPECT_FALSE(second->languageNote());
}

TEST_F(CardModelTest, ACachedForeignTextStillGetsItsLanguageNote) {
  const QString german = QStringLiteral("Das Haus ist sehr groß");
  notebook.saysOpenly(german, QStringLiteral("de"));
  // The lookup comes first, because the cached translation is stored with the lookup of that text.
  notebook.store->recordLookup(german, std::nullopt);
  notebook.store->setTranslation(QStringLiteral("그 집은 커요"), german, QStringLiteral("de"), QStringLiteral("ko"));
  auto model = card(german);
  model->prepareTranslation();
  EXPECT_EQ(model->translation(), QStringLiteral("그 집은 커요"));
  // The hint about the language must not be lost when a cached translation shortens the path; only
  // the engine is left out.
  EXPECT_EQ(model->languageNote(), QStringLiteral("This looks like German. You're learning English."));
  EXPECT_EQ(notebook.engine.statusCalls, 0);
}

// The cached text is Spanish, but this card wants Korean. Using it would show a meaning in the
// wrong language, so the pair is part of the match.
TEST_F(CardModelTest, ATranslationCachedForAnotherLanguagePairIsNotUsed) {
  notebook.store->recordLookup(QStringLiteral("house"), std::nullopt);
  notebook.store->setTranslation(QStringLiteral("casa"), QStringLiteral("house"), QStringLiteral("en"),
                                 QStringLiteral("es"));
  notebook.engine.statuses.insert({QStringLiteral("en"), QStringLiteral("ko")}, TranslationStatus::Installed);
  auto model = card(QStringLiteral("house"));
  EXPECT_FALSE(model->translation());
  model->prepareTranslation();
  ASSERT_TRUE(test::waitUntil([&] { return !model->isTranslating(); }));
  EXPECT_EQ(model->translation(), QStringLiteral("집"));
  const auto lookup = notebook.store->lookup(QStringLiteral("house"));
  EXPECT_EQ(lookup->translationFor(QStringLiteral("en"), QStringLiteral("ko")), QStringLiteral("집"));
  // A lookup holds the translation of one pair at a time: storing the Korean one removes the
  // Spanish one.
  EXPECT_FALSE(lookup->translationFor(QStringLiteral("en"), QStringLiteral("es")));  // replaced
}

// "home" is known as English, but the fake engine has no translation for it, so the attempt fails
// after the status check.
TEST_F(CardModelTest, AFailedTranslationIsTriedAgainOnTheNextCard) {
  notebook.says(QStringLiteral("home"), QStringLiteral("en"));
  notebook.engine.statuses.insert({QStringLiteral("en"), QStringLiteral("ko")}, TranslationStatus::Installed);
  auto first = card(QStringLiteral("home"));
  first->prepareTranslation();
  ASSERT_TRUE(test::waitUntil([&] { return !first->isTranslating(); }));
  EXPECT_EQ(first->translationNote(), QStringLiteral("Couldn't translate this on this computer. Ask Dravin can explain it."));
  first->prepareTranslation();  // a note stops it
  EXPECT_EQ(notebook.engine.statusCalls, 1);
  // The failure was not stored. A new card starts without a note and asks the engine again, which
  // brings the status calls to 2.
  auto second = card(QStringLiteral("home"));
  EXPECT_FALSE(second->translation());
  second->prepareTranslation();
  ASSERT_TRUE(test::waitUntil([&] { return !second->isTranslating(); }));
  EXPECT_EQ(notebook.engine.statusCalls, 2);
}

TEST_F(CardModelTest, ATooLongTextIsNotTranslated) {
  // 90 times 5 characters make 450, which the card classes as too long. It then stops before even
  // asking the engine for its status.
  const QString text = QStringLiteral("word ").repeated(90);
  auto model = card(text);
  EXPECT_EQ(model->kind(), Kind::TooLong);
  model->prepareTranslation();
  EXPECT_FALSE(model->isTranslating());
  EXPECT_EQ(notebook.engine.statusCalls, 0);
}

// The direction turns round when the text is already in the meaning language: Korean goes into
// English, and no note about a foreign language appears.
TEST_F(CardModelTest, AMeaningLanguageTextIsTranslatedIntoTheLearningLanguage) {
  notebook.says(QStringLiteral("집"), QStringLiteral("ko"));
  notebook.engine.translations.insert(QStringLiteral("집"), QStringLiteral("house"));
  // The status is registered for a direction, so the Korean to English pair needs its own entry.
  notebook.engine.statuses.insert({QStringLiteral("ko"), QStringLiteral("en")}, TranslationStatus::Installed);
  auto model = card(QStringLiteral("집"));
  model->prepareTranslation();
  ASSERT_TRUE(test::waitUntil([&] { return !model->isTranslating(); }));
  EXPECT_EQ(model->translation(), QStringLiteral("house"));
  EXPECT_FALSE(model->languageNote());
  EXPECT_EQ(notebook.engine.lastTranslated, (FakeTranslationEngine::Pair{"ko", "en"}));
}

// The whole road with the real apertium and apertium-eng-spa (scripts/setup).
TEST_F(CardModelTest, CardsTranslateWithApertiumAndAKilledPipelineServesTheNextCard) {
  // Set before any card is opened, so that the cards translate from English into Spanish.
  notebook.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("es"));
  notebook.says(QStringLiteral("dog"), QStringLiteral("en"));
  // A real engine with its own CardTranslation stands in for the notebook's fake one. The store is
  // still the notebook's, so results are cached there as usual.
  ApertiumEngine engine;
  CardTranslation translation(engine, *notebook.store, notebook.services.learnerLanguage, notebook.language());
  // Opens a card and waits until its translation has ended, well or badly. Callers print the note
  // on a mismatch, since it tells why there was no text.
  auto open = [&](const QString& text) {
    auto model = std::make_unique<CardModel>(selectionOf(text), [](const std::optional<Saved>&) {},
                                             *notebook.store, notebook.language(), *notebook.reading, translation);
    model->prepareTranslation();
    EXPECT_TRUE(test::waitUntil([&] { return !model->isTranslating(); }));
    return model;
  };
  auto first = open(QStringLiteral("house"));
  // Compared in lower case, so the capitals the engine chooses do not matter.
  EXPECT_EQ(first->translation().value_or(QString()).toLower(), QStringLiteral("casa"))
      << first->translationNote().value_or(QString()).toStdString();
  // The pipeline that served the first card. Killing the last of its processes breaks it between
  // two requests.
  ApertiumPipeline* pipeline = engine.pipeline(QStringLiteral("eng-spa"));
  ASSERT_NE(pipeline, nullptr);
  ::kill(static_cast<pid_t>(pipeline->processIds().last()), SIGKILL);
  // Waits up to ten seconds for the pipeline to report a change, so that the next card does not
  // run ahead of the news that a process has died.
  QCoro::waitFor(qCoro(pipeline, &ApertiumPipeline::changed, std::chrono::seconds(10)));
  // A different word on purpose: "house" would come from the cache and say nothing about whether
  // the engine works again.
  auto second = open(QStringLiteral("dog"));
  EXPECT_EQ(second->translation().value_or(QString()).toLower(), QStringLiteral("perro"))
      << second->translationNote().value_or(QString()).toStdString();
  // The first card's translation was cached for English into Spanish.
  EXPECT_EQ(open(QStringLiteral("house"))->translation(), first->translation());
}

}  // namespace
}  // namespace dravin
