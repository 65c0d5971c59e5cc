/*
 * Exercises the Store as a whole: a notebook file in a temporary directory, a local server
 * answering definition requests, and recorders for analytics and sync. Saving writes the word
 * first, and its definition arrives later through the event loop, so the tests wait for a
 * condition before they read it. Closing and reopening the same file separates what was written
 * from what was only in memory. Clean-up passes run after an explicit start and are waited for in
 * the same way, with flags in the defaults recording which are done.
 */
#include "core/notebookstore/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "core/api/DictionaryEntry.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/HandwritingCleanup.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/ApiServer.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using store::Fetch;
using store::Op;
using store::Ref;

// Runs the event loop until `done` holds (or gives up after a generous limit).
template <class F>
bool waitUntil(F done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 15000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition that came true in the last round still counts
  // when the time is up.
  return done();
}

// A store on a fresh file, an English learner with Korean meanings, the API
// double serving definitions, and recorders for analytics and sync.
class StoreTest : public ::testing::Test {
 protected:
  // One double serves the suite.
  static void SetUpTestSuite() { apiServer = new test::ApiServer(); }
  static void TearDownTestSuite() {
    delete apiServer;
    apiServer = nullptr;
  }
  // The languages are set before the store opens. The server is shared by the suite, so requests
  // recorded for an earlier test are cleared or they would be counted here.
  void SetUp() override {
    defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
    api.http().clearRequests();
    reopen();
  }
  // The store goes first, while the services it was opened with still exist. Then connections kept
  // open to the server are dropped, because the server outlives this test's network manager.
  void TearDown() override {
    store.reset();
    services.network.clearConnectionCache();
  }
  // The old store is closed before the same file is opened again. Opening starts no clean-up pass;
  // a test that needs one calls runOneTimePasses afterwards.
  void reopen() {
    store.reset();
    QString error;
    store = services.openStore(dir.path("Dravin/Notebook.store"), &error);
    ASSERT_TRUE(store) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return !store->oneTimePassesRunning(); }));
  }
  void runOneTimePasses() {
    store->startOneTimePasses();
    ASSERT_TRUE(waitUntil([&] { return !store->oneTimePassesRunning(); }));
  }
  // Saves without a translation and with a fixed surrounding sentence. Tests that care about
  // either call the store directly.
  Store::SaveResult save(const QString& text, std::optional<Source> source = std::nullopt,
                         std::optional<QUuid> readingID = std::nullopt) {
    return store->save(text, std::nullopt, source, QStringLiteral("The sentence around it."), readingID);
  }
  // Asks the database itself and not the context, so objects that are not saved yet do not count.
  // The table name is pasted into the statement, so it has to be a plain table name.
  qint64 count(const char* table) {
    return store->container().database().scalar(std::string("SELECT COUNT(*) FROM \"") + table + "\"");
  }
  // True once the word has left Pending, which includes Failed; a test that needs a definition has
  // to check for Ready as well. On a word that is not pending it returns at once.
  bool defined(const Ref<Word>& word) {
    return waitUntil([&] { return word->definitionState() != DefinitionState::Pending; });
  }

  test::TempDir dir;
  static inline test::ApiServer* apiServer = nullptr;
  test::ApiServer& api = *apiServer;
  // Takes the server's address when the fixture is built, which works because the suite's set-up
  // has already created the server by then.
  test::Services services{api.url()};
  Defaults& defaults = services.defaults;
  test::RecordingAnalytics& analytics = services.events;
  test::RecordingSync& sync = services.sync;
  // Declared last and so destroyed first, before the services and the directory it uses.
  std::unique_ptr<Store> store;
};

