/*
 * Runs the developer launch hooks and checks which one answers and what it asks of the
 * application. A launch is built from switches that merge the stored defaults with command-line
 * arguments; debugLookup then picks a hook and acts on routes that record their calls. Output,
 * errors and the exit status are caught in the fixture. A second fixture adds the reading maker
 * and the dialog callback, which the first leaves out, so the same switches can be tested with and
 * without them.
 */
#include "app/shell/DebugLaunch.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Word.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/PanelNotebook.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingService.h"
#include "support/ApiServer.h"
#include "support/RecordingRoutes.h"
#include "support/TempDir.h"
#include "support/DesktopTarget.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using Hook = DebugLaunch::Hook;

class DebugLaunchTest : public ::testing::Test {
 protected:
  // Pins the language being learned, so the tests do not depend on a default.
  DebugLaunchTest() {
    notebook.services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
  }

  // A launch with these command-line arguments, in a build with or without
  // the developer switches.
  std::unique_ptr<DebugLaunch> launch(const QStringList& arguments = {}, bool builtIn = true) {
    // The switches are kept in the fixture because the launch is handed this very object. Another
    // call replaces them, so the hooks from an earlier call should not be run after it. The first
    // argument stands for the program name.
    switches = std::make_unique<DeveloperSwitches>(notebook.services.defaults,
                                                   QStringList{QStringLiteral("dravin")} + arguments, builtIn);
    // The last three callbacks catch printed lines and the exit request, so a probe can ask to
    // exit without ending the test program.
    return std::make_unique<DebugLaunch>(DebugLaunch::Parts{
        *switches, routes, *notebook.store, accessibility, reader,
        [] { return std::make_unique<QWidget>(); }, [] { return std::make_unique<QWidget>(); },
        [this](const QString& line) { out << line; }, [this](const QString& line) { err << line; },
        [this](int status) { exitStatus = status; }});
  }
  // Stores a switch in the defaults, the second source beside the command line. It has to be
  // called before launch for the hook to see it.
  void set(const QString& key, const QString& value) { notebook.services.defaults.setText(key, value); }

  test::PanelNotebook notebook;
  test::RecordingRoutes routes;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  SourceReader reader{accessibility, clipboard};
  std::unique_ptr<DeveloperSwitches> switches;
  QStringList out;
  QStringList err;
  // Empty means that no exit was asked for, which a plain number could not tell from status 0.
  std::optional<int> exitStatus;
};

TEST_F(DebugLaunchTest, NothingSetRunsNothing) {
  EXPECT_EQ(launch()->debugLookup(), Hook::None);
  EXPECT_TRUE(routes.calls.isEmpty());
}

TEST_F(DebugLaunchTest, TheShowHookBeatsTheLookup) {
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("home"));
  set(QStringLiteral("dravin-mac-lookup"), QStringLiteral("house"));
  // Both switches are set, and the lookup leaves no trace: no card is shown.
  EXPECT_EQ(launch()->debugLookup(), Hook::Show);
  EXPECT_EQ(routes.calls, (QStringList{QStringLiteral("select (closed 0)"), QStringLiteral("openLibrary behind (closed 0)")}));
  EXPECT_TRUE(routes.cards.empty());
  EXPECT_EQ(routes.places[0].section, LibraryPage::Home);
}

TEST_F(DebugLaunchTest, ShowSavedWithAWordSelectsItsLowerCasedKeyBehindTheOthers) {
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("saved"));
  set(QStringLiteral("dravin-mac-word"), QStringLiteral("Apple"));
  EXPECT_EQ(launch()->debugLookup(), Hook::Show);
  ASSERT_EQ(routes.places.size(), 1u);
  // The stored word is "Apple" but the place's key is "w:apple", so the key is built from the
  // lower-cased word.
  EXPECT_EQ(routes.places[0], (LibraryPlace{LibraryPage::Saved, {}, LibraryPlace::Selected::Saved, QStringLiteral("w:apple")}));
  EXPECT_TRUE(routes.calls.contains(QStringLiteral("openLibrary behind (closed 0)")));
}

