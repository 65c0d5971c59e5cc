/*
 * Runs the application's windows on a test scene and checks how they answer commands, links,
 * closings and focus changes. Tests act on Windows, its router or the scene's recording doubles,
 * then read back windows, router state and recorded calls. Defaults that shape the start are set
 * before launch(): a scene with a tray that was launched before comes up without a window.
 * settle() stands between an action and its check where the effect comes on a later turn of the
 * event loop, such as a closed reader going away.
 */
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <QLabel>

#include "app/settings/AboutDialog.h"
#include "platform/config/AppConfig.h"
#include "app/shell/LibraryView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/ShellRoutes.h"
#include "app/shell/ShellWindow.h"
#include "core/notebook/Word.h"
#include "platform/keymonitor/KeyCodes.h"
#include "app/shell/ShellFixture.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {
namespace {

using test::settle;
using test::ShellScene;

// Reopening and the main window.

TEST(Reopen, BringsTheMainWindowBackWithItsSelection) {
  ShellScene shell;
  Windows& app = shell.launch();
  app.router().setSection(LibrarySection::of(LibrarySection::Page::Saved));
  app.router().setSelected(RouterSelection::saved(QStringLiteral("w:casa")));
  ShellWindow* window = app.libraryWindow();
  // Closing the main window does not destroy it: the pointer taken before is still compared and
  // used after the event loop has run.
  window->close();
  settle();
  app.reopen();
  EXPECT_EQ(app.libraryWindow(), window) << "the same window comes back";
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(app.router().selected(), RouterSelection::saved(QStringLiteral("w:casa")));
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Saved));
}

TEST(MainWindow, ReadingAPageLeavesTheLinkToTheLibrary) {
  ShellScene shell;
  Windows& app = shell.launch();
  // The link passes through the router: readPage leaves it as the pending link, and the library
  // view, when it is showing, takes it and turns it into a request for a new reading. An empty
  // pending link therefore means it was handed on.
  app.readPage(QUrl(QStringLiteral("https://example.org/story")));
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Readings));
  EXPECT_FALSE(app.router().pendingLink()) << "the library took it";
  EXPECT_EQ(app.router().newReading(), NewReadingRequest::forLink(QStringLiteral("https://example.org/story"), true));
}

TEST(MainWindow, ALinkWaitsBehindTheSignInWall) {
  ShellScene shell;
  // Set before launch, so the library view is behind the wall from the start and cannot take the
  // link.
  shell.services.defaults.set(DefaultsKeys::signInSwitch, true);
  Windows& app = shell.launch();
  app.readPage(QUrl(QStringLiteral("https://example.org/story")));
  EXPECT_EQ(app.router().pendingLink(), QStringLiteral("https://example.org/story"));
  EXPECT_FALSE(app.router().newReading());
  shell.services.defaults.set(DefaultsKeys::signInSwitch, false);
  // The view takes a waiting link when it updates. Changing the switch alone is not relied on
  // here, and no turn of the event loop is needed before the request appears.
  app.libraryView()->update();
  EXPECT_EQ(app.router().newReading(), NewReadingRequest::forLink(QStringLiteral("https://example.org/story"), true));
}

TEST(MainWindow, NewReadingOpensTheDialogOnlyInTheLibrary) {
  ShellScene shell;
  Windows& app = shell.launch();
  shell.notifications.post(QString::fromLatin1(Notifications::kNewReading));
  EXPECT_EQ(app.router().newReading(), NewReadingRequest::blank());

  // A second scene, because the first one's router already holds a request that would hide the
  // answer.
  ShellScene walled;
  walled.services.defaults.set(DefaultsKeys::signInSwitch, true);
  Windows& behindWall = walled.launch();
  walled.notifications.post(QString::fromLatin1(Notifications::kNewReading));
  EXPECT_FALSE(behindWall.router().newReading()) << "a gate page ignores the command";
}

// The main window's own size: its default, fitted to the screen.
QSize ownSize() { return QSize(1080, 700).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()); }

