/*
 * Drives the running application as a desktop user would, with a tray host of its own and
 * synthetic pointer and keyboard input, and checks the windows that appear and the rows written to
 * the notebook. The fixture prepares the home, the API double and the tray host; each test then
 * sets the accessibility bus before it starts a process, because that setting changes what Dravin
 * shows first. Windows are told apart by title alone, so one left over from an earlier step would
 * be mistaken for a new one.
 */
#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <functional>

#include "app/traypanel/TrayPopup.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredReading.h"
#include "platform/defaults/Defaults.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"
#include "support/PrintTo.h"
#include "support/Services.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::StatusNotifierWatcher;
using test::waitUntil;

// Anchored at both ends, because the titles share a beginning: a bare "Dravin" would match the
// panel and the card as well as the main window.
const QString kPanel = QStringLiteral("^Dravin panel$");
const QString kCard = QStringLiteral("^Dravin card$");
const QString kMainWindow = QStringLiteral("^Dravin$");

QByteArray xdotool(const QStringList& arguments) { return test::runTool(QStringLiteral("xdotool"), arguments); }

void movePointer(QPoint at) { xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}); }

// The first mapped window whose title matches, 0 when there is none.
quint64 shown(const QString& title) { return test::visibleWindows(title).value(0); }

// A learner of English with Spanish meanings who has run Dravin before.
void writeLearner(const test::TempDir& home) {
  // The path lies under the temporary home that is also handed to the process, so this must run
  // before the start for the choices to count.
  Defaults chosen(home.path(QStringLiteral("config/Dravin/defaults.json")));
  chosen.setText(QStringLiteral("dravin.captureLanguage"), QStringLiteral("en-US"));
  chosen.setText(QStringLiteral("dravin.definitionLanguage"), QStringLiteral("es"));
  chosen.setBoolean(QStringLiteral("dravin.mac.launchedBefore"), true);
}

// A notebook holding one reading of two short sections.
void writeReading(const QString& notebook, const QString& title) {
  // The application has not run in this home yet, so the notebook's directory has to be made
  // first.
  QDir().mkpath(QFileInfo(notebook).path());
  test::Services services;
  QString error;
  const auto store = services.openStore(notebook, &error);
  // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test carries
  // on.
  ASSERT_TRUE(store) << error.toStdString();
  auto reading = store->context().create<StoredReading>();
  reading.edit()->title = title;
  // The first section has no heading and the second is headed "Pears". Both are stored in one edit
  // of the reading.
  reading.edit()->sections = {StoredSection{std::nullopt, 2, {QStringLiteral("Apples ripen in the autumn.")}},
                       StoredSection{QStringLiteral("Pears"), 2, {QStringLiteral("Pears follow them.")}}};
  ASSERT_TRUE(store->context().save());
}

// That learner on a desktop with a tray (our own host on the test's bus).
class TrayPanelDesktopTest : public ::testing::Test {
 protected:
  // The accessibility bus is left alone here, since the tests need it in different states before
  // they start the application.
  void SetUp() override {
    ASSERT_TRUE(host.isRegistered());
    writeLearner(home);
    app.setApiServer(api.url());
  }

  // The process is stopped first, so it does not see the accessibility bus go off while it is
  // still running.
  void TearDown() override {
    app.stop();
    test::setAccessibilityBus(false);
  }

  // Starts the application and waits for its tray item.
  QString startInTheTray(const QStringList& arguments = {}) {
    app.start(arguments);
    // An empty string means that no item was registered in time; callers have to check for it
    // before they click.
    if (!waitUntil([&] { return !host.registeredItems().isEmpty(); })) return {};
    return host.registeredItems().first();
  }

  // Clicks the tray item at `at`, as the host does, and waits for the panel.
  quint64 clickTrayItem(const QString& item, QPoint at) {
    // The pointer has to be in place before the activation, because the panel opens at the
    // pointer. The result is 0 both when the activation fails and when no panel appears in time.
    movePointer(at);
    if (!StatusNotifierWatcher::activate(item, at)) return 0;
    quint64 panel = 0;
    waitUntil([&] { return (panel = shown(kPanel)) != 0; });
    return panel;
  }