TEST_F(DebugLaunchTest, AnUnknownPageOpensTheReadings) {
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("nowhere"));
  launch()->debugLookup();
  ASSERT_EQ(routes.places.size(), 1u);
  // The page name matches nothing, and the hook falls back to the readings without giving up.
  EXPECT_EQ(routes.places[0].section, LibraryPage::Readings);
}

TEST_F(DebugLaunchTest, TheDeveloperWindowsAreKeptAndTitled) {
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("panel"));
  // Held in a variable because the hooks keep the developer window, which is looked at after the
  // call.
  auto hooks = launch();
  EXPECT_EQ(hooks->debugLookup(), Hook::Show);
  ASSERT_TRUE(hooks->debugWindow());
  EXPECT_EQ(hooks->debugWindow()->windowTitle(), QStringLiteral("Dravin panel (debug)"));
  // A developer window stands by itself, so none of the application's own routes is used.
  EXPECT_TRUE(routes.calls.isEmpty());
}

// This fixture hands in neither a reading maker nor a dialog callback. The hook is still the one
// asked for, but all it does is print one line that starts with the switch's name.
TEST_F(DebugLaunchTest, SwitchesWithoutTheirPagesSaySoAndChangeNothing) {
  struct Case {
    const char* key;
    Hook hook;
  };
  const Case cases[] = {{"dravin-mac-read", Hook::Read}};
  for (const Case& c : cases) {
    // Errors and calls pile up in the fixture, so both are emptied before each case to keep the
    // counts exact.
    err.clear();
    routes.calls.clear();
    EXPECT_EQ(launch({QLatin1Char('-') + QString::fromLatin1(c.key), QStringLiteral("Story")})->debugLookup(), c.hook) << c.key;
    ASSERT_EQ(err.size(), 1) << c.key;
    EXPECT_TRUE(err[0].startsWith(QString::fromLatin1(c.key))) << c.key;
    EXPECT_TRUE(err[0].contains(QStringLiteral("does not exist yet"))) << c.key;
    EXPECT_TRUE(routes.calls.isEmpty()) << c.key;
  }
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("home"));
  set(QStringLiteral("dravin-mac-new"), QStringLiteral("blank"));
  // The read case left its line behind; without this the count of 1 below would be wrong.
  err.clear();
  launch()->debugLookup();
  ASSERT_EQ(err.size(), 1);
  EXPECT_TRUE(err[0].startsWith(QStringLiteral("dravin-mac-new")));
}

TEST_F(DebugLaunchTest, OpenTakesTheFirstReadingWhoseTitleStartsWithTheValueIgnoringCase) {
  const QDateTime opened(QDate(2026, 3, 2), QTime(9, 0));
  for (const char* title : {"A story of the sea", "Story time", "STORY two"}) {
    notebook.reading(QString::fromLatin1(title), opened, false);
  }
  ASSERT_TRUE(notebook.context().save());
  struct Case {
    const char* value;
    const char* opens;  // nullptr: nothing
  };
  // The match is on the start of the title, not on any part of it. "story" fits both "Story time"
  // and "STORY two" and takes the former, passing over "A story of the sea", while "sea" fits
  // none.
  const Case cases[] = {{"story", "Story time"}, {"a STORY", "A story of the sea"}, {"sea", nullptr}};
  for (const Case& c : cases) {
    routes.calls.clear();
    err.clear();
    EXPECT_EQ(launch({QStringLiteral("-dravin-mac-open"), QString::fromLatin1(c.value)})->debugLookup(), Hook::Open)
        << c.value;
    // A value that matches no title gives no call and no error either, though the hook still
    // counts as Open.
    const QStringList expected =
        c.opens ? QStringList{QStringLiteral("openReader behind %1 (closed 0)").arg(QString::fromLatin1(c.opens))}
                : QStringList{};
    EXPECT_EQ(routes.calls, expected) << c.value;
    EXPECT_TRUE(err.isEmpty()) << c.value;
  }
  // The reader's side panel is not part of this reader: said, and the
  // reading still opens.
  routes.calls.clear();
  launch({QStringLiteral("-dravin-mac-open"), QStringLiteral("story"), QStringLiteral("-dravin-mac-panel"),
          QStringLiteral("break")})
      ->debugLookup();
  // The unsupported panel switch costs one error line and does not stop the reading from opening.
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("openReader behind Story time (closed 0)")});
  ASSERT_EQ(err.size(), 1);
  EXPECT_TRUE(err[0].startsWith(QStringLiteral("dravin-mac-panel")));
}