TEST(MainWindow, AFrameIsFittedInsideTheScreen) {
  struct Case {
    QRect frame;
    QRect available;
    QRect fitted;
  };
  const QRect screen(0, 0, 960, 540);
  // A frame that fits is left alone, a larger one shrinks to the area, and one sticking out moves
  // in by just enough. For the third row, x becomes 960 - 400 = 560 and y becomes 540 - 300 = 240
  // with the size kept. In the last row the area does not start at 0,0, so the frame moves right
  // to 1920 and down to 32.
  const Case cases[] = {
      {QRect(100, 50, 400, 300), screen, QRect(100, 50, 400, 300)},
      // Larger than a scaled screen and centred on it: its top-left was off screen.
      {QRect(-60, -80, 1080, 700), screen, QRect(0, 0, 960, 540)},
      {QRect(800, 400, 400, 300), screen, QRect(560, 240, 400, 300)},
      // A panel at the top and a second screen to the right.
      {QRect(1900, -20, 600, 400), QRect(1920, 32, 1280, 992), QRect(1920, 32, 600, 400)},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedFrame(c.frame, c.available), c.fitted) << c.frame.x() << "," << c.frame.y();
}

TEST(MainWindow, OpensInsideTheScreensAvailableArea) {
  ShellScene shell;
  Windows& app = shell.launch();
  settle();
  ASSERT_TRUE(app.libraryWindow()->isVisible());
  // The available area leaves out panels and docks, so it can be smaller than the screen and need
  // not start at its top-left corner.
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // The window and its title bar; decorations the window manager adds after
  // the first show are not known before it.
  EXPECT_TRUE(available.contains(app.libraryWindow()->geometry()) &&
              available.contains(app.libraryWindow()->frameGeometry().topLeft()))
      << app.libraryWindow()->frameGeometry().width() << "x" << app.libraryWindow()->frameGeometry().height() << " at "
      << app.libraryWindow()->frameGeometry().x() << "," << app.libraryWindow()->frameGeometry().y();
}

TEST(MainWindow, OpenedBehindTakesTheDeveloperSizeAndDoesNotComeForward) {
  ShellScene shell(true);
  // Makes launch stay in the tray, so that the window is first created by openLibrary below and
  // takes its size there.
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  // The width alone is set; the height has to fall back to the window's own.
  shell.services.defaults.setInteger(DefaultsKeys::windowWidthSwitch.name, 900);
  Windows& app = shell.launch();
  // Drops what the launch itself recorded, so that an entry found afterwards can come from
  // openLibrary alone.
  shell.journal.clear();
  app.openLibrary(std::nullopt, true, true);
  EXPECT_EQ(app.libraryWindow()->width(), 900);
  EXPECT_EQ(app.libraryWindow()->height(), ownSize().height());
  EXPECT_TRUE(shell.journal.isEmpty()) << shell.journal.join(',').toStdString();
}

TEST(MainWindow, TheSizeOfTheWindowBehindComesFromTheSwitchesOfADeveloperBuildOnly) {
  // The arguments stand for the command line, and builtIn tells a developer build (true) from a
  // release build (false).
  struct Case {
    const char* name;
    QStringList arguments;
    bool builtIn;
    QSize expected;
  };
  // Each side is judged by itself, so a missing or unusable one falls back alone. 610.5 is cut to
  // 610 pixels, not rounded up.
  const Case cases[] = {
      {"both sides on the command line", {"-dravin-mac-window-width", "900", "-dravin-mac-window-height", "640"}, true,
       QSize(900, 640)},
      {"a fraction is a number too", {"-dravin-mac-window-height", "610.5"}, true, QSize(ownSize().width(), 610)},
      {"0, below 0 and no number keep the window's own", {"-dravin-mac-window-width", "0", "-dravin-mac-window-height",
                                                          "wide"}, true, ownSize()},
      {"a release build ignores them", {"-dravin-mac-window-width", "900", "-dravin-mac-window-height", "640"}, false,
       ownSize()},
  };
  // Arguments and build kind are given when the scene is made, so a case cannot share the scene of
  // the one before.
  for (const Case& c : cases) {
    ShellScene shell(true, true, c.arguments, c.builtIn);
    shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
    Windows& app = shell.launch();
    app.openLibrary(std::nullopt, true, true);
    EXPECT_EQ(app.libraryWindow()->size(), c.expected) << c.name;
  }
  // Nor does a release build read them from the defaults file.
  ShellScene release(true, true, {}, false);
  release.services.defaults.set(DefaultsKeys::launchedBefore, true);
  // The same stored width gives 900 in the developer build tested above; here it has to be
  // ignored.
  release.services.defaults.setInteger(DefaultsKeys::windowWidthSwitch.name, 900);
  Windows& app = release.launch();
  app.openLibrary(std::nullopt, true, true);
  EXPECT_EQ(app.libraryWindow()->size(), ownSize());
}