  // The order of these members matters. They are built from top to bottom, so the tray host and
  // the home exist before the process object that is given the home, and they are destroyed in
  // reverse, so the home outlives the process object.
  StatusNotifierWatcher host;
  test::TempDir home;
  test::ApiServer api;
  test::DravinProcess app{home, QStringLiteral(DRAVIN_EXECUTABLE)};
};

// A tray host that gives no icon geometry: the panel opens under the pointer.
const QPoint kClick(640, 30);

TEST_F(TrayPanelDesktopTest, AClickOnTheTrayItemOpensThePanelAndAWordTypedInItShowsItsCard) {
  ASSERT_TRUE(test::setAccessibilityBus(true));
  const QString item = startInTheTray();
  ASSERT_FALSE(item.isEmpty()) << "no tray item registered";
  const quint64 panel = clickTrayItem(item, kClick);
  ASSERT_NE(panel, 0u) << "no panel opened";
  const QRect opened = test::windowGeometry(panel);
  // The panel starts one pixel below the pointer plus the gap, so a click at y 30 puts its top at
  // 31 + kGap.
  EXPECT_EQ(opened.top(), kClick.y() + 1 + TrayPopup::kGap) << "just under the pointer";
  EXPECT_EQ(opened.width(), 380);
  // An even width has no middle pixel. A panel of 380 spanning x 450 to 829 has its centre rounded
  // down to 639, one off the pointer's 640, so a difference of 1 is allowed.
  EXPECT_LE(std::abs(opened.center().x() - kClick.x()), 1) << "centred on the pointer";
  EXPECT_EQ(shown(kMainWindow), 0u) << "the panel alone";

  // The lookup field has the keyboard: type a word and press Return.
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("apple")});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  // The panel is gone before the key is let go of.
  xdotool({QStringLiteral("keyup"), QStringLiteral("Return")});
  EXPECT_TRUE(waitUntil([] { return shown(kPanel) == 0; })) << "the panel closed first";
  quint64 card = 0;
  ASSERT_TRUE(waitUntil([&] { return (card = shown(kCard)) != 0; })) << "no card appeared";
  // The card's window says nothing of which word it shows, so the word is read from the lookup
  // stored in the notebook.
  EXPECT_TRUE(waitUntil([&] {
    return test::queryNotebook(app.notebookPath(), QStringLiteral("SELECT text FROM Lookup")) == "apple";
  })) << "the card is the word's: its lookup is counted";

  // The card has to be closed before the tray item is clicked again, so that the second panel
  // opens from the same state as the first.
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  ASSERT_TRUE(waitUntil([] { return shown(kCard) == 0; })) << "Escape closed the card";

  // Opened again at the same place, the panel lists the day's lookup: it is
  // taller, and grew at the bottom.
  const quint64 again = clickTrayItem(item, kClick);
  ASSERT_NE(again, 0u);
  const QRect grown = test::windowGeometry(again);
  // An equal top with a greater height means that the added row pushed the bottom edge down and
  // did not move the panel up.
  EXPECT_EQ(grown.top(), opened.top());
  EXPECT_EQ(grown.width(), opened.width());
  EXPECT_GT(grown.height(), opened.height()) << "the day's lookup is listed";
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(waitUntil([] { return shown(kPanel) == 0; })) << "Escape closes the panel";
}

// The accessibility bus is switched while the panel is open, so the same window has to be measured
// before and after. The test keeps its id and does not search for it again until the end.
TEST_F(TrayPanelDesktopTest, WhileItIsOpenThePanelFollowsItsContentWithItsTopEdgeKept) {
  // Without accessibility the panel asks for it first; the row goes once
  // the desktop's accessibility is switched on.
  ASSERT_TRUE(test::setAccessibilityBus(false));
  const QString item = startInTheTray();
  ASSERT_FALSE(item.isEmpty()) << "no tray item registered";
  ASSERT_TRUE(waitUntil([] { return shown(kMainWindow) != 0; })) << "the accessibility bus off: the main window opens";
  const quint64 panel = clickTrayItem(item, kClick);
  ASSERT_NE(panel, 0u) << "no panel opened";
  const QRect asking = test::windowGeometry(panel);
  ASSERT_TRUE(test::setAccessibilityBus(true));
  // A window that is gone has an empty geometry, which would also count as less high. The
  // unchanged corner and width, and the search for the same id below, show that the panel shrank
  // and did not close.
  ASSERT_TRUE(waitUntil([&] { return test::windowGeometry(panel).height() < asking.height(); }))
      << "the panel fits its content without the start row";
  const QRect fitted = test::windowGeometry(panel);
  EXPECT_EQ(fitted.topLeft(), asking.topLeft()) << "the top edge stays";
  EXPECT_EQ(fitted.width(), asking.width());
  EXPECT_EQ(shown(kPanel), panel) << "still open";
}