TEST_F(DebugLaunchTest, TheProbeOfAMissingApplicationPrintsOneLineAndExits1) {
  set(QStringLiteral("dravin-mac-ax-probe"), QStringLiteral("org.example.Missing"));
  // The hooks must outlive the call, since the probe does its work on a later turn of the event
  // loop.
  auto hooks = launch();
  EXPECT_EQ(hooks->debugLookup(), Hook::Probe);
  EXPECT_FALSE(exitStatus);  // on the next turn of the event loop
  // Runs the queued probe. Before this line there must be no exit status; after it there is one
  // line and status 1.
  QCoreApplication::processEvents();
  EXPECT_EQ(out, QStringList{QStringLiteral("probe: org.example.Missing not running")});
  EXPECT_EQ(exitStatus, 1);

  out.clear();
  // Reset so that the second status is known to come from the second probe.
  exitStatus.reset();
  // A number is accepted in place of an application's name, and the message repeats the value as
  // it was given.
  auto byPid = launch({QStringLiteral("-dravin-mac-ax-probe"), QStringLiteral("4242")});
  byPid->debugLookup();
  QCoreApplication::processEvents();
  EXPECT_EQ(out, QStringList{QStringLiteral("probe: 4242 not running")});
  EXPECT_EQ(exitStatus, 1);
}

TEST_F(DebugLaunchTest, TheLookupShowsACardForAFakeCapture) {
  auto hooks = launch({QStringLiteral("-dravin-mac-lookup"), QStringLiteral("house"), QStringLiteral("-dravin-mac-url"),
                       QStringLiteral("https://example.com/page"), QStringLiteral("-dravin-mac-sentence"),
                       QStringLiteral("A house by the sea.")});
  EXPECT_EQ(hooks->debugLookup(), Hook::Lookup);
  ASSERT_EQ(routes.cards.size(), 1u);
  const Selection& card = routes.cards[0];
  EXPECT_EQ(card.text, QStringLiteral("house"));
  EXPECT_EQ(card.source.app, QStringLiteral("Google Chrome"));
  EXPECT_EQ(card.source.desktopID, QStringLiteral("com.google.Chrome"));
  EXPECT_EQ(card.source.windowTitle, QStringLiteral("Debug page"));
  EXPECT_EQ(card.source.web, QUrl(QStringLiteral("https://example.com/page")));
  EXPECT_EQ(card.sentence, QStringLiteral("A house by the sea."));
  // No switch gave a paragraph, so it is left absent and not filled from the sentence.
  EXPECT_FALSE(card.paragraph);
}

TEST_F(DebugLaunchTest, LookupWithSaveOnTheCommandLineSavesTheWord) {
  auto hooks = launch({QStringLiteral("-dravin-mac-lookup"), QStringLiteral("house"), QStringLiteral("-dravin-mac-save"),
                       QStringLiteral("YES")});
  EXPECT_EQ(hooks->debugLookup(), Hook::Lookup);
  // Saving takes the place of the card: the word goes into the notebook and the library opens on
  // it.
  EXPECT_TRUE(routes.cards.empty());
  // Asked of the notebook itself, so the test sees a stored word and not just a call to a route.
  const auto words =
      notebook.context().fetch(store::Fetch<Word>().where(&Word::lemma, store::Op::Equal, QStringLiteral("house")));
  EXPECT_EQ(words.size(), 1u);
  ASSERT_EQ(routes.places.size(), 1u);
  EXPECT_EQ(routes.places[0].key, QStringLiteral("w:house"));
  // Here the library is opened without "behind", unlike for the show switch.
  EXPECT_EQ(routes.calls.back(), QStringLiteral("openLibrary (closed 0)"));
}