TEST(MainWindow, ItsFrameIsKeptUnderItsName) {
  ShellScene shell;
  Windows& app = shell.launch();
  // A size other than the default one, and then a close: the frame has to be stored by the time
  // close() returns, without a further turn of the event loop.
  app.libraryWindow()->resize(1000, 650);
  app.libraryWindow()->close();
  EXPECT_TRUE(shell.services.defaults.stored(DefaultsKeys::libraryFrame));
}

// Readers.

TEST(Readers, AnOpenReadingIsRaisedNeverDuplicated) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto reading = shell.reading(QStringLiteral("Story"));
  app.openReader(reading, false);
  ShellWindow* window = app.readerWindow(reading->id);
  // The second call differs in its flag, yet it must find the window by the reading's id. The
  // count of models shows that nothing was built and thrown away on the side.
  app.openReader(reading, true);
  EXPECT_EQ(app.readerCount(), 1);
  EXPECT_EQ(app.readerWindow(reading->id), window);
  EXPECT_EQ(shell.models.size(), 1u);
}

TEST(Readers, ClosingOneEndsItsSectionAndSavesTheStore) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto reading = shell.reading(QStringLiteral("Story"));
  app.openReader(reading, false);
  app.readerWindow(reading->id)->close();
  // The closed reader is removed on a later turn, so the count is read after that.
  settle();
  EXPECT_EQ(app.readerCount(), 0);
  ASSERT_EQ(shell.models.size(), 1u);
  EXPECT_FALSE(shell.store->context().hasChanges()) << "saved";
  EXPECT_DOUBLE_EQ(reading->sectionProgress, 0.25);
  app.openReader(reading, false);
  // The scene's list keeps the models of closed readers as well, so its size counts how many were
  // ever made: one before the close and one after.
  EXPECT_EQ(shell.models.size(), 2u) << "a new window and model after a close";
}

TEST(Readers, MinimisingAndRestoringTellsTheReaderWhetherItIsSeen) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto reading = shell.reading(QStringLiteral("Story"));
  app.openReader(reading, false);
  ShellWindow* window = app.readerWindow(reading->id);
  window->showMinimized();
  settle();
  window->showNormal();
  settle();
  const QList<bool> seen = shell.models.front()->visibility;
  // The model records each report it gets, and the platform may repeat some, so the order is
  // checked and not an exact list. For true, false, true the first false is at 1, and the part
  // from there on contains a true.
  const qsizetype hidden = seen.indexOf(false);
  ASSERT_GE(hidden, 0) << "not seen while minimised";
  EXPECT_TRUE(seen.mid(hidden).contains(true)) << "seen again once restored";
  EXPECT_TRUE(seen.back());
}

TEST(Readers, QuittingEndsEachOpenSectionOnceAndSaves) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto one = shell.reading(QStringLiteral("One"));
  const auto two = shell.reading(QStringLiteral("Two"));
  app.openReader(one, false);
  app.openReader(two, false);
  // Queued before exec(), because quit() has no effect until the event loop runs; the loop then
  // starts and ends at once.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();  // emits aboutToQuit on the way out
  settle();
  ASSERT_EQ(shell.models.size(), 2u);
  EXPECT_EQ(shell.models[0]->sectionEnds, 1);
  EXPECT_EQ(shell.models[1]->sectionEnds, 1);
  EXPECT_FALSE(shell.store->context().hasChanges()) << "saved";
  EXPECT_EQ(app.readerCount(), 0);
  // A further call after the quit finds no open reader, so a section that has ended is not ended
  // again.
  app.closeReaders();
  EXPECT_EQ(shell.models[0]->sectionEnds, 1) << "nothing ends twice";
}