TEST_F(StoreTest, ASavedWordGetsItsCaptureOneEventOneSyncAndThenItsDefinition) {
  Source source;
  source.app = QStringLiteral("Firefox");
  source.web = QUrl(QStringLiteral("https://en.wikipedia.org/wiki/Apple"));
  // The blanks and the capital show the two forms kept: the lemma becomes "apple", while the
  // capture keeps "Apple" as it was selected, without the blanks.
  const auto result = save(QStringLiteral("  Apple "), source);
  ASSERT_EQ(result.kind, Store::SaveResult::Case::Word);
  const Ref<Word> word = result.word;
  EXPECT_EQ(word->lemma, QStringLiteral("apple"));
  EXPECT_EQ(word->language, QStringLiteral("en"));
  const auto captures = word->captures.all();
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0]->rawText, QStringLiteral("Apple"));
  EXPECT_EQ(captures[0]->input, QStringLiteral("desktop"));
  EXPECT_EQ(captures[0]->sourceApp, QStringLiteral("Firefox"));
  EXPECT_EQ(captures[0]->sourceLink, QStringLiteral("https://en.wikipedia.org/wiki/Apple"));
  EXPECT_EQ(captures[0]->sourceSentence, QStringLiteral("The sentence around it."));
  ASSERT_EQ(analytics.events.size(), 1);
  EXPECT_EQ(analytics.events[0].first, QStringLiteral("word_captured"));
  EXPECT_EQ(analytics.events[0].second,
            (QVariantMap{{QStringLiteral("input"), QStringLiteral("desktop")}, {QStringLiteral("is_merge"), false}}));
  // One request for the save; the definition's arrival adds the second one checked below.
  EXPECT_EQ(sync.requests, 1);
  EXPECT_EQ(count("Word"), 1);  // saved before the definition arrives

  ASSERT_TRUE(defined(word));
  EXPECT_EQ(word->definitionState(), DefinitionState::Ready);
  EXPECT_EQ(word->definition.meaning, QStringLiteral("사과"));
  EXPECT_EQ(word->definition.pos, QStringLiteral("n."));
  EXPECT_EQ(word->definition.gender, QString());  // no gender in the entry: empty, not absent
  EXPECT_EQ(word->definition.collocations, (QStringList{"apple pie", "apple tree"}));
  EXPECT_EQ(sync.requests, 2);
  reopen();
  auto stored = store->context().first(Fetch<Word>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->definition.meaning, QStringLiteral("사과"));
  EXPECT_EQ(stored->captures.size(), 1u);
}

TEST_F(StoreTest, TheHandwritingCleanUpRunsOnTheEventLoopOnceStarted) {
  ASSERT_EQ(save(QStringLiteral("apple")).kind, Store::SaveResult::Case::Word);
  // Written straight into the table; a single byte is enough to make the column not NULL.
  ASSERT_TRUE(store->container().database().exec("UPDATE \"Capture\" SET \"strokeThumbnail\" = x'01'"));
  // Without this flag the next start takes the clean-up as still to be done.
  defaults.remove(DefaultsKeys::handwritingImagesRetired);
  store.reset();
  QString error;
  store = services.openStore(dir.path("Dravin/Notebook.store"), &error);
  ASSERT_TRUE(store) << error.toStdString();
  const char* withImage = "SELECT COUNT(*) FROM \"Capture\" WHERE \"strokeThumbnail\" IS NOT NULL";
  EXPECT_FALSE(store->oneTimePassesRunning()) << "opening starts no pass";
  store->startOneTimePasses();
  EXPECT_TRUE(store->oneTimePassesRunning());
  // The image is still there because the event loop has not run since the start; the work happens
  // in the wait below.
  EXPECT_EQ(store->container().database().scalar(withImage), 1) << "starting reads no page";
  ASSERT_TRUE(waitUntil([&] { return !store->oneTimePassesRunning(); }));
  EXPECT_EQ(store->container().database().scalar(withImage), 0);
  EXPECT_TRUE(defaults.stored(DefaultsKeys::handwritingImagesRetired).value_or(false));
}

