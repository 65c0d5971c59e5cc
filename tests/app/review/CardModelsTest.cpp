/*
 * Tests the rules behind the write and listen cards as plain functions, with no window, player or
 * microphone. Inputs go in, and a flag, a text, a grade or a level comes out. The rows of each
 * table sit at the edges of a rule, and a failing row prints its input or state so that it can be
 * found.
 */
#include <gtest/gtest.h>

#include "app/review/ListenCardModel.h"
#include "app/review/WriteCardModel.h"
#include "core/notebook/StoredReading.h"
#include "core/review/AnswerCheck.h"

namespace dravin {
namespace {

using State = Dictaphone::State;
using Reflection::Grasp;

// A written answer needs only some text besides white space. A spoken one needs at least three
// words and a microphone that is not listening, as the text may still change. A microphone that
// can't be used does not block an answer that is already there. A check under way blocks both
// kinds.
TEST(WriteCardModel, SubmitWaitsForAnAnswerWorthChecking) {
  const struct {
    const char* answer;
    bool checking;
    bool speaking;
    State dictation;
    bool can;
  } cases[] = {
      {"", false, false, State::idle, false},
      {" \n\t ", false, false, State::idle, false},
      {"Yes.", false, false, State::idle, true},
      {"Yes.", true, false, State::idle, false},
      {"  I agree with it  ", false, false, State::listening, true},  // a write card ignores the microphone
      {"two words", false, true, State::idle, false},
      {"now three words", false, true, State::idle, true},
      {"now   two", false, true, State::idle, false},  // extra spaces add no words
      {" now  three   words ", false, true, State::idle, true},
      {"now three words", false, true, State::listening, false},
      {"now three words", true, true, State::idle, false},
      {"now three words", false, true, State::unavailable, true},
      {"now three words", false, true, State::denied, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteCardModel::canSubmit(QString::fromUtf8(c.answer), c.checking, c.speaking, c.dictation), c.can)
        << '"' << c.answer << "\" speaking " << c.speaking << " state " << int(c.dictation);
  }
}

TEST(WriteCardModel, TheMicrophoneHintFollowsTheDictation) {
  const PassageQuestion withStarter{QStringLiteral("Q?"), QStringLiteral("gloss"), QStringLiteral("I think")};
  const PassageQuestion noStarter{QStringLiteral("Q?"), QStringLiteral("gloss"), QString()};
  // Shown when nothing is written yet and there is no starter to offer, whether or not a question
  // was asked.
  const QString fresh =
      QStringLiteral("Press and say it in a sentence or two. What you say becomes text on this computer only.");
  const struct {
    State dictation;
    const char* answer;
    std::optional<PassageQuestion> asked;
    QString hint;
    bool space;
  } cases[] = {
      {State::unavailable, "some words", withStarter, QStringLiteral("Speech recognition isn't available right now."),
       false},
      {State::denied, "", std::nullopt,
       QStringLiteral("Allow the microphone for Dravin in this computer's sound settings."), false},
      {State::listening, "some words", withStarter, QStringLiteral("Listening... press again to stop."), true},
      {State::idle, "some words", withStarter, QStringLiteral("Press to keep going."), true},
      {State::idle, "", withStarter, QStringLiteral("Press and start with \u201CI think\u2026\u201D"), true},
      {State::idle, "", noStarter, fresh, true},
      {State::idle, "", std::nullopt, fresh, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteCardModel::micHint(c.dictation, QString::fromUtf8(c.answer), c.asked), c.hint) << int(c.dictation);
    // The hint about the space key depends on the state alone, and shows only when pressing can
    // start or stop the dictation.
    EXPECT_EQ(WriteCardModel::showsSpaceHint(c.dictation), c.space) << int(c.dictation);
  }
}

TEST(WriteCardModel, TheQuestionShownIsTheAskedOneWhenItHasText) {
  const QString own = QStringLiteral("What does this idea make you think of?");
  const PassageQuestion asked{QStringLiteral("Why practise daily?"), {}, {}};
  // A gloss and a starter without a question text count as no question, so this behaves like
  // nullopt in the table.
  const PassageQuestion empty{QString(), QStringLiteral("gloss"), QStringLiteral("I")};
  // Whether a question is being prepared matters only while there is none to show. Once one with
  // text is there, it is shown in both cases.
  const struct {
    std::optional<PassageQuestion> asked;
    bool preparing;
    QString shown;
  } cases[] = {
      {std::nullopt, false, own},
      {std::nullopt, true, QStringLiteral("Preparing a question...")},
      {asked, false, QStringLiteral("Why practise daily?")},
      {asked, true, QStringLiteral("Why practise daily?")},
      {empty, false, own},
      {empty, true, QStringLiteral("Preparing a question...")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AnswerCheck::shownQuestion(own, c.asked, c.preparing), c.shown) << c.preparing;
  }
}

TEST(ListenCardModel, TheScoreGivesTheGraspAndTheShownPercentage) {
  // Clear begins at 0.85 and Partial at 0.6, both included. The percentage is rounded separately,
  // so 0.599 shows as 60% but is still Missed. 0.375 and 0.125 are exact in binary, so they are
  // true halves: 37.5 gives 38, and 12.5 gives 13, where rounding to even would give 12.
  const struct {
    double score;
    Grasp grasp;
    const char* matched;
  } cases[] = {
      {1.0, Grasp::Clear, "100% matched"},    {0.85, Grasp::Clear, "85% matched"},
      {0.849, Grasp::Partial, "85% matched"},  // the grasp follows the unrounded score
      {0.846, Grasp::Partial, "85% matched"}, {0.844, Grasp::Partial, "84% matched"},
      {0.6, Grasp::Partial, "60% matched"},   {0.599, Grasp::Missed, "60% matched"},
      {0.375, Grasp::Missed, "38% matched"},  // halves away from zero
      {0.125, Grasp::Missed, "13% matched"},  {0.004, Grasp::Missed, "0% matched"},
      {0.0, Grasp::Missed, "0% matched"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListenCardModel::grasp(c.score), c.grasp) << c.score;
    EXPECT_EQ(ListenCardModel::matched(c.score), QString::fromLatin1(c.matched)) << c.score;
  }
}

TEST(ListenCardModel, TheMaterialsLevelIsTheSourcesThenTheReadingsThenB1) {
  // The source's own level wins over the tagged one. A value that is not a level, such as "c7", is
  // passed over as if it were missing, so the search goes on to the next. B1 is left when none can
  // be used.
  const struct {
    std::optional<QString> source;
    std::optional<QString> tagged;
    std::optional<QString> target;
    CEFRLevel level;
  } cases[] = {
      {QStringLiteral("C1"), QStringLiteral("A2"), std::nullopt, CEFRLevel::C1},
      {QStringLiteral("c7"), QStringLiteral("A2"), std::nullopt, CEFRLevel::A2},  // not a level
      {std::nullopt, std::nullopt, QStringLiteral("B2"), CEFRLevel::B2},
      {QStringLiteral(""), std::nullopt, std::nullopt, CEFRLevel::B1},
      {std::nullopt, std::nullopt, std::nullopt, CEFRLevel::B1},
  };
  for (const auto& c : cases) {
    // A plain object outside any store is enough, since material() only reads its fields.
    StoredReading reading;
    reading.videoID = QStringLiteral("abc123");
    reading.captionsManual = true;
    reading.sourceLevelRaw = c.source;
    reading.taggedLevelRaw = c.tagged;
    reading.targetLevelRaw = c.target;
    const ListenMaterial material = ListenCardModel::material(reading);
    EXPECT_EQ(material.level, c.level) << c.source.value_or(QStringLiteral("-")).toStdString();
    EXPECT_EQ(material.videoID, QStringLiteral("abc123"));
    EXPECT_TRUE(material.manual);
    EXPECT_EQ(material.readingID, reading.id);
  }
  // A reading without a video gives an empty id and no error, so the caller has to check for it.
  EXPECT_EQ(ListenCardModel::material(StoredReading()).videoID, QString());
}

TEST(ListenCardModel, PlayCheckAndNext) {
  // The first argument says that the line is playing now and wins over the second, which matters
  // only when it is not.
  EXPECT_EQ(ListenCardModel::playTitle(true, false), QStringLiteral("Playing..."));
  EXPECT_EQ(ListenCardModel::playTitle(true, true), QStringLiteral("Playing..."));
  EXPECT_EQ(ListenCardModel::playTitle(false, false), QStringLiteral("Play"));
  EXPECT_EQ(ListenCardModel::playTitle(false, true), QStringLiteral("Play again"));
  EXPECT_EQ(ListenCardModel::rate(true), 0.75);
  EXPECT_EQ(ListenCardModel::rate(false), 1.0);

  // Spaces and tabs alone are nothing to check, but a line break counts as written here, unlike on
  // the write card. Once there is a score, the same line can't be checked again.
  const struct {
    const char* written;
    std::optional<double> score;
    bool can;
  } checks[] = {{"", std::nullopt, false},  {" \t ", std::nullopt, false}, {"\n", std::nullopt, true},
                {" a ", std::nullopt, true}, {"a", 0.5, false}};
  for (const auto& c : checks) {
    EXPECT_EQ(ListenCardModel::canCheck(QString::fromLatin1(c.written), c.score), c.can) << '"' << c.written << '"';
  }

  // With no score and no failure there is no outcome yet, which differs from "unchecked".
  EXPECT_EQ(ListenCardModel::outcome(std::nullopt, false), std::nullopt);
  EXPECT_EQ(ListenCardModel::outcome(0.9, false), QStringLiteral("clear"));
  // The bounds are those of grasp(), so 0.6 is still partial.
  EXPECT_EQ(ListenCardModel::outcome(0.6, false), QStringLiteral("partial"));
  EXPECT_EQ(ListenCardModel::outcome(0.2, false), QStringLiteral("missed"));
  // A video that fails, before or after the check, leaves the line unchecked.
  EXPECT_EQ(ListenCardModel::outcome(0.9, true), QStringLiteral("unchecked"));
  // A failed video decides the outcome alone: neither a score of 0.9 nor a missing one changes it.
  EXPECT_EQ(ListenCardModel::outcome(std::nullopt, true), QStringLiteral("unchecked"));
}

}  // namespace
}  // namespace dravin