TEST(Readers, TheNextPartOpensInItsOwnWindowOnTheNextTurn) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto first = shell.reading(QStringLiteral("Part 1"));
  const auto second = shell.reading(QStringLiteral("Part 2"));
  app.openReader(first, false);
  // The reader's model asks for the next part from inside its own call. The window is opened on a
  // later turn, so the count stays at 1 until the event loop has run.
  app.readerModel(first->id)->openReading(second);
  EXPECT_EQ(app.readerCount(), 1) << "not within the reader's own call";
  settle();
  EXPECT_EQ(app.readerCount(), 2);
  EXPECT_NE(app.readerWindow(second->id), nullptr);
}

TEST(Readers, TheReadersOwnCloseActionClosesItsWindow) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto reading = shell.reading(QStringLiteral("Story"));
  app.openReader(reading, false);
  // The close is asked for through the model, as a reader does it, and must end the section once,
  // just like closing the window from outside.
  app.readerModel(reading->id)->closeWindow();
  settle();
  EXPECT_EQ(app.readerCount(), 0);
  EXPECT_EQ(shell.models.front()->sectionEnds, 1);
}

TEST(Readers, OnlyOneOpenReaderKeepsItsFrameUnderTheReadersName) {
  ShellScene shell;
  Windows& app = shell.launch();
  const auto one = shell.reading(QStringLiteral("One"));
  const auto two = shell.reading(QStringLiteral("Two"));
  // Opened while the first reader holds the shared frame name, so this one goes without it and
  // stores nothing when it closes.
  app.openReader(one, false);
  app.openReader(two, false);
  app.readerWindow(two->id)->close();
  EXPECT_FALSE(shell.services.defaults.stored(DefaultsKeys::readerFrame))
      << "the second reader does not hold the name";
  // The holder's size is changed before its close, so that the size found on the next reader can
  // be told from a default.
  app.readerWindow(one->id)->resize(700, 500);
  app.readerWindow(one->id)->close();
  settle();
  ASSERT_TRUE(shell.services.defaults.stored(DefaultsKeys::readerFrame));
  // No reader is open now, so this one takes the name over and with it the stored 700 by 500.
  app.openReader(two, false);
  EXPECT_EQ(app.readerWindow(two->id)->size(), QSize(700, 500)) << "the next reader comes back at that frame";
}

// What the windows left tell when one closes.

struct ClosingCase {
  // Names the case in the test list, so it has to be unique and without spaces.
  const char* name;
  int readers;        // readers open when the window closes
  bool closeLibrary;  // else one reader closes
  // When false, libraryMinimised is not looked at: a hidden window is not minimised as well.
  bool libraryOpen;   // the main window exists and is shown
  bool libraryMinimised;
  // The expected outcome: whether the signal comes once or not at all.
  bool noWindowLeft;
};

class ClosingTable : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingTable, TellsWhenNoWindowIsLeft) {
  const ClosingCase& c = GetParam();
  ShellScene shell(true);
  Windows& app = shell.launch();  // first launch: the main window is open
  // Keeps the readings in order, since the reader to be closed is later found by the id of the
  // first one.
  std::vector<store::Ref<StoredReading>> readings;
  for (int i = 0; i < c.readers; ++i) {
    readings.push_back(shell.reading(QStringLiteral("Reading %1").arg(i)));
    app.openReader(readings.back(), false);
  }
  // Hidden instead of closed, so that arranging the case does not run the close handling under
  // test.
  if (!c.libraryOpen) {
    app.libraryWindow()->hide();
  } else if (c.libraryMinimised) {
    app.libraryWindow()->showMinimized();
  }
  settle();
  // Watched only after the arrangement has settled, so that a signal caused by hiding or
  // minimising is not counted.
  QSignalSpy noWindowLeft(&app, &Windows::noWindowLeft);
  if (c.closeLibrary) {
    app.libraryWindow()->close();
  } else {
    app.readerWindow(readings.front()->id)->close();
  }
  // The signal waits for a later turn of the event loop. Counted during the close, the window on
  // its way out would still pass for an open one.
  EXPECT_EQ(noWindowLeft.count(), 0) << "the closing window is on screen until its close returns";
  settle();
  EXPECT_EQ(noWindowLeft.count(), c.noWindowLeft ? 1 : 0);
}

