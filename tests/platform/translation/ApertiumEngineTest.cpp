/*
 * Checks how a mode file becomes a chain of programs and how texts travel through it, from pure
 * text rules up to live processes. The first tests call static functions of ApertiumPipeline and
 * ApertiumPairs on literal input. The middle ones run an engine over a temporary modes folder
 * built from sed, tail and small scripts, so failures and delays can be staged. The last ones use
 * the real eng-spa mode. Each translate() call gives a task that test::waitFor brings to its
 * outcome, and engine.pipeline() looks up the kept chain by mode name, such as "xx-zz".
 */
#include "platform/translation/apertium/ApertiumEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <signal.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "support/Wait.h"

namespace dravin {
namespace {

TEST(ApertiumPipelineStages, EachProgramRunsInNullFlushMode) {
  QString why;
  const auto stages = ApertiumPipeline::stages(
      "lt-proc '/usr/share/a b/x.bin' | apertium-tagger -g $2 'p.prob' | lt-proc $1 \"gen.bin\"\n", &why);
  ASSERT_TRUE(stages) << why.toStdString();
  ASSERT_EQ(stages->size(), 3u);
  // The quotes hold the space of "a b" inside one argument, and "-z" goes directly after the
  // program name, ahead of the mode's own arguments.
  EXPECT_EQ((*stages)[0], (QStringList{"lt-proc", "-z", "/usr/share/a b/x.bin"}));
  // "$2" vanishes without leaving an empty argument: `-g $2 'p.prob'` becomes "-g", "p.prob". In
  // the third stage "$1" becomes "-g".
  EXPECT_EQ((*stages)[1], (QStringList{"apertium-tagger", "-z", "-g", "p.prob"}));
  // The generator keeps the marks of unknown words: the answer is read for them.
  EXPECT_EQ((*stages)[2], (QStringList{"lt-proc", "-z", "-g", "gen.bin"}));
  // The first stage is also lt-proc, so the program's name alone does not pick the generator.
  EXPECT_EQ(ApertiumPipeline::generatorStage(*stages), 2u);
  // With no generator the result is the number of stages, one past the last valid index. Check it
  // against the size before using it as an index.
  EXPECT_EQ(ApertiumPipeline::generatorStage({{"sed", "-z"}}), 1u);
}

// A word is written as ^...$ and a star after the caret marks it unknown. Unknown words are
// skipped and the first known one decides, so "*keeper" is passed over and the <np> of "Londres"
// gives true.
TEST(ApertiumPipelineReading, FirstKnownWordOfTheGeneratorsInputTellsAProperNoun) {
  EXPECT_TRUE(ApertiumPipeline::firstKnownIsProperNoun("^*keeper$ ^Londres<np><loc><m><sg>$ ^ser<vbser>$"));
  // "Estrecho" is known and comes first, so the <np> further on no longer counts.
  EXPECT_FALSE(ApertiumPipeline::firstKnownIsProperNoun("^Estrecho<adj><m><sg>$ ^Londres<np><loc>$"));
  // An escaped caret opens no word. The <np> after it is plain text, and "casa" with <n> decides.
  EXPECT_FALSE(ApertiumPipeline::firstKnownIsProperNoun("\\^x<np>$ ^casa<n><f><sg>$"));
  EXPECT_FALSE(ApertiumPipeline::firstKnownIsProperNoun("^*keeper$"));
}

TEST(ApertiumPipelineReading, UnknownWordsLoseTheirMarksAndLowerCaseStaysLower) {
  struct Case {
    const char* source;
    const char* generated;
    bool properNoun;
    // No value means that nothing was translated, which is different from a translation that
    // happens to equal the source.
    std::optional<QString> reading;
  };
  // The first known word takes a small letter when the source starts with one and the word is no
  // proper noun: "keeper is big" turns "Es" into "es" behind the unknown "keeper". "@" and "#" are
  // removed like "*", but "@calm" still counts as unknown, so "Mar" is the word lowered. A star
  // standing alone, as in "5 * 3", is text and stays. If every word is unknown, or the text is
  // empty, there is no reading; "42" has no mark and is one.
  const std::vector<Case> cases = {
      {"keeper", "*keeper", false, std::nullopt},
      {"keeper pier", "*keeper *pier.", false, std::nullopt},
      {"narrow", "Estrecho", false, QStringLiteral("estrecho")},
      {"Narrow", "Estrecho", false, QStringLiteral("Estrecho")},
      {"london", "Londres", true, QStringLiteral("Londres")},
      {"the keeper of the pier", "El *keeper del *pier", false, QStringLiteral("el keeper del pier")},
      {"keeper is big", "*keeper Es grande", false, QStringLiteral("keeper es grande")},
      {"The house is big.", "La casa es grande.", false, QStringLiteral("La casa es grande.")},
      {"5 * 3 house", "5 * 3 Casa", false, QStringLiteral("5 * 3 casa")},
      {"\"calm sea\"", "\"@calm #Mar\"", false, QStringLiteral("\"calm mar\"")},
      {"42", "42", false, QStringLiteral("42")},
      {"", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApertiumPipeline::reading(QString::fromUtf8(c.source), QString::fromUtf8(c.generated), c.properNoun),
              c.reading)
        << c.source;
  }
}

TEST(ApertiumPipelineStages, AModeThatNeedsTheShellIsRefused) {
  struct Case {
    const char* name;
    QByteArray mode;
  };
  // "$1" and "$2" are the variables the stages test shows being replaced; "$HOME" is not among
  // them. The last case has two bars with only a space between, which leaves a stage without a
  // program.
  const std::vector<Case> cases = {
      {"a variable", "lt-proc $HOME/x.bin"},
      {"a redirection", "lt-proc x.bin > out"},
      {"command substitution", "lt-proc `which x`"},
      {"an open quote", "lt-proc 'x.bin"},
      {"an empty stage", "lt-proc x.bin | | cat"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a reason left by an earlier case cannot satisfy the check
    // below.
    QString why;
    EXPECT_FALSE(ApertiumPipeline::stages(c.mode, &why)) << c.name;
    EXPECT_FALSE(why.isEmpty()) << c.name;
  }
}

TEST(ApertiumPipelineStream, ReservedCharactersAreEscapedAndRead) {
  EXPECT_EQ(ApertiumPipeline::escape(QStringLiteral("a [b] ^c$ 5/6 @d <e> {f} \\g")),
            QByteArray("a \\[b\\] \\^c\\$ 5\\/6 \\@d \\<e\\> \\{f\\} \\\\g"));
  // The length 5 is needed because a plain C string would end at the zero byte. The byte is
  // dropped since it marks the end of a text in null flush mode, and one inside the text would
  // split it in two.
  EXPECT_EQ(ApertiumPipeline::escape(QString::fromUtf8("ca\0sa", 5)), QByteArray("casa"));
  // Besides removing the backslashes, unescape() trims the space at the end.
  EXPECT_EQ(ApertiumPipeline::unescape("La \\[casa\\] \\\\ es. "), QStringLiteral("La [casa] \\ es."));
}

TEST(ApertiumPairsTable, NamesTheModesAndPackagesOfAPair) {
  const auto modes = ApertiumPairs::modes(QStringLiteral("en"), QStringLiteral("es"));
  // An ASSERT, because front() on an empty list is undefined.
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front().name, QStringLiteral("eng-spa"));
  EXPECT_EQ(modes.front().package, QStringLiteral("apertium-eng-spa"));
  // The table's codes differ from the caller's: "hr" is looked up as "hbs", and "en-US" counts as
  // "eng" despite its region.
  EXPECT_EQ(ApertiumPairs::modes(QStringLiteral("hr"), QStringLiteral("en-US")).front().name, QStringLiteral("hbs-eng"));
  // A pair no package brings is still looked for under its own codes.
  const auto none = ApertiumPairs::modes(QStringLiteral("en"), QStringLiteral("ko"));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none.front().name, QStringLiteral("en-ko"));
  // An empty package name is how a caller tells that there is nothing to install for the pair.
  EXPECT_TRUE(none.front().package.isEmpty());
  EXPECT_TRUE(ApertiumPairs::languages().contains(QStringLiteral("es")));
  EXPECT_FALSE(ApertiumPairs::languages().contains(QStringLiteral("ko")));
}

// A modes folder of our own: "xx-yy" never answers, "xx-zz" echoes each text.
class FakeModes {
 public:
  FakeModes() {
    QDir().mkpath(dir.path(QStringLiteral("modes")));
    // tail follows an empty device and ignores its input, so the process stays alive without
    // writing a byte.
    write(QStringLiteral("xx-yy"), "tail -f /dev/null");
    // The substitution changes nothing. "-u" makes sed flush after each text; otherwise the answer
    // would wait in its buffer while the input stays open.
    write(QStringLiteral("xx-zz"), "sed -u s/^//");
  }
  QString path() const { return dir.path(); }
  // A mode "xx-<name>" whose second program runs `firstRun` (shell) the
  // first time it is started and echoes every text after that.
  void writeFailingOnce(const QString& name, const QByteArray& firstRun) {
    const QString script = dir.path(name + QStringLiteral(".sh"));
    QFile file(script);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The marker "$0.ran" is made before `firstRun`, so it exists even if that crashes the shell.
    // On the second start the script finds it and becomes sed through exec. It gives sed its own
    // "-z" because it ignores the arguments it is started with.
    file.write("#!/bin/sh\nif [ -e \"$0.ran\" ]; then exec sed -z -u 's/^//'; fi\ntouch \"$0.ran\"\n" + firstRun + "\n");
    // Close before the script is run: Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    // The failing program sits between two echoing ones, so its end has to be noticed in the
    // middle of the chain and not just at the first or last process.
    write(QStringLiteral("xx-") + name, "sed -u s/^// | '" + script.toUtf8() + "' | sed -u s/^//");
  }