TEST_F(StoreTest, RefusedTextsLeaveNoTrace) {
  // A link, a single letter, and texts without any letter.
  for (const char* text : {"https://example.com/a", "x", "12345", "--", "'"}) {
    EXPECT_EQ(save(QString::fromUtf8(text)).kind, Store::SaveResult::Case::Refused) << text;
  }
  const QString tooLong = QString(401, QLatin1Char('a'));
  EXPECT_EQ(save(tooLong).kind, Store::SaveResult::Case::Refused);
  // The long text is not filed as a sentence either: no table gains a row.
  EXPECT_EQ(count("Word"), 0);
  EXPECT_EQ(count("Capture"), 0);
  EXPECT_EQ(count("SavedSentence"), 0);
  EXPECT_TRUE(analytics.events.isEmpty());
  EXPECT_EQ(sync.requests, 0);
  EXPECT_EQ(api.requestCount(), 0u);
}

TEST_F(StoreTest, ASentenceIsSavedOnceWithoutCaptureEventOrSync) {
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog today.");
  const auto first = store->save(text, QStringLiteral("번역"), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_EQ(first.kind, Store::SaveResult::Case::Sentence);
  // The second save hands back the stored sentence and ignores the new translation, so a repeat
  // cannot overwrite the first one.
  const auto again = store->save(text, QStringLiteral("다른 번역"), std::nullopt, std::nullopt, std::nullopt);
  ASSERT_EQ(again.kind, Store::SaveResult::Case::Sentence);
  EXPECT_EQ(again.sentence, first.sentence);
  EXPECT_EQ(first.sentence->translation, QStringLiteral("번역"));  // not replaced
  EXPECT_EQ(count("SavedSentence"), 1);
  EXPECT_EQ(count("Capture"), 0);
  EXPECT_TRUE(analytics.events.isEmpty());
  EXPECT_EQ(sync.requests, 0);
  // Letter case and outer blanks do not matter: the text in capitals with two leading spaces still
  // finds the sentence.
  const auto found = store->existing(QStringLiteral("  ") + text.toUpper());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->sentence, first.sentence);
}

// A word both spelling dictionaries accept is filed in the language of the
// sentence it was captured in, and defined in that language.
TEST_F(StoreTest, AWordIsFiledAndDefinedInTheLanguageOfItsSentence) {
  // The learner studies Spanish and reads meanings in English. "actual" exists in both languages,
  // so only its sentence can settle that it is English here.
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("es-ES"));
  defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("en"));
  const Ref<Word> english =
      store->save(QStringLiteral("actual"), std::nullopt, std::nullopt,
                  QStringLiteral("The actual size of the window is shown in the title bar."), std::nullopt)
          .word;
  ASSERT_TRUE(english);
  EXPECT_EQ(english->language, QStringLiteral("en"));
  // Waiting before the next save fixes the order of the requests, so that bodies[0] is the English
  // word's.
  ASSERT_TRUE(defined(english));
  const Ref<Word> spanish = store->save(QStringLiteral("nuevas"), std::nullopt, std::nullopt,
                                        QStringLiteral("Instala las versiones nuevas de los paquetes."), std::nullopt)
                                .word;
  ASSERT_TRUE(spanish);
  EXPECT_EQ(spanish->language, QStringLiteral("es"));
  // The base form is found by Spanish rules, which shows that the language is settled before the
  // lemma.
  EXPECT_EQ(spanish->lemma, QStringLiteral("nuevo"));
  ASSERT_TRUE(defined(spanish));
  // each word was asked for in the language it was filed under
  std::vector<std::string> bodies;
  for (const auto& r : api.http().requests()) {
    // Only definition requests matter here; other paths are passed over.
    if (r.path == "/v1/define") bodies.push_back(r.body);
  }
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_NE(bodies[0].find("\"actual\""), std::string::npos);
  EXPECT_NE(bodies[0].find("\"en\""), std::string::npos);
  // The quotes are part of the search, so it matches a whole value and not letters inside a word.
  // The second request may well contain "en", the language of the meanings, so only "es" is looked
  // for there.
  EXPECT_EQ(bodies[0].find("\"es\""), std::string::npos);
  EXPECT_NE(bodies[1].find("\"es\""), std::string::npos);
}