// The rows vary who closes and what remains. Two readers with the main window hidden leave one
// reader after the close, so no signal comes; one reader with the main window hidden leaves
// nothing, so it comes once.
INSTANTIATE_TEST_SUITE_P(
    Windows, ClosingTable,
    ::testing::Values(ClosingCase{"MainClosesWithNoReaderOpen", 0, true, true, false, true},
                      ClosingCase{"MainClosesWhileAReaderIsOpen", 1, true, true, false, false},
                      ClosingCase{"LastReaderClosesBehindAShownMainWindow", 1, false, true, false, false},
                      // A minimised window keeps its taskbar entry: the way back.
                      ClosingCase{"LastReaderClosesWithTheMainWindowMinimised", 1, false, true, true, false},
                      ClosingCase{"LastReaderClosesWithTheMainWindowClosed", 1, false, false, false, true},
                      ClosingCase{"AReaderClosesWhileAnotherStaysOpen", 2, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Closing, TheSettingsWindowCountsAsAWindowLeft) {
  ShellScene shell(true);
  Windows& app = shell.launch();
  // Opened before the main window closes, so that at no point in between is the application
  // without a window.
  app.showSettings();
  QSignalSpy noWindowLeft(&app, &Windows::noWindowLeft);
  app.libraryWindow()->close();
  settle();
  EXPECT_EQ(noWindowLeft.count(), 0) << "the settings window is still open";
  app.settingsWindow()->close();
  settle();
  // The total since the spy was set: the first close added nothing, this one adds the signal.
  EXPECT_EQ(noWindowLeft.count(), 1);
}

// The last window closing never ends the application: with a tray the
// tray item is the way back; without one (GNOME's default desktop) the
// double copy goes on, the desktop is told once, and a second start opens
// the window again.
TEST(Closing, TheLastWindowClosingLeavesTheApplicationRunning) {
  for (const bool tray : {false, true}) {
    SCOPED_TRACE(tray ? "with a tray" : "without a tray");
    ShellScene shell(tray);
    Windows& app = shell.launch();
    QSignalSpy noWindowLeft(&app, &Windows::noWindowLeft);
    // Tells whether the application set out to quit, which the closing of a last window would do
    // by Qt's default.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    app.libraryWindow()->close();
    settle();
    EXPECT_EQ(noWindowLeft.count(), 1);
    EXPECT_EQ(quitting.count(), 0);
    if (tray) {
      EXPECT_TRUE(shell.tray->item().systemIcon().isVisible()) << "the tray item is the way back";
      // With the tray item in sight the desktop is told nothing.
      EXPECT_TRUE(shell.desktopNotifier.shown.isEmpty());
      continue;
    }
    // Stops here when no message was shown, since the next lines read the first one. Each entry
    // pairs the title with the text.
    ASSERT_EQ(shell.desktopNotifier.shown.size(), 1);
    EXPECT_EQ(shell.desktopNotifier.shown.front().first, QStringLiteral("Dravin is still running"));
    EXPECT_TRUE(shell.desktopNotifier.shown.front().second.contains(QStringLiteral("applications menu")));
    EXPECT_TRUE(shell.desktopNotifier.shown.front().second.contains(QStringLiteral("Quit Dravin")));
    app.reopen();
    settle();
    ASSERT_TRUE(app.libraryWindow()->isVisible()) << "a second start opens the window again";
    // Closes the last window a second time in the same run: the message must not come again, and
    // the application must still go on.
    app.libraryWindow()->close();
    settle();
    EXPECT_EQ(quitting.count(), 0);
    EXPECT_EQ(shell.desktopNotifier.shown.size(), 1) << "said once a run";
  }
}

// Becoming active.

TEST(Activity, OnlyTheApplicationsOwnWindowsMakeItActive) {
  ShellScene shell;
  Windows& app = shell.launch();
  // Launch may already have asked for a sync and a refresh, so the counts below are taken relative
  // to these.
  const int syncs = shell.sync.requests;
  const int refreshes = shell.due.refreshes;
  // A frameless tool window with no parent, in the manner of a card, which must not count as the
  // application becoming active.
  QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  card.show();
  card.activateWindow();
  settle();
  app.libraryWindow()->activateWindow();
  settle();
  const int afterMain = app.activations();
  // At least one and not exactly one, because the platform may report the focus more than once;
  // the other counts are tied to this number.
  EXPECT_GE(afterMain, 1);
  EXPECT_EQ(shell.sync.requests, syncs + afterMain);
  // Each activation, and the launch's own once the window is up.
  EXPECT_EQ(shell.due.refreshes, refreshes + afterMain + 1);
  card.activateWindow();
  settle();
  EXPECT_EQ(app.activations(), afterMain) << "a card taking the focus is not an activation";
}

TEST(Activity, ACardTakingTheFocusFromAnotherApplicationIsNoActivation) {
  ShellScene shell(true);
  Windows& app = shell.launch();
  QWidget* library = app.libraryWindow();
  ASSERT_TRUE(library);
  library->show();
  library->activateWindow();
  // Focus arrives asynchronously, so this waits up to five seconds for it; without it the loss of
  // focus below would have nothing to take away.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == library->windowHandle(); }, 5000));
  // Another application takes the focus, as the platform reports it (the
  // offscreen platform has no other application).
  emit qGuiApp->focusWindowChanged(nullptr);
  settle();
  // Read after the focus is gone, so that the card starts from an application that counts as
  // inactive. That is the case where a focus change is most easily taken for an activation.
  const int before = app.activations();
  ASSERT_GE(before, 1) << "the window's own activation counted";
  QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  card.resize(200, 100);
  card.show();
  card.activateWindow();
  // Makes sure the card really holds the focus, or an unchanged count would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == card.windowHandle(); }, 5000));
  settle();
  EXPECT_EQ(app.activations(), before) << "the card took the focus: no sync, no refresh";
  library->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == library->windowHandle(); }, 5000));
  // Going from the card to the main window counts once: the card had not made the application
  // active, so the step is still to be taken.
  EXPECT_EQ(app.activations(), before + 1);
}