TEST_F(DebugLaunchTest, AReleaseBuildIgnoresEverySwitch) {
  set(QStringLiteral("dravin-mac-show"), QStringLiteral("saved"));
  set(QStringLiteral("dravin-mac-ax-probe"), QStringLiteral("org.example.Missing"));
  // Switches now sit in the defaults as text and as a flag, and more follow on the command line,
  // so both sources are shown to be ignored.
  notebook.services.defaults.setBoolean(QStringLiteral("dravin-mac-save"), true);
  auto hooks = launch({QStringLiteral("-dravin-mac-lookup"), QStringLiteral("house"), QStringLiteral("-dravin-mac-save"),
                       QStringLiteral("YES")},
                      false);
  EXPECT_EQ(hooks->debugLookup(), Hook::None);
  // Gives a queued probe its chance to run; without this turn the empty output would prove
  // nothing.
  QCoreApplication::processEvents();
  EXPECT_TRUE(routes.calls.isEmpty());
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(exitStatus);
  EXPECT_EQ(notebook.context().count(store::Fetch<Word>()), 0);
  // The switch is in the defaults but reads as unset, so the block lies in the switches themselves
  // and not just in the hooks.
  EXPECT_FALSE(switches->isSet(DefaultsKeys::showSwitch));
}

// Show is in both sources and the command line's "saved" wins over "home". The bubble flag and the
// width are just in the defaults and still count, so the two sources are merged switch by switch.
TEST(DeveloperSwitchesTest, TheCommandLineWinsOverTheFileAndReadsFlagsAndNumbers) {
  test::Services services;
  Defaults& defaults = services.defaults;
  defaults.setText(QStringLiteral("dravin-mac-show"), QStringLiteral("home"));
  defaults.setBoolean(QStringLiteral("dravin-mac-bubble"), true);
  defaults.setReal(QStringLiteral("dravin-mac-window-width"), 900);
  const DeveloperSwitches switches(defaults,
                                   {QStringLiteral("dravin"), QStringLiteral("-dravin-mac-show"), QStringLiteral("saved"),
                                    QStringLiteral("-dravin-mac-save"), QStringLiteral("NO"),
                                    QStringLiteral("-dravin-mac-ax-close"), QStringLiteral("true"),
                                    QStringLiteral("-dravin-mac-window-height"), QStringLiteral("640")},
                                   true);
  EXPECT_EQ(switches.text(DefaultsKeys::showSwitch), QStringLiteral("saved"));
  EXPECT_TRUE(switches.flag(DefaultsKeys::bubbleSwitch));
  // A flag given as NO is set but false, so being present is not enough to turn it on.
  EXPECT_FALSE(switches.flag(DefaultsKeys::saveSwitch));
  EXPECT_TRUE(switches.flag(DefaultsKeys::probeCloseSwitch));
  EXPECT_EQ(switches.number(DefaultsKeys::windowWidthSwitch), 900);
  // On the command line a number arrives as text, so "640" is converted here, while the 900 above
  // was stored as a number.
  EXPECT_EQ(switches.number(DefaultsKeys::windowHeightSwitch), 640);
  EXPECT_FALSE(switches.isSet(DefaultsKeys::wordSwitch));
  // An unset switch gives no text at all, which callers can tell from an empty one.
  EXPECT_FALSE(switches.text(DefaultsKeys::wordSwitch));
}

// The other tests pass true or false by hand; this one asks the build itself.
TEST(DeveloperSwitchesTest, ThisTestBuildHasThemBuiltIn) { EXPECT_TRUE(DeveloperSwitches::builtIn()); }

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