// The developer launch switches on the command line of this (developer)
// build, each in a home of its own.
TEST_F(TrayPanelDesktopTest, TheDeveloperSwitchesOnTheCommandLineBringTheApplicationUpInTheirState) {
  // One launch and what must come of it. The check runs after the start and before the stop, and a
  // failed ASSERT inside it leaves only the check, so the loop still stops the process and goes on
  // to the next case.
  struct Case {
    const char* name;
    QStringList arguments;
    std::function<void(test::DravinProcess&)> check;
    bool withReading = false;  // the notebook holds the reading "Fruit of the season"
  };
  const Case cases[] = {
      {"the panel in a plain window",
       {"-dravin-mac-show", "panel"},
       [](test::DravinProcess&) {
         // The title is a regular expression, so its parentheses are escaped. This plain window
         // does not match kPanel, which ends right after "panel".
         quint64 window = 0;
         ASSERT_TRUE(waitUntil([&] { return (window = shown(QStringLiteral("^Dravin panel \\(debug\\)$"))) != 0; }));
         EXPECT_EQ(test::windowGeometry(window).width(), 380);
         EXPECT_EQ(shown(kMainWindow), 0u);
       }},
      {"the settings in a plain window",
       {"-dravin-mac-show", "settings"},
       [](test::DravinProcess&) {
         quint64 window = 0;
         ASSERT_TRUE(
             waitUntil([&] { return (window = shown(QStringLiteral("^Dravin settings \\(debug\\)$"))) != 0; }));
         EXPECT_EQ(test::windowGeometry(window).width(), 720);
       }},
      {"the page before the fake capture",
       {"-dravin-mac-show", "home", "-dravin-mac-lookup", "house", "-dravin-mac-save", "YES"},
       [](test::DravinProcess& dravin) {
         // The lookup and save switches are those of the case "a fake capture saved" below, which
         // does end with the word in the notebook. Here the page asked for comes first and the
         // Word table stays empty.
         ASSERT_TRUE(waitUntil([] { return shown(kMainWindow) != 0; }));
         // The hooks ran before the window was drawn: a save would be in the file.
         EXPECT_EQ(test::queryNotebook(dravin.notebookPath(), QStringLiteral("SELECT count(*) FROM Word")), "0");
       }},
      {"a page of the main window, sized",
       {"-dravin-mac-show", "saved", "-dravin-mac-window-width", "900", "-dravin-mac-window-height", "640"},
       [](test::DravinProcess&) {
         quint64 window = 0;
         ASSERT_TRUE(waitUntil([&] { return (window = shown(kMainWindow)) != 0; }));
         // The window may be mapped before it has its final size, so the size is polled and not
         // read once.
         EXPECT_TRUE(waitUntil([&] { return test::windowGeometry(window).size() == QSize(900, 640); }))
             << "sized by the switches";
       }},
      {"a fake capture saved",
       {"-dravin-mac-lookup", "house", "-dravin-mac-save", "YES"},
       [](test::DravinProcess& dravin) {
         EXPECT_TRUE(waitUntil([&] {
           return test::queryNotebook(dravin.notebookPath(), QStringLiteral("SELECT lemma FROM Word")) == "house";
         }));
         EXPECT_TRUE(waitUntil([] { return shown(kMainWindow) != 0; })) << "the main window shows the word";
       }},
      {"a fake capture's card",
       {"-dravin-mac-lookup", "apple", "-dravin-mac-url", "https://example.com/fruit"},
       [](test::DravinProcess& dravin) {
         EXPECT_TRUE(waitUntil([] { return shown(kCard) != 0; }));
         EXPECT_TRUE(waitUntil([&] {
           return test::queryNotebook(dravin.notebookPath(), QStringLiteral("SELECT text FROM Lookup")) == "apple";
         }));
       }},
      {"a reading opened behind",
       {"-dravin-mac-open", "fruit"},
       [](test::DravinProcess&) {
         // A reader window has the same title as the main window, so its size of 1180 by 780 is
         // what tells the two apart. The switch finds the reading by "fruit", a part of its title
         // in another case.
         quint64 window = 0;
         ASSERT_TRUE(waitUntil([&] { return (window = shown(kMainWindow)) != 0; }));
         EXPECT_EQ(test::windowGeometry(window).size(), QSize(1180, 780)) << "a reader window";
       },
       true},
      {"the probe of an application that is not running",
       {"-dravin-mac-ax-probe", "org.example.Missing"},
       [](test::DravinProcess& dravin) {
         QProcess& process = dravin.process();
         // The probe ends by itself, perhaps before this line is reached, and waitForFinished is
         // false for a process that has already ended, so the state is tested first.
         ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(30000));
         EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
         EXPECT_EQ(process.exitCode(), 1);
         // The comparison takes in the whole of standard output, so any further line printed there
         // would fail the case.
         EXPECT_EQ(process.readAllStandardOutput(), "probe: org.example.Missing not running\n");
       }},
  };
  // With the bus off the main window opens at the start, which would spoil the cases that expect
  // the panel alone.
  ASSERT_TRUE(test::setAccessibilityBus(true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's own process and home stay unused in this test; only its tray host and API
    // double serve the cases. A fresh home for each case keeps a word saved by one from turning up
    // in the next.
    test::TempDir caseHome;
    writeLearner(caseHome);
    test::DravinProcess dravin(caseHome, QStringLiteral(DRAVIN_EXECUTABLE));
    // The reading is written before the start, so it is in the notebook when the switch looks for
    // it.
    if (c.withReading) writeReading(dravin.notebookPath(), QStringLiteral("Fruit of the season"));
    dravin.setApiServer(api.url());
    dravin.start(c.arguments);
    c.check(dravin);
    dravin.stop();
    // This pattern has no end anchor, so it covers the main window, the panel, the card and the
    // debug windows. The next case may not begin while one of them is still mapped, or it could
    // find that one and take it for its own.
    EXPECT_TRUE(waitUntil([] { return test::visibleWindows(QStringLiteral("^Dravin")).isEmpty(); }));
  }
}