// The card.

TEST(CaptureToCard, ATypedLookupNeedingSignInOpensTheMainWindow) {
  ShellScene shell(true);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  // Switched on after the launch. Set earlier, it would make the start itself open the main
  // window, and the lookup would have nothing left to show.
  shell.services.defaults.set(DefaultsKeys::signInSwitch, true);
  app.router().lookUp(QStringLiteral("casa"));
  EXPECT_TRUE(shell.cards.shown.empty());
  ASSERT_NE(app.libraryWindow(), nullptr);
  EXPECT_TRUE(app.libraryWindow()->isVisible());
}

TEST(CaptureToCard, ATypedAddressOpensACardAsTyped) {
  ShellScene shell;
  Windows& app = shell.launch();
  // The spaces around the address are deliberate: they show whether the text is passed on as
  // typed.
  app.router().lookUp(QStringLiteral(" https://example.org/a "));
  ASSERT_EQ(shell.cards.shown.size(), 1u);
  const auto& shown = shell.cards.shown.front();
  EXPECT_EQ(shown.selection.text, QStringLiteral(" https://example.org/a ")) << "not trimmed, not tested for a link";
  EXPECT_EQ(shown.selection.source, Source::typed());
  // A typed lookup has no surrounding text and comes from no reading, so these all stay empty.
  EXPECT_FALSE(shown.selection.sentence);
  EXPECT_FALSE(shown.selection.paragraph);
  EXPECT_FALSE(shown.selection.readingID);
  EXPECT_FALSE(shown.asking);
  EXPECT_FALSE(shown.savedWord);
}

TEST(CaptureToCard, AskingAboutAWordWithoutCapturesNamesDravinWithNoContext) {
  ShellScene shell;
  Windows& app = shell.launch();
  // A word with no captures has no place it was met in, so the card's source has to be made up
  // from the application's own name.
  auto word = std::make_shared<Word>(QStringLiteral("casa"), QDateTime::currentDateTimeUtc());
  shell.store->context().insert(word);
  app.router().ask(word);
  ASSERT_EQ(shell.cards.shown.size(), 1u);
  const auto& shown = shell.cards.shown.front();
  EXPECT_EQ(shown.selection.text, QStringLiteral("casa"));
  EXPECT_EQ(shown.selection.source.app, QStringLiteral("Dravin"));
  EXPECT_FALSE(shown.selection.source.web);
  EXPECT_FALSE(shown.selection.sentence);
  EXPECT_FALSE(shown.selection.paragraph);
  EXPECT_TRUE(shown.asking);
  // Unlike a typed lookup, asking passes the saved word along with its text.
  EXPECT_TRUE(shown.savedWord);
}

