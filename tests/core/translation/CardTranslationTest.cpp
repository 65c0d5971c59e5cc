/*
 * Checks how a card's text is translated on the computer and what the reader is told when it is
 * not. A plan first settles the direction and whether the text is foreign; running it then asks
 * the engine or gives back a note, and a success is stored with the lookup. The notebook's
 * recogniser and engine give the answers a test has set, so these must be in place before the run.
 * The later tests cover how languages are named and how a sentence decides a word's direction.
 */
#include "core/translation/CardTranslation.h"

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include "core/notebook/Lookup.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/CardNotebook.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using Status = TranslationStatus;

class CardTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "house" is English, the learning language; "Das Haus ist sehr groß" German, foreign.
    notebook.says(QStringLiteral("house"), QStringLiteral("en"));
    notebook.saysOpenly(german, QStringLiteral("de"));
    notebook.engine.translations.insert(QStringLiteral("house"), QStringLiteral("집"));
    notebook.engine.translations.insert(german, QStringLiteral("그 집은 아주 커요"));
    // A translation is kept on its lookup, so the text has to be recorded before the stored result
    // can be read back.
    notebook.store->recordLookup(QStringLiteral("house"), std::nullopt);
    notebook.store->recordLookup(german, std::nullopt);
  }
  // The direction and the foreign flag come from the plan and are not set by hand, so each run
  // tests both steps together. The wait turns the asynchronous result into a plain one.
  TranslationResult run(const QString& text) {
    const TranslationPlan plan = notebook.translation->plan(text, std::nullopt, Kind::Word, false, false);
    return test::waitFor(notebook.translation->run(text, plan.direction, plan.foreign));
  }
  // The target is Korean throughout, so a test names just the source. A second call for the same
  // source replaces the status.
  void status(const QString& source, Status status) {
    notebook.engine.statuses.insert({source, QStringLiteral("ko")}, status);
  }

  const QString german = QStringLiteral("Das Haus ist sehr groß");
  test::CardNotebook notebook;
};

// Supported stands for a pair that could be downloaded but is not installed. The learning language
// is sent to the engine even then, while a foreign text gets a note and the engine is not called.
TEST_F(CardTranslationTest, TheStatusAndTheForeignFlagDecide) {
  struct Case {
    const char* name;
    Status status;
    bool foreign;
    bool translated;
    std::optional<QString> note;
  };
  const QString notInstalled = QStringLiteral(
      "German isn't downloaded for on-device translation. You can add it by installing the package apertium-deu-kor.");
  const std::vector<Case> cases = {
      {"installed, learning language", Status::Installed, false, true, std::nullopt},
      {"installed, foreign", Status::Installed, true, true, std::nullopt},
      {"downloadable, learning language: translated", Status::Supported, false, true, std::nullopt},
      {"downloadable, foreign: the note names the source and its package", Status::Supported, true, false,
       notInstalled},
  };
  notebook.engine.packages.insert({QStringLiteral("de"), QStringLiteral("ko")}, QStringLiteral("apertium-deu-kor"));
  for (const Case& c : cases) {
    // The flag in the case only picks the text; the plan has to find out by itself that the German
    // one is foreign.
    const QString text = c.foreign ? german : QStringLiteral("house");
    status(c.foreign ? QStringLiteral("de") : QStringLiteral("en"), c.status);
    // All cases share one engine, so calls are counted from here. The third case translates
    // "house" again and expects a new call, so a stored translation does not replace the run.
    const int before = notebook.engine.translateCalls;
    const TranslationResult result = run(text);
    EXPECT_EQ(result.translation.has_value(), c.translated) << c.name;
    EXPECT_EQ(result.note, c.note) << c.name;
    EXPECT_EQ(notebook.engine.translateCalls - before, c.translated ? 1 : 0) << c.name;
  }
}