TEST_F(StoreTest, AnInflectedRecaptureMergesIntoTheBaseWordAndIsGradedAgainAtMostHourly) {
  // The answer is set up before the save, because saving is what asks for it.
  api.define(QStringLiteral("go"), QStringLiteral("en"), QStringLiteral("ko"),
             QJsonObject{{"lemma", "go"}, {"pos", "v."}, {"meaning", "가다"}, {"example", "Go home."},
                         {"synonyms", QJsonArray{}}, {"wordFamily", QJsonArray{}}});
  const Ref<Word> go = save(QStringLiteral("go")).word;
  ASSERT_TRUE(defined(go));
  ASSERT_EQ(go->definitionState(), DefinitionState::Ready);
  // Taken after the first definition has arrived, so that any further request would show in the
  // comparison at the end.
  const size_t requestsBefore = api.requestCount();
  // Cleared so that the first event below belongs to the second capture.
  analytics.events.clear();

  // "went" is reduced to "go" and joins that word as its second capture. The reading id is what
  // turns the input from "desktop" into "reading".
  const auto result = save(QStringLiteral(" went "), std::nullopt, QUuid::createUuid());
  ASSERT_EQ(result.kind, Store::SaveResult::Case::Word);
  EXPECT_EQ(result.word, go);
  ASSERT_EQ(go->captures.size(), 2u);
  EXPECT_EQ(go->captures.all()[1]->rawText, QStringLiteral("went"));
  EXPECT_EQ(go->captures.all()[1]->input, QStringLiteral("reading"));
  EXPECT_EQ(analytics.events.at(0).second.value(QStringLiteral("is_merge")), true);
  // Meeting a known word again counts as a review, so it now has a grading time.
  ASSERT_TRUE(go->review.lastGradedAt);
  const QDateTime graded = *go->review.lastGradedAt;
  const int reps = go->review.reps;
  EXPECT_GE(reps, 1);

  // A third capture is added, but repetitions and grading time stay as they were a moment ago.
  save(QStringLiteral("goes"));  // within the hour: not graded again
  EXPECT_EQ(go->review.reps, reps);
  EXPECT_EQ(go->review.lastGradedAt, graded);
  EXPECT_EQ(go->captures.size(), 3u);
  EXPECT_EQ(api.requestCount(), requestsBefore);  // ready: no new definition
  EXPECT_EQ(count("Word"), 1);
}

TEST_F(StoreTest, AFailedDefinitionIsMarkedWithoutSyncAndTriedAgainAtTheNextCapture) {
  api.failNext({500, R"({"code":"boom"})"});  // a server error is not retried
  const Ref<Word> word = save(QStringLiteral("apple")).word;
  ASSERT_TRUE(defined(word));
  EXPECT_EQ(word->definitionState(), DefinitionState::Failed);
  EXPECT_EQ(sync.requests, 1);  // the save's only
  // The failure is kept on file, and reopening alone does not try again.
  reopen();
  const Ref<Word> stored = store->context().first(Fetch<Word>());
  EXPECT_EQ(stored->definitionState(), DefinitionState::Failed);

  const Ref<Word> again = save(QStringLiteral("Apple")).word;
  EXPECT_EQ(again, stored);
  // Works only because the new capture puts the word back to Pending; had it stayed Failed, this
  // would return at once and the next check would fail.
  ASSERT_TRUE(defined(again));
  EXPECT_EQ(again->definitionState(), DefinitionState::Ready);
  EXPECT_EQ(again->definition.meaning, QStringLiteral("사과"));
}