TEST(CaptureToCard, AskingDoesNotWaitForSignIn) {
  ShellScene shell;
  Windows& app = shell.launch();
  // The same switch that sends a typed lookup to the main window; asking must show its card all
  // the same.
  shell.services.defaults.set(DefaultsKeys::signInSwitch, true);
  auto word = std::make_shared<Word>(QStringLiteral("casa"), QDateTime::currentDateTimeUtc());
  shell.store->context().insert(word);
  app.router().ask(word);
  EXPECT_EQ(shell.cards.shown.size(), 1u);
}

TEST(CaptureToCard, TheCardsRequestsReachTheWindows) {
  ShellScene shell(true);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  ASSERT_EQ(app.libraryWindow(), nullptr) << "a tray-only start";
  auto word = std::make_shared<Word>(QStringLiteral("casa"), QDateTime::currentDateTimeUtc());
  shell.store->context().insert(word);
  // Emitted by hand in the card's place. Nothing but this connection can create the main window
  // here, since the start left it out.
  emit shell.cards.libraryRequested(Saved::word(word));
  ASSERT_NE(app.libraryWindow(), nullptr);
  EXPECT_TRUE(app.libraryWindow()->isVisible());
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Saved));
  EXPECT_EQ(app.router().selected(), RouterSelection::saved(Saved::word(word).key()));
  // A link from a card ends where readPage ends: on the readings page, with a request for a new
  // reading.
  emit shell.cards.pageReadRequested(QUrl(QStringLiteral("https://example.org/page")));
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Readings));
  EXPECT_EQ(app.router().newReading(), NewReadingRequest::forLink(QStringLiteral("https://example.org/page"), true));
}

TEST(CaptureToCard, TheRoutersOtherActionsForward) {
  ShellScene shell(true);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  const auto reading = shell.reading(QStringLiteral("Story"));
  // Goes through the router and not through Windows, so what is tested is the forwarding; a reader
  // opens here although the start showed no main window.
  app.router().openReader(reading);
  EXPECT_EQ(app.readerCount(), 1);
  app.router().open(std::nullopt, true);
  EXPECT_TRUE(app.libraryWindow()->isVisible());
  app.router().readLink(QUrl(QStringLiteral("https://example.org/x")));
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Readings));
}