 private:
  void write(const QString& mode, const QByteArray& text) {
    QFile file(dir.path(QStringLiteral("modes/") + mode + QStringLiteral(".mode")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Each test declares its FakeModes before its engine, so the folder outlives the engine that
  // reads from it.
  test::TempDir dir;
};

TEST(ApertiumEngine, AProgramThatEndsFailsTheTextAndTheNextStartsAfresh) {
  struct Case {
    const char* name;
    QByteArray firstRun;
  };
  // An error exit, a death by signal, and an exit 0.3 seconds after the start, when the text may
  // already be on its way.
  const std::vector<Case> cases = {
      {"exits", "exit 3"},
      {"crashes", "kill -SEGV $$"},
      {"later", "sleep 0.3; exit 1"},
  };
  for (const Case& c : cases) {
    FakeModes modes;
    modes.writeFailingOnce(QString::fromUtf8(c.name), c.firstRun);
    ApertiumEngine engine(modes.path());
    QElapsedTimer clock;
    clock.start();
    const TranslationOutcome failed = test::waitFor(
        engine.translate(QStringLiteral("house"), QStringLiteral("xx"), QString::fromUtf8(c.name)));
    EXPECT_FALSE(failed.ok()) << c.name;
    EXPECT_FALSE(failed.error.isEmpty()) << c.name;
    // Ending before the default limit shows that the failure came from the program's death and not
    // from the time running out.
    EXPECT_LT(clock.elapsed(), ApertiumEngine::kDefaultLimit.count()) << c.name;
    // The marker file now exists, so a newly started chain echoes "house". A dead chain kept by
    // the engine would fail here again.
    const TranslationOutcome again = test::waitFor(
        engine.translate(QStringLiteral("house"), QStringLiteral("xx"), QString::fromUtf8(c.name)));
    EXPECT_EQ(again.text, QStringLiteral("house")) << c.name << ": " << again.error.toStdString();
  }
}

TEST(ApertiumEngine, StatusFollowsTheInstalledModesAndThePackages) {
  FakeModes modes;
  ApertiumEngine engine(modes.path());
  // "xx-yy" never answers a text, so this status must come without a trial translation.
  EXPECT_EQ(test::waitFor(engine.status(QStringLiteral("xx"), QStringLiteral("yy"))), TranslationStatus::Installed);
  // Debian ships apertium-eng-spa, but not in this modes folder.
  EXPECT_EQ(test::waitFor(engine.status(QStringLiteral("en"), QStringLiteral("es"))), TranslationStatus::Supported);
  EXPECT_EQ(engine.package(QStringLiteral("en"), QStringLiteral("es")), QStringLiteral("apertium-eng-spa"));
  EXPECT_EQ(test::waitFor(engine.status(QStringLiteral("en"), QStringLiteral("ko"))), TranslationStatus::Unsupported);
  EXPECT_FALSE(engine.package(QStringLiteral("en"), QStringLiteral("ko")));
}

TEST(ApertiumEngine, ATextThatNeverReturnsFailsInsteadOfHanging) {
  FakeModes modes;
  // A limit of 300 ms in place of the default keeps the wait for the silent mode short.
  ApertiumEngine engine(modes.path(), QStringLiteral("apertium"), std::chrono::milliseconds(300));
  const TranslationOutcome outcome =
      test::waitFor(engine.translate(QStringLiteral("house"), QStringLiteral("xx"), QStringLiteral("yy")));
  EXPECT_FALSE(outcome.ok());
  EXPECT_FALSE(outcome.error.isEmpty());
  // The stuck pipeline was stopped; none is left running for the mode.
  EXPECT_EQ(engine.pipeline(QStringLiteral("xx-yy")), nullptr);
}

TEST(ApertiumEngine, TextsComeBackInOrderThroughOneKeptPipeline) {
  FakeModes modes;
  ApertiumEngine engine(modes.path());
  // Both texts are handed over before either is waited for, and each must still get its own
  // answer. The brackets also check that escaping and unescaping cancel out on the way through.
  auto first = engine.translate(QStringLiteral("one [1]"), QStringLiteral("xx"), QStringLiteral("zz"));
  auto second = engine.translate(QStringLiteral("two"), QStringLiteral("xx"), QStringLiteral("zz"));
  EXPECT_EQ(test::waitFor(std::move(first)).text, QStringLiteral("one [1]"));
  EXPECT_EQ(test::waitFor(std::move(second)).text, QStringLiteral("two"));
  ApertiumPipeline* pipeline = engine.pipeline(QStringLiteral("xx-zz"));
  ASSERT_NE(pipeline, nullptr);
  EXPECT_EQ(test::waitFor(engine.translate(QStringLiteral("three"), QStringLiteral("xx"), QStringLiteral("zz"))).text,
            QStringLiteral("three"));
  // The same address as before the third text: the chain was reused and not started again.
  EXPECT_EQ(engine.pipeline(QStringLiteral("xx-zz")), pipeline);
}

TEST(ApertiumEngine, AnUnreadableModeFailsWithItsReason) {
  FakeModes modes;
  QFile file(modes.path() + QStringLiteral("/modes/xx-qq.mode"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("lt-proc $HOME/x.bin");
  file.close();
  ApertiumEngine engine(modes.path());
  const TranslationOutcome outcome =
      test::waitFor(engine.translate(QStringLiteral("house"), QStringLiteral("xx"), QStringLiteral("qq")));
  EXPECT_FALSE(outcome.ok());
  EXPECT_TRUE(outcome.error.contains(QStringLiteral("shell"))) << outcome.error.toStdString();
}

// The real apertium with apertium-eng-spa, as scripts/setup installs them.
class RealApertium : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing package shows as one clear
  // message.
  void SetUp() override {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/apertium/modes/eng-spa.mode"))) {
      GTEST_FAIL() << "apertium-eng-spa is not installed (scripts/setup installs it)";
    }
  }
  // GoogleTest builds a new fixture for each test, so no pipeline is carried over from one to the
  // next.
  ApertiumEngine engine;
};

TEST_F(RealApertium, TranslatesHouseIntoSpanish) {
  EXPECT_EQ(test::waitFor(engine.status(QStringLiteral("en"), QStringLiteral("es"))), TranslationStatus::Installed);
  const TranslationOutcome outcome =
      test::waitFor(engine.translate(QStringLiteral("house"), QStringLiteral("en"), QStringLiteral("es")));
  ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
  EXPECT_EQ(*outcome.text, QStringLiteral("casa"));
  const TranslationOutcome sentence = test::waitFor(
      engine.translate(QStringLiteral("The house is big."), QStringLiteral("en"), QStringLiteral("es")));
  EXPECT_EQ(sentence.text, QStringLiteral("La casa es grande."));
}

TEST_F(RealApertium, UnknownWordsAndTheCaseOfAWordAreTheLearnersText) {
  struct Case {
    const char* text;
    std::optional<QString> translation;
  };
  const std::vector<Case> cases = {
      {"keeper", std::nullopt},
      {"pier", std::nullopt},
      {"narrow", QStringLiteral("estrecho")},
      {"huge", QStringLiteral("enorme")},
      {"Huge", QStringLiteral("Enorme")},
      {"London", QStringLiteral("Londres")},
      {"the keeper of the pier", QStringLiteral("el keeper del pier")},
      {"The house is big.", QStringLiteral("La casa es grande.")},
  };
  for (const Case& c : cases) {
    const TranslationOutcome outcome =
        test::waitFor(engine.translate(QString::fromUtf8(c.text), QStringLiteral("en"), QStringLiteral("es")));
    EXPECT_EQ(outcome.text, c.translation) << c.text;
    // The error is empty exactly when there is a translation: "keeper" gives no text but does give
    // a reason.
    EXPECT_EQ(outcome.error.isEmpty(), c.translation.has_value()) << c.text;
  }
}

// The learner's locale may be one the system never generated.
TEST(RealApertiumLocale, TranslatesWhateverTheLearnersLocaleIs) {
  // Null means the variable was not set, which differs from set but empty; the restoring below
  // depends on that difference.
  const QByteArray lang = qgetenv("LANG");
  const QByteArray all = qgetenv("LC_ALL");
  qputenv("LANG", "es_ES.UTF-8");
  qputenv("LC_ALL", "es_ES.UTF-8");
  // Made after the variables are set, so whatever it reads or passes on to its programs is the
  // changed locale.
  ApertiumEngine engine;
  const TranslationOutcome outcome =
      test::waitFor(engine.translate(QStringLiteral("house"), QStringLiteral("en"), QStringLiteral("es")));
  // Restored before the ASSERT, which would return early and leave the changed locale to later
  // tests.
  lang.isNull() ? qunsetenv("LANG") : qputenv("LANG", lang);
  all.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", all);
  ASSERT_TRUE(outcome.ok()) << outcome.error.toStdString();
  EXPECT_EQ(*outcome.text, QStringLiteral("casa"));
}

TEST_F(RealApertium, AKilledProcessIsStartedAgainForTheNextText) {
  ASSERT_TRUE(test::waitFor(engine.translate(QStringLiteral("house"), QStringLiteral("en"), QStringLiteral("es"))).ok());
  ApertiumPipeline* pipeline = engine.pipeline(QStringLiteral("eng-spa"));
  ASSERT_NE(pipeline, nullptr);
  // The ids are copied now, since the pipeline may be gone once its death is noticed.
  const QList<qint64> before = pipeline->processIds();
  ASSERT_FALSE(before.isEmpty());
  ::kill(static_cast<pid_t>(before.first()), SIGKILL);
  // The death is noticed on the event loop; the next text starts a new pipeline.
  QCoro::waitFor(qCoro(pipeline, &ApertiumPipeline::changed, std::chrono::seconds(10)));
  const TranslationOutcome again =
      test::waitFor(engine.translate(QStringLiteral("dog"), QStringLiteral("en"), QStringLiteral("es")));
  ASSERT_TRUE(again.ok()) << again.error.toStdString();
  // Compared in lower case, so this test depends on the restart and not on the rule for capitals.
  EXPECT_EQ(again.text->toLower(), QStringLiteral("perro"));
  ApertiumPipeline* restarted = engine.pipeline(QStringLiteral("eng-spa"));
  ASSERT_NE(restarted, nullptr);
  EXPECT_NE(restarted->processIds().first(), before.first());
}

}  // namespace
}  // namespace dravin