TEST_F(StoreTest, AFailedLookupAgainKeepsTheMeaningAWordHad) {
  api.define(QStringLiteral("go"), QStringLiteral("en"), QStringLiteral("ko"),
             QJsonObject{{"lemma", "go"}, {"pos", "v."}, {"meaning", "가다"}, {"example", "Go home."},
                         {"synonyms", QJsonArray{}}, {"wordFamily", QJsonArray{}}});
  const Ref<Word> go = save(QStringLiteral("go")).word;
  ASSERT_TRUE(defined(go));
  ASSERT_EQ(go->definitionState(), DefinitionState::Ready);
  // Set after the first definition has succeeded, so the failure hits the second request.
  api.failNext({500, R"({"code":"boom"})"});
  store->define(go);
  // The word is pending again while the answer is on its way, although it still has its old
  // meaning.
  EXPECT_EQ(go->definitionState(), DefinitionState::Pending);
  ASSERT_TRUE(defined(go));
  // A failure after an earlier success goes back to Ready; only a word that never had a meaning
  // ends as Failed.
  EXPECT_EQ(go->definitionState(), DefinitionState::Ready);
  EXPECT_EQ(go->definition.meaning, QStringLiteral("가다"));
  reopen();
  EXPECT_EQ(store->context().first(Fetch<Word>())->definitionState(), DefinitionState::Ready);
}

TEST_F(StoreTest, ADefinitionTooLargeToKeepIsRefusedAndTheWordMarkedFailed) {
  struct Case {
    const char* name;
    const char* word;
    qsizetype meaningLength;
  };
  // Two different limits: the first meaning is 2 MiB of text, too much for the reply itself; the
  // second is one character over what an explanation may have, so it fails on its length alone.
  const Case cases[] = {
      {"a reply over the limit", "gigantic", 2 * 1024 * 1024},
      {"a meaning longer than the card shows", "verbose", DictionaryEntry::Limits::kExplanation + 1},
  };
  for (const auto& c : cases) {
    const QString word = QString::fromLatin1(c.word);
    api.define(word, QStringLiteral("en"), QStringLiteral("ko"),
               QJsonObject{{"lemma", word}, {"pos", "adj."}, {"meaning", QString(c.meaningLength, QLatin1Char('m'))},
                           {"example", "e"}, {"synonyms", QJsonArray{}}, {"wordFamily", QJsonArray{}}});
    const Ref<Word> saved = save(word).word;
    ASSERT_TRUE(saved) << c.name;
    ASSERT_TRUE(defined(saved)) << c.name;
    EXPECT_EQ(saved->definitionState(), DefinitionState::Failed) << c.name;
    // The meaning is left absent, not cut to the permitted length.
    EXPECT_FALSE(saved->definition.meaning) << c.name;
  }
  reopen();
  for (const Ref<Word>& stored : store->context().fetch(Fetch<Word>())) EXPECT_FALSE(stored->definition.meaning);
  // Recent writes may still sit in the write-ahead log, so both files are added up. Together they
  // stay under 1 MiB, so the 2 MiB reply cannot have been written to either.
  EXPECT_LT(QFileInfo(dir.path("Dravin/Notebook.store")).size() + QFileInfo(dir.path("Dravin/Notebook.store-wal")).size(),
            1024 * 1024);
}