// The tray panel's places, each to its own page of the main window.
TEST(Routes, EveryPlaceOfThePanelShowsItsOwnPage) {
  ShellScene shell(true);
  Windows& app = shell.launch();
  ShellRoutes routes(app, shell.cards);
  using Page = LibrarySection::Page;
  using Selected = LibraryPlace::Selected;
  // A place as the panel names it, with the section and selection the router must hold afterwards;
  // an empty selection means nothing is selected.
  struct Case {
    LibraryPlace place;
    LibrarySection section;
    std::optional<RouterSelection> selected;
  };
  // The source row checks that the application's name is carried into the section and the
  // looked-up word into the selection. The other sections are fixed pages.
  const std::vector<Case> cases = {
      {{LibraryPage::Readings, {}, Selected::Nothing, {}}, LibrarySection::of(Page::Readings), std::nullopt},
      {{LibraryPage::Source, QStringLiteral("Okular"), Selected::Lookup, QStringLiteral("haus")},
       LibrarySection::place(QStringLiteral("Okular")), RouterSelection::lookup(QStringLiteral("haus"))},
      {{LibraryPage::Home, {}, Selected::Nothing, {}}, LibrarySection::of(Page::Home), std::nullopt},
      {{LibraryPage::Profile, {}, Selected::Nothing, {}}, LibrarySection::of(Page::Profile), std::nullopt},
      {{LibraryPage::Review, {}, Selected::Nothing, {}}, LibrarySection::of(Page::Review), std::nullopt},
      {{LibraryPage::Saved, {}, Selected::Saved, QStringLiteral("w:apple")}, LibrarySection::of(Page::Saved),
       RouterSelection::saved(QStringLiteral("w:apple"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.place.section));
    // Cleared before each place, so that a selection found afterwards was set by select().
    // Otherwise the lookup of the Okular row could still be there when Home is checked.
    app.router().setSelected(std::nullopt);
    routes.select(c.place);
    EXPECT_EQ(app.router().section(), c.section);
    EXPECT_EQ(app.router().selected(), c.selected);
  }
}

// Commands.

TEST(Commands, CheckForUpdatesReachesTheOneUpdaterFromEveryPlace) {
  ShellScene shell;
  Windows& app = shell.launch();
  app.showSettings();
  // Found by object name, so renaming the button in the settings window breaks this test even when
  // its label stays.
  auto* button = app.settingsWindow()->findChild<QAbstractButton*>(QStringLiteral("checkForUpdates"));
  ASSERT_NE(button, nullptr);
  button->click();
  const auto actions = app.libraryWindow()->findChildren<QAction*>();
  for (QAction* action : actions) {
    if (action->text() == QStringLiteral("Check for Updates…")) action->trigger();
  }
  // One check from the settings button and one from the menu. A second menu entry with the same
  // label would raise the count to three.
  EXPECT_EQ(shell.updater.checks, 2);
}

TEST(Commands, AboutDravinInTheHelpMenuShowsTheVersionBuildAndLicenceOnce) {
  ShellScene shell;
  Windows& app = shell.launch();
  QAction* about = nullptr;
  for (QAction* action : app.libraryWindow()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("About Dravin")) about = action;
  }
  ASSERT_NE(about, nullptr);
  about->trigger();
  // The dialog's pointer is kept, because showing it again must bring back this one and not build
  // another.
  AboutDialog* dialog = app.aboutDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  const QString version = dialog->findChild<QLabel*>(QStringLiteral("version"))->text();
  EXPECT_TRUE(version.contains(AppConfig::version())) << version.toStdString();
  // The build number is looked for in brackets, as in 1.0 (1), so a version that merely contains
  // the same digits does not match.
  EXPECT_TRUE(version.contains(QStringLiteral("(%1)").arg(AppConfig::build()))) << version.toStdString();
  EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("licence"))->text(), AboutDialog::licenceText());
  about->trigger();
  EXPECT_EQ(app.aboutDialog(), dialog);
  // Escape hides the dialog without deleting it, so it can still be asked whether it is visible.
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
}

TEST(AboutDialog, ShowsThePrivacyLinkOnlyForAnHttpsPage) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/privacy", true}, {"", false}, {"http://example.org/privacy", false},
      {"javascript:alert(1)", false},         {"https:///nohost", false},
  };
  for (const auto& [page, shown] : cases) {
    // Set before the dialog is built, and a fresh dialog is made for each page, so that none shows
    // a link decided for an earlier one.
    qputenv("DravinPrivacyURL", page);
    AboutDialog dialog(QStringLiteral("1.0 (1)"));
    // The label is looked up by name, so without a link it must be missing altogether and not
    // merely hidden.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("privacy")) != nullptr, shown) << page;
  }
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // run later.
  qunsetenv("DravinPrivacyURL");
}

TEST(Commands, NewReadingIsCtrlNAndPostsTheNotice) {
  ShellScene shell;
  Windows& app = shell.launch();
  // Listens from after the launch, so the one notice counted below can come from the menu action
  // alone.
  QSignalSpy posted(&shell.notifications, &Notifications::posted);
  QAction* newReading = nullptr;
  for (QAction* action : app.libraryWindow()->findChildren<QAction*>()) {
    if (action->text() == QStringLiteral("New Reading…")) newReading = action;
  }
  ASSERT_NE(newReading, nullptr);
  EXPECT_EQ(newReading->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  newReading->trigger();
  ASSERT_EQ(posted.count(), 1);
  // The signal's first argument is the notice's name, which listeners match as text, so it must
  // stay exactly this.
  EXPECT_EQ(posted.front().front().toString(), QStringLiteral("dravin.newReading"));
}

}  // namespace
}  // namespace dravin
