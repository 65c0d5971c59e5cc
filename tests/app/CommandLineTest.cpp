/*
 * Checks the command line at two levels: the parser called directly on a table of argument lists,
 * and the built program run as a process and judged by its output and exit status. Both tests walk
 * a table of cases, and most failure messages carry the arguments so that the failing row can be
 * found.
 */
#include "app/commandline/CommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace dravin {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, EachArgumentListAsksForOneThing) {
  struct Case {
    QStringList arguments;
    bool developer;
    Action action;
    QString value;
  };
  // For Capture the value is what follows the equals sign, for Callback the whole URL and for
  // Unknown the argument that was refused; Run, Help and Version leave it empty. Of a refused
  // switch and its value, the switch is reported.
  const std::vector<Case> cases = {
      {{}, false, Action::Run, {}},
      {{"--help"}, false, Action::Help, {}},
      {{"-h"}, true, Action::Help, {}},
      {{"--version"}, false, Action::Version, {}},
      {{"--capture=c:ctrl"}, false, Action::Capture, "c:ctrl"},
      {{"--bogus"}, false, Action::Unknown, "--bogus"},
      {{"notes.txt"}, false, Action::Unknown, "notes.txt"},
      {{"dravin-mac://auth?code=1"}, false, Action::Callback, "dravin-mac://auth?code=1"},
      {{"dravin-mac://a\nb"}, false, Action::Unknown, "dravin-mac://a\nb"},
      // Qt's own options stay Qt's, with their values.
      {{"-platform", "offscreen", "-style=Fusion", "--reverse"}, false, Action::Run, {}},
      // The developer switches and their values, only where they are read.
      {{"-dravin-mac-show", "settings"}, true, Action::Run, {}},
      {{"-dravin-mac-show", "settings"}, false, Action::Unknown, "-dravin-mac-show"},
      {{"-platform", "offscreen", "--help"}, false, Action::Help, {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = CommandLine::parse(c.arguments, c.developer);
    EXPECT_EQ(line.action, c.action) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(line.value, c.value) << c.arguments.join(' ').toStdString();
  }
  EXPECT_TRUE(CommandLine::usage(true).contains(QStringLiteral("-dravin-mac-show")));
  // Looks for the shared prefix rather than one switch, so any developer switch in the ordinary
  // usage text fails the test.
  EXPECT_FALSE(CommandLine::usage(false).contains(QStringLiteral("-dravin-mac-")));
}

// The installed program itself: asking for the usage never starts Dravin.
TEST(CommandLine, TheProgramPrintsItsUsageOrRefusesAnUnknownOptionAndEnds) {
  struct Case {
    QStringList arguments;
    int status;
    const char* stdoutHas;
    qsizetype stderrLines;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "--capture=", 0},
      {{"--version"}, 0, "Dravin ", 0},
      {{"--no-such-option"}, 2, "", 1},
  };
  for (const Case& c : cases) {
    QProcess dravin;
    dravin.start(QStringLiteral(DRAVIN_BINARY_DIR "/src/app/dravin"), c.arguments);
    ASSERT_TRUE(dravin.waitForStarted(10'000));
    const bool ended = dravin.waitForFinished(20'000);
    // A program still running after 20 seconds is taken to have started the application. It is
    // killed before the assertion below, which leaves the test at once and would otherwise destroy
    // the QProcess with its child still running.
    if (!ended) {
      dravin.kill();
      dravin.waitForFinished(5'000);
    }
    ASSERT_TRUE(ended) << c.arguments.join(' ').toStdString() << " started the application";
    // The exit code means something only after a normal exit, so a crash is told apart first.
    EXPECT_EQ(dravin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(dravin.exitCode(), c.status) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(dravin.readAllStandardOutput().contains(c.stdoutHas)) << c.arguments.join(' ').toStdString();
    const QByteArray errors = dravin.readAllStandardError().trimmed();
    // Trimming drops the final newline, hence the added one: "a\n" becomes "a", with 0 newlines
    // and so 1 line, while empty output counts as 0.
    EXPECT_EQ(errors.isEmpty() ? 0 : errors.count('\n') + 1, c.stderrLines) << errors.toStdString();
  }
}

}  // namespace
}  // namespace dravin