// The target is a real window of another process, named to the probe by its process id and its
// title. The close switch adds a last step after the reports.
TEST_F(TrayPanelDesktopTest, TheProbeReportsSixTimesOnARunningApplicationThenClosesItsWindow) {
  ASSERT_TRUE(test::setAccessibilityBus(true));
  const auto target = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Fruit notes"),
                                               QStringLiteral("--text"), QStringLiteral("An apple a day."),
                                               QStringLiteral("--name"), QStringLiteral("FruitNotes")});
  ASSERT_TRUE(target && target->waitReady());
  app.start({QStringLiteral("-dravin-mac-ax-probe"), QString::number(target->pid()), QStringLiteral("-dravin-mac-ax-title"),
             QStringLiteral("Fruit notes"), QStringLiteral("-dravin-mac-ax-close"), QStringLiteral("YES")});
  QProcess& process = app.process();
  ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Six reports and the closing line make seven. The output ends with a newline, and
  // SkipEmptyParts drops the empty piece that this leaves after the split.
  ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
  // The index counts from 0 and the reports from 1, so lines[0] must begin with "probe 1: " and
  // lines[5] with "probe 6: ".
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("probe %1: ").arg(i + 1))) << lines[i].toStdString();
  }
  EXPECT_EQ(lines[6], QStringLiteral("closed: true"));
  // The printed "closed: true" is only the probe's own word. The empty geometry confirms from the
  // display that the target's window is gone.
  EXPECT_TRUE(waitUntil([&] { return test::windowGeometry(target->window()).isEmpty(); })) << "the window closed";
}

}  // namespace
}  // namespace dravin