// With the reading maker and the dialog handed in, "-read" makes the
// reading from the link through the API double and opens it behind the
// other windows, and "-new" asks for the dialog.
class DebugReadTest : public ::testing::Test {
 protected:
  // By the time this body runs the members exist, so the API double can be given its page and the
  // link is already set.
  DebugReadTest() {
    notebook.services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
    notebook.services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("es"));
    QStringList paragraphs;
    for (int i = 1; i <= 6; ++i) {
      paragraphs << QStringLiteral("Paragraph %1: the wheel of the mill turned all day while the river rose.").arg(i);
    }
    api.page(kLink, test::ApiServer::Page{.title = QStringLiteral("The Mill"),
                                          .text = paragraphs.join(QStringLiteral("\n\n"))});
  }
  // The body of a destructor runs before the members are destroyed, so open connections to the API
  // double are dropped while the double still exists.
  ~DebugReadTest() override { notebook.services.network.clearConnectionCache(); }

  std::unique_ptr<DebugLaunch> launch(const QStringList& arguments) {
    switches = std::make_unique<DeveloperSwitches>(notebook.services.defaults,
                                                   QStringList{QStringLiteral("dravin")} + arguments, true);
    // Just the first parts are given in order and the rest by name below. The exit callback is not
    // set, since no test here runs the probe.
    DebugLaunch::Parts parts{*switches, routes, *notebook.store, accessibility, reader,
                             [] { return std::make_unique<QWidget>(); }, [] { return std::make_unique<QWidget>(); }};
    parts.printError = [this](const QString& line) { err << line; };
    // A factory and not a finished maker: the hook can build one when it needs it, from the
    // fixture's own service, store and held sources.
    parts.makeMaker = [this] {
      return std::make_unique<ReadingMaker>(ReadingMaker::Services{service, *notebook.store, held,
                                                                   notebook.services.defaults,
                                                                   notebook.services.learnerLanguage});
    };
    // The request is recorded and no dialog opens, so a test can compare it as a value.
    parts.newReading = [this](const NewReadingRequest& request) { requests.push_back(request); };
    return std::make_unique<DebugLaunch>(std::move(parts));
  }

  const QString kLink = QStringLiteral("https://example.org/mill");
  test::PanelNotebook notebook;
  test::ApiServer api;
  // Needs the network from the notebook and the address of the API double, so both are declared
  // above it.
  ReadingService service{notebook.services.network, notebook.services.reachability, api.url()};
  test::TempDir dir;
  // Held sources go into a temporary folder of this test, which must be declared first.
  HeldSource held{dir.path(QStringLiteral("Held"))};
  test::RecordingRoutes routes;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  SourceReader reader{accessibility, clipboard};
  std::unique_ptr<DeveloperSwitches> switches;
  QStringList err;
  std::vector<NewReadingRequest> requests;
};

TEST_F(DebugReadTest, ReadMakesTheReadingAndOpensItBehind) {
  // Kept in a variable while the reading is made, because the work goes on after debugLookup has
  // returned.
  auto hooks = launch({QStringLiteral("-dravin-mac-read"), kLink});
  EXPECT_EQ(hooks->debugLookup(), Hook::Read);
  // The wait turns the event loop until the reader route gets its reading. It is asserted, since
  // the lines below dereference that pointer.
  ASSERT_TRUE(test::waitUntil([&] { return routes.reader != nullptr; }, 20'000));
  EXPECT_TRUE(err.isEmpty());
  EXPECT_EQ(routes.reader->title, QStringLiteral("The Mill"));
  EXPECT_EQ(routes.reader->sourceURL, kLink);
}

// The value decides the request: "blank" asks for an empty dialog and an address asks for one on
// that link. The show switch goes with it, and with the callback in place no error is printed.
TEST_F(DebugReadTest, NewAsksForTheDialogEmptyOrOnTheLink) {
  const std::pair<QString, NewReadingRequest> cases[] = {
      {QStringLiteral("blank"), NewReadingRequest::blank()},
      {kLink, NewReadingRequest::forLink(kLink, false)},
  };
  for (const auto& [value, request] : cases) {
    requests.clear();
    launch({QStringLiteral("-dravin-mac-show"), QStringLiteral("home"), QStringLiteral("-dravin-mac-new"), value})
        ->debugLookup();
    // Comparing with a list of one also rules out a second request from the same launch.
    EXPECT_EQ(requests, std::vector<NewReadingRequest>{request});
    EXPECT_TRUE(err.isEmpty());
  }
}

}  // namespace
}  // namespace dravin