TEST_F(CardTranslationTest, AnUnsupportedPairNamesTheTargetWhenTheSourceIsKnownElseTheSource) {
  status(QStringLiteral("de"), Status::Unsupported);
  // German counts as supported through "de-AT", which leaves Korean as the missing side. With
  // Spanish alone in the list, the note names German instead.
  notebook.engine.supported = {QStringLiteral("de-AT"), QStringLiteral("es")};
  EXPECT_EQ(run(german).note, QStringLiteral("On-device translation on this computer doesn't support Korean yet. "
                                             "Ask Dravin can explain it."));
  notebook.engine.supported = {QStringLiteral("es")};
  EXPECT_EQ(run(german).note, QStringLiteral("On-device translation on this computer doesn't support German yet. "
                                             "Ask Dravin can explain it."));
  // Neither run may reach the engine, since the pair's status already rules it out.
  EXPECT_EQ(notebook.engine.translateCalls, 0);
}

TEST_F(CardTranslationTest, ATranslationIsCachedWithItsDirectionAndAFailureIsNot) {
  status(QStringLiteral("en"), Status::Installed);
  EXPECT_EQ(run(QStringLiteral("house")).translation, QStringLiteral("집"));
  const store::Ref<Lookup> lookup = notebook.store->lookup(QStringLiteral("house"));
  // The translation is looked up by its direction, here from English to Korean.
  EXPECT_EQ(lookup->translationFor(QStringLiteral("en"), QStringLiteral("ko")), QStringLiteral("집"));

  // The engine has no translation for "home", while English is still installed from above, so the
  // failure comes from the translation itself and not from the status. The lookup is recorded to
  // show that it stays without one.
  notebook.store->recordLookup(QStringLiteral("home"), std::nullopt);
  notebook.says(QStringLiteral("home"), QStringLiteral("en"));
  const TranslationResult failed = run(QStringLiteral("home"));
  EXPECT_EQ(failed.note, QStringLiteral("Couldn't translate this on this computer. Ask Dravin can explain it."));
  EXPECT_FALSE(notebook.store->lookup(QStringLiteral("home"))->translation);
}

TEST(CardTranslationNotes, TheLearningLanguageIsNamedByItsBaseCodeExceptChineseAndCantonese) {
  test::CardNotebook notebook;
  struct Case {
    const char* learning;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"en-US", "en"}, {"es-ES", "es"}, {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"yue-Hant", "yue-Hant"}};
  for (const Case& c : cases) {
    // The setting is read anew at each call, so one notebook serves all cases.
    notebook.defaults.set(DefaultsKeys::captureLanguage, QString::fromLatin1(c.learning));
    EXPECT_EQ(notebook.translation->learningCode(), QString::fromLatin1(c.named)) << c.learning;
  }
  notebook.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("zh-Hans"));
  EXPECT_EQ(notebook.translation->languageNote(QStringLiteral("de")),
            QStringLiteral("This looks like German. You're learning ") + Language::name(QStringLiteral("zh-Hans")) +
                QStringLiteral("."));
  // If both names were equal, the note above would pass even with the script dropped from the
  // code.
  EXPECT_NE(Language::name(QStringLiteral("zh-Hans")), Language::name(QStringLiteral("zh")));
}

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

// A word the dictionaries do not tell apart translates the way its sentence
// reads, as the notebook files it.
TEST(CardTranslationDirection, FollowsTheSentenceTheWordWasCapturedIn) {
  test::CardNotebook notebook;
  const QString word = QStringLiteral("total");
  const QString korean = QStringLiteral("합계는 화면 아래에 표시됩니다 total 값");
  const QString english = QStringLiteral("The total is shown at the bottom of the screen.");
  notebook.recogniser.answerConstrained(word, {QStringLiteral("ko"), 0.9, true});  // the words tie
  notebook.saysOpenly(korean, QStringLiteral("ko"));
  notebook.saysOpenly(english, QStringLiteral("en"));
  // The word and all other arguments stay fixed, so a different direction can come only from the
  // sentence.
  const auto direction = [&](const std::optional<QString>& sentence) {
    return notebook.translation->plan(word, sentence, Kind::Word, false, false).direction;
  };
  // Without a sentence the tie goes to English, although the recogniser answers Korean for the
  // word alone.
  EXPECT_EQ(direction(std::nullopt), (Language::Direction{QStringLiteral("en"), QStringLiteral("ko")}));
  EXPECT_EQ(direction(english), (Language::Direction{QStringLiteral("en"), QStringLiteral("ko")}));
  EXPECT_EQ(direction(korean), (Language::Direction{QStringLiteral("ko"), QStringLiteral("en")}));
}

}  // namespace
}  // namespace dravin