TEST_F(StoreTest, AWordDeletedWhileItsDefinitionIsOnTheWayIsNotWritten) {
  api.failNext({0, {}, 400});  // a slow answer
  // Set up before the save, so that the end of the request cannot be missed.
  QSignalSpy answered(&services.network, &QNetworkAccessManager::finished);
  const Ref<Word> word = save(QStringLiteral("apple")).word;
  // Removed before the event loop has run, so the answer finds its word already gone.
  store->context().remove(word);
  store->context().save();
  EXPECT_TRUE(waitUntil([&] { return api.requestCount() >= 1; }));
  // Created only now, so that signals from the save and the removal are not counted.
  QSignalSpy changes(store.get(), &Store::changed);
  ASSERT_TRUE(waitUntil([&] { return answered.count() >= 1; }));  // the answer arrives and is dropped
  // One more round, so that work queued by the finished request is done before the checks.
  QCoreApplication::processEvents();
  EXPECT_EQ(word->definitionState(), DefinitionState::Pending);
  EXPECT_EQ(count("Word"), 0);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(StoreTest, ExistingFindsByLemmaOrSelectedTextInNotebookOrder) {
  const Ref<Word> first = save(QStringLiteral("Apple")).word;
  const Ref<Word> second = save(QStringLiteral("went")).word;  // lemma "go"
  // Both definitions are waited for, so that no late answer changes a word while the cases run.
  ASSERT_TRUE(defined(first));
  ASSERT_TRUE(defined(second));
  struct Case {
    const char* text;
    Ref<Word> expected;
  };
  // "Went" is found through the captured text, though its lemma is "go". "gone" is a form of "go"
  // as well, but it is neither a lemma nor a captured text, so it finds nothing: existing does not
  // reduce words to their base form.
  const std::vector<Case> cases = {
      {"apple", first}, {" APPLE ", first}, {"go", second}, {"Went\n", second}, {"gone", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    const auto found = store->existing(QString::fromUtf8(c.text));
    if (c.expected) {
      ASSERT_TRUE(found) << c.text;
      EXPECT_EQ(found->word, c.expected) << c.text;
    } else {
      EXPECT_FALSE(found) << c.text;
    }
  }
}

TEST_F(StoreTest, ACachedTranslationKeepsItsLanguagesAcrossReopeningAndOldRowsMatchNone) {
  store->recordLookup(QStringLiteral("house"), std::nullopt);
  // Blanks and the capital are ignored, so this reaches the row recorded as "house".
  store->setTranslation(QStringLiteral("casa"), QStringLiteral(" House "), QStringLiteral("en"), QStringLiteral("es"));
  // A row cached before the languages were kept: a translation and no codes.
  Ref<Lookup> old = store->recordLookup(QStringLiteral("home"), std::nullopt);
  old.edit()->translation = QStringLiteral("hogar");
  store->context().save();
  // There is no row for this text, so the translation is dropped and no row is created for it.
  store->setTranslation(QStringLiteral("nowhere"), QStringLiteral("never looked up"), QStringLiteral("en"),
                        QStringLiteral("es"));
  reopen();
  const Ref<Lookup> house = store->lookup(QStringLiteral("house"));
  ASSERT_TRUE(house);
  EXPECT_EQ(house->translationSource, QStringLiteral("en"));
  EXPECT_EQ(house->translationTarget, QStringLiteral("es"));
  // The translation is given out only when both language codes match those stored with it.
  EXPECT_EQ(house->translationFor(QStringLiteral("en"), QStringLiteral("es")), QStringLiteral("casa"));
  const Ref<Lookup> home = store->lookup(QStringLiteral("home"));
  ASSERT_TRUE(home);
  EXPECT_EQ(home->translation, QStringLiteral("hogar"));
  // The old row has a text but no codes, so it matches no pair and "hogar" is not offered as a
  // translation from English to Spanish.
  EXPECT_FALSE(home->translationFor(QStringLiteral("en"), QStringLiteral("es")));
  EXPECT_EQ(count("Lookup"), 2);  // no lookup is made for a text never looked up
}

TEST_F(StoreTest, LookupsAreCountedUnderTheirKeyAndKeepTheirTranslation) {
  Source source;
  source.app = QStringLiteral("Okular");
  const Ref<Lookup> first = store->recordLookup(QStringLiteral(" Haus "), source);
  // Dated back, so that the repeat's time is later whatever the clock's step.
  const QDateTime earlier = QDateTime::currentDateTimeUtc().addSecs(-3600);
  first.edit([&](Lookup& l) {
    l.firstAt = earlier;
    l.lastAt = earlier;
  });
  ASSERT_TRUE(store->context().save());
  const Ref<Lookup> lookup = store->recordLookup(QStringLiteral(" Haus "), std::nullopt);
  // The repeat lands about 3600 seconds after the earlier time; asking for more than 3000 leaves
  // room for differences in the clock.
  EXPECT_GT(lookup->lastAt, earlier.addSecs(3000)) << "the repeat moves the last time";
  EXPECT_EQ(lookup->firstAt, earlier) << "and leaves the first";
  store->setTranslation(QStringLiteral("집"), QStringLiteral("haus"), QStringLiteral("de"), QStringLiteral("ko"));
  EXPECT_EQ(count("Lookup"), 1);
  // Three calls with " Haus " or "haus" share one row: the key is normalized, the text stays as
  // first given, and only the two recordLookup calls raise the count.
  EXPECT_EQ(lookup->key, QStringLiteral("haus"));
  EXPECT_EQ(lookup->count, 2);
  EXPECT_EQ(lookup->text, QStringLiteral(" Haus "));
  EXPECT_EQ(lookup->translation, QStringLiteral("집"));
  EXPECT_EQ(lookup->translationFor(QStringLiteral("de"), QStringLiteral("ko")), QStringLiteral("집"));
  EXPECT_FALSE(lookup->translationFor(QStringLiteral("de"), QStringLiteral("en")));  // another meaning language
  EXPECT_FALSE(lookup->translationFor(QStringLiteral("en"), QStringLiteral("ko")));
  EXPECT_EQ(lookup->source()->app, QStringLiteral("Okular"));  // a missing source keeps the stored one
  EXPECT_EQ(store->lookup(QStringLiteral("haus")), lookup);
  // lookup takes a finished key and does not normalize it, unlike recordLookup and setTranslation;
  // callers have to pass "haus".
  EXPECT_FALSE(store->lookup(QStringLiteral("Haus")));
  EXPECT_EQ(sync.requests, 0);
}

TEST_F(StoreTest, TheCleanUpsRunOnceEach) {
  // Older records: a private application's titles and an invisible lookup.
  store.reset();
  {
    // Writes the rows without the Store, as older records would be. The store was closed before
    // this, and the block ends before the file is opened again, so the two never hold it together.
    store::Container c;
    // The types are registered before the file is opened.
    registerNotebookTypes(c);
    ASSERT_TRUE(c.open(dir.path("Dravin/Notebook.store"), nullptr));
    ASSERT_TRUE(c.checkOutcome(60000) == dravin::store::IntegrityCheck::Outcome::Passed);
    auto& ctx = c.mainContext();
    // Enough rows before them that the passes read several pages.
    for (int i = 0; i < 230; ++i) ctx.insert(std::make_shared<Lookup>(QStringLiteral("word%1").arg(i), std::nullopt));
    Source chat;
    chat.app = QStringLiteral("Telegram Desktop");
    chat.windowTitle = QStringLiteral("Anna — secret plans");
    chat.web = QUrl(QStringLiteral("https://t.me/x"));
    ctx.insert(std::make_shared<Lookup>(QStringLiteral("hello"), chat));
    // A blank, a zero-width space, an object replacement character and a tab: nothing a reader
    // could see.
    ctx.insert(std::make_shared<Lookup>(QStringLiteral(" \u200B\uFFFC\t"), std::nullopt));
    auto word = ctx.insert(std::make_shared<Word>(QStringLiteral("hello"), QDateTime::currentDateTimeUtc()));
    auto capture = std::make_shared<Capture>();
    capture->rawText = QStringLiteral("hello");
    capture->sourceApp = QStringLiteral("Telegram Desktop");
    capture->sourceTitle = QStringLiteral("Anna — secret plans");
    capture->sourceLink = QStringLiteral("https://t.me/x");
    word.edit()->captures.append(capture);
    ASSERT_TRUE(ctx.save());
  }
  // Both flags are taken away so that the passes count as still to be done.
  defaults.remove(DefaultsKeys::privateTitlesScrubbed);
  defaults.remove(DefaultsKeys::invisibleLookupsDropped);
  reopen();
  // Opening runs none of them: the launch starts them once it has shown itself.
  EXPECT_FALSE(defaults.stored(DefaultsKeys::privateTitlesScrubbed));
  // 230 filler rows, "hello" and the invisible one.
  EXPECT_EQ(count("Lookup"), 232);
  runOneTimePasses();
  EXPECT_EQ(defaults.stored(DefaultsKeys::privateTitlesScrubbed), true);
  EXPECT_EQ(defaults.stored(DefaultsKeys::invisibleLookupsDropped), true);
  // Only the invisible lookup is dropped; "hello" stays and merely loses its window title.
  ASSERT_EQ(count("Lookup"), 231);
  const auto source =
      store->context().first(Fetch<Lookup>().where(&Lookup::key, Op::Equal, store::Value{QStringLiteral("hello")}))->source();
  ASSERT_TRUE(source);
  EXPECT_FALSE(source->windowTitle);
  // Lookups and captures are treated differently: a lookup loses its title and keeps its link,
  // while a capture gets the application's name as its title and loses its link.
  EXPECT_EQ(source->web, QUrl(QStringLiteral("https://t.me/x")));
  auto capture = store->context().first(Fetch<Capture>());
  EXPECT_EQ(capture->sourceTitle, QStringLiteral("Telegram Desktop"));
  EXPECT_FALSE(capture->sourceLink);

  // A second opening changes nothing, even for records that would qualify.
  capture.edit()->sourceTitle = QStringLiteral("Anna again");
  // A word joiner, again invisible. The pass would remove it if it ran, so the count of 231 + 1 =
  // 232 below shows that it did not.
  store->context().insert(std::make_shared<Lookup>(QStringLiteral("\u2060"), std::nullopt));
  store->context().save();
  reopen();
  runOneTimePasses();
  EXPECT_EQ(count("Lookup"), 232);
  EXPECT_EQ(store->context().first(Fetch<Capture>())->sourceTitle, QStringLiteral("Anna again"));
}

// A pass whose save fails is not marked done: the next start runs it again.
TEST_F(StoreTest, AOneTimePassWhoseSaveFailsRunsAgainAtTheNextStart) {
  Source chat;
  chat.app = QStringLiteral("Telegram Desktop");
  chat.windowTitle = QStringLiteral("Anna — secret plans");
  store->context().insert(std::make_shared<Lookup>(QStringLiteral("hello"), chat));
  ASSERT_TRUE(store->context().save());
  defaults.remove(DefaultsKeys::privateTitlesScrubbed);
  // Reopened before the fault is set, so that the failing save is the pass's own and not an
  // earlier one.
  reopen();
  services.saveFaults.failNext(1);
  runOneTimePasses();
  // The flag is written only after the work is saved; setting it earlier would leave the title in
  // place for good.
  EXPECT_FALSE(defaults.stored(DefaultsKeys::privateTitlesScrubbed));
  reopen();
  runOneTimePasses();
  EXPECT_EQ(defaults.stored(DefaultsKeys::privateTitlesScrubbed), true);
  // Read from the file again, to see that the second run really wrote its change.
  reopen();
  EXPECT_FALSE(store->context().first(Fetch<Lookup>())->source()->windowTitle);
}

TEST_F(StoreTest, ASaveThatFailsLosesNothingAndTheNextSaveWritesIt) {
  // Set before the save, so that the first write of the word is the one that fails.
  services.saveFaults.failNext(1);
  const Ref<Word> word = save(QStringLiteral("apple")).word;
  // The caller still gets the word; it lives on in the context, waiting for a later save.
  ASSERT_TRUE(word);
  EXPECT_EQ(count("Word"), 0);  // the failed save left the file as it was
  ASSERT_TRUE(defined(word));   // the definition's save writes everything
  EXPECT_EQ(count("Word"), 1);
  // The capture was part of the failed save too and is written along with the word, without being
  // saved again by the caller.
  EXPECT_EQ(count("Capture"), 1);
  reopen();
  EXPECT_EQ(store->context().first(Fetch<Word>())->definition.meaning, QStringLiteral("사과"));
}

}  // namespace
}  // namespace dravin
