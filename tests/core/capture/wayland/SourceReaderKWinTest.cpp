/*
 * Checks on a headless KWin that a selection and its source are read from native Wayland windows,
 * and that the clipboard survives being watched, restored and served. The fixture builds one
 * DataControl, shared by the monitor that sees copies and the clipboard that holds them. The
 * monitor feeds KeyTrigger, which appends to the list of fires; a test passes a fire's details to
 * SourceReader, or calls the reader directly. Windows must be in front with a focused element
 * before they are read, and the fixture's parts are taken down in reverse order of their making.
 */
#include "core/capture/SourceReader.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/wayland/DataControlClipboard.h"
#include "platform/keymonitor/wayland/CopyOfferMonitor.h"
#include "platform/wayland/DataControl.h"
#include "support/DesktopTarget.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/WaylandSession.h"

namespace dravin {
namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
// The sentence has a neighbour on both sides, so a reader that misses either of its ends returns
// too much and fails the comparison.
const QString kParagraph = QStringLiteral("Reading builds vocabulary. ") + kSentence + QStringLiteral(" Then it rests.");
const QString kText = QStringLiteral("A first line.\n") + kParagraph + QStringLiteral("\nA last line.");

// The capture road of KDE Plasma's Wayland session: copies seen as the
// clipboard's offers through data-control, the selection and its source
// through AT-SPI alone.
class SourceReaderKWinTest : public ::testing::Test {
 protected:
  // A skip or a fatal failure here keeps the test body from running, but TearDown still runs, with
  // whatever pointers are null by then. The compositor comes first, as the objects below are its
  // clients.
  void SetUp() override {
    QString why;
    kwin = test::KWinSession::start(&why);
    if (!kwin) GTEST_SKIP() << "no headless KWin on this machine: " << why.toStdString();
    ASSERT_TRUE(test::setAccessibilityBus(true));
    dataControl = std::make_unique<DataControl>();
    monitor = std::make_unique<CopyOfferMonitor>(*dataControl);
    clipboard = std::make_unique<DataControlClipboard>(*dataControl);
    reader = std::make_unique<SourceReader>(accessibility, *clipboard);
    trigger = std::make_unique<KeyTrigger>(*monitor, accessibility, *clipboard, state,
                                           [this](const KeyTrigger::Fire& f) { fires.push_back(f); });
    trigger->start({});
    ASSERT_TRUE(trigger->isInstalled()) << "KWin offers data-control to ordinary clients";
  }
  // Users go before what they hold by reference, and the compositor goes last. The explicit reset
  // of the trigger matters: fires is declared after it, so plain member destruction would end the
  // list while the trigger's callback could still append to it.
  void TearDown() override {
    trigger.reset();
    reader.reset();
    clipboard.reset();
    monitor.reset();
    dataControl.reset();
    kwin.reset();
  }
  // Passes at count or more, so a test that wants exactly one fire has to compare the size
  // afterwards as well.
  bool firesReach(size_t count) {
    return test::waitUntil([&] { return fires.size() >= count; });
  }
  // Waits until the target's window is the active frame and shows its focus.
  bool inFront(const test::DesktopTarget& target) {
    return test::waitUntil([&] {
      const auto app = accessibility.frontmost();
      // The process id alone is not enough: the window can be in front before its tree shows a
      // focused element.
      return app && app->pid == target.pid() && accessibility.focusedElement(*app) != nullptr;
    });
  }

  std::unique_ptr<test::KWinSession> kwin;
  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus, AtspiAccessibility::Windows::Wayland};
  std::unique_ptr<DataControl> dataControl;
  std::unique_ptr<CopyOfferMonitor> monitor;
  std::unique_ptr<DataControlClipboard> clipboard;
  std::unique_ptr<SourceReader> reader;
  // Unlike a one-press shortcut, the standard one is met here by copying twice.
  KeyTriggerState state{true, Shortcut::standard()};
  std::unique_ptr<KeyTrigger> trigger;
  std::vector<KeyTrigger::Fire> fires;
};

struct Target {
  const char* name;
  std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&, const QProcessEnvironment&)> start;
};
const Target kQt{"Qt", [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::qtWayland(a, e); }};
const Target kGtk{"GTK",
                  [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::gtkWayland(a, e); }};

// The name given here, "WaylandQt" or "WaylandGTK", is the one expected later as the selection's
// source application, so the two places must change together.
QStringList arguments(const Target& t, const QString& title) {
  QStringList out{QStringLiteral("--title"), title, QStringLiteral("--text"), kText, QStringLiteral("--select"),
                  QStringLiteral("brown"), QStringLiteral("--name"), QStringLiteral("Wayland%1").arg(QLatin1String(t.name))};
  // GTK 3 cannot take the primary selection without an input event; the
  // refusal would clear the view's selection.
  if (QByteArrayView(t.name) == "GTK") out << QStringLiteral("--no-primary");
  return out;
}

// Expects a target started with arguments() and the same title. The ASSERT leaves only this
// helper, not the calling test, which goes on with its own checks after a failure.
void expectTheSelectionAndItsSource(const std::optional<Selection>& selection, const Target& t, const QString& title) {
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, QStringLiteral("brown"));
  EXPECT_EQ(selection->source.app, QStringLiteral("Wayland%1").arg(QLatin1String(t.name)));
  // Only the beginning is compared, so a window may add to its title. A missing title counts as
  // empty and fails.
  EXPECT_TRUE(selection->source.windowTitle.value_or(QString()).startsWith(title))
      << selection->source.windowTitle.value_or(QStringLiteral("(none)")).toStdString();
  EXPECT_TRUE(selection->source.desktopID.has_value());
  EXPECT_EQ(selection->sentence, kSentence);
  EXPECT_EQ(selection->paragraph, kParagraph);
}

TEST_F(SourceReaderKWinTest, ADoubleCopyReadsTheWordWithItsApplicationTitleSentenceAndParagraph) {
  for (const Target* t : {&kQt, &kGtk}) {
    SCOPED_TRACE(t->name);
    // Both targets share the fixture, so the Qt window's fire must not be taken for the GTK
    // window's.
    fires.clear();
    const QString title = QStringLiteral("Chapter two of the %1 book").arg(QLatin1String(t->name));
    auto target = t->start(arguments(*t, title), kwin->clientEnvironment());
    ASSERT_TRUE(target && target->waitStarted());
    ASSERT_TRUE(inFront(*target));

    // The application's own Ctrl+C, twice: two offers of one client.
    ASSERT_TRUE(target->command("copy", "copied"));
    ASSERT_TRUE(target->command("copy", "copied"));
    ASSERT_TRUE(firesReach(1));
    EXPECT_TRUE(fires[0].copied);
    // A fire that came from copying passes false, which denies the reader a copy of its own: the
    // learner's copy is already there.
    const auto selection = test::waitFor(reader->read(!fires[0].copied, std::nullopt, fires[0].pairStart));
    expectTheSelectionAndItsSource(selection, *t, title);

    // Nothing was taken from the application: its copy is on the clipboard.
    EXPECT_EQ(clipboard->text(ClipboardMode::Clipboard), QStringLiteral("brown"));
    // Two copies make one fire. This is checked after the read, so a late second fire has had time
    // to show up.
    EXPECT_EQ(fires.size(), 1u);
  }
}

TEST_F(SourceReaderKWinTest, NativeWaylandWindowsAreReadThroughTheAccessibilityBusAlone) {
  for (const Target* t : {&kQt, &kGtk}) {
    SCOPED_TRACE(t->name);
    const QString title = QStringLiteral("Chapter three of the %1 book").arg(QLatin1String(t->name));
    auto target = t->start(arguments(*t, title), kwin->clientEnvironment());
    ASSERT_TRUE(target && target->waitStarted());
    ASSERT_TRUE(inFront(*target));
    // Counted once the window is in front, so that nothing its start does to the clipboard is
    // blamed on the read.
    const quint64 changes = clipboard->changeCount();
    // As after a one-press shortcut: a copy of our own would be allowed,
    // and none is needed.
    expectTheSelectionAndItsSource(test::waitFor(reader->read(true)), *t, title);
    EXPECT_EQ(clipboard->changeCount(), changes) << "the clipboard is not touched";
  }
}

// KDE's save dialog (a Qt 5 program): Qt 5 reports the focus on the
// file name's editable combo box, which has no text; its field has.
TEST_F(SourceReaderKWinTest, KdesSaveDialogsFileNameIsReadFromItsComboBoxsField) {
  const QString program = QStringLiteral("/usr/bin/kdialog");
  if (!QFile::exists(program)) GTEST_SKIP() << "kdialog is not installed";
  test::TempDir dir;
  QProcessEnvironment env = kwin->clientEnvironment();
  // Qt 5 otherwise puts its tree on the accessibility bus only when it finds assistive technology
  // switched on.
  env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  auto dialog = test::DesktopTarget::application(
      program, {QStringLiteral("--getsavefilename"), dir.path(QStringLiteral("Reading notes.txt"))}, env);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(inFront(*dialog));
  // Read as right after a start, when no focus event told where the focus is.
  AtspiAccessibility fresh{bus, AtspiAccessibility::Windows::Wayland};
  ASSERT_TRUE(fresh.start());
  SourceReader freshReader{fresh, *clipboard};
  const auto selection = test::waitFor(freshReader.read(true));
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, QStringLiteral("Reading notes.txt")) << "the field's selection";
  EXPECT_EQ(selection->source.app, QStringLiteral("kdialog"));
}

TEST_F(SourceReaderKWinTest, AClipboardPutBackIsServedByteForByteAndIsNoCopy) {
  // The length is given because the data holds a zero byte: 4 bytes and the 7 of " binary" make
  // 11. Without it the array would end after the first two.
  const QByteArray sample("\x01\x02\x00\xff binary", 11);
  const quint64 changes = clipboard->changeCount();
  clipboard->restore(ClipboardSnapshot{{{QStringLiteral("text/plain"), QByteArray("the learner's own clipboard")},
                                        {QStringLiteral("application/x-dravin-sample"), sample}}});
  // Another client reads it from the compositor, which asks us for it.
  QProcess paste;
  paste.setProcessEnvironment(kwin->clientEnvironment());
  paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"),
                                           QStringLiteral("application/x-dravin-sample")});
  ASSERT_TRUE(paste.waitForStarted(10000)) << "wl-clipboard is installed by scripts/setup";
  // The state is polled while events are handled, since this process has to supply the bytes
  // wl-paste is waiting for; a blocking wait could leave both waiting.
  ASSERT_TRUE(test::waitUntil([&] { return paste.state() == QProcess::NotRunning; }));
  EXPECT_EQ(paste.readAllStandardOutput(), sample);
  EXPECT_EQ(clipboard->changeCount(), changes) << "our own clipboard is no copy of the learner";
  EXPECT_TRUE(fires.empty());
}

TEST_F(SourceReaderKWinTest, AReaderThatLeavesEarlyEndsNothingAndTheClipboardIsStillServed) {
  // Far more than a pipe holds: the reader is gone long before all of it is written.
  const QByteArray large(8 << 20, 'x');
  // The large format is 8 << 20 = 8,388,608 bytes, against the 65,536 a Linux pipe holds by
  // default. The small text beside it is what the second reader asks for.
  clipboard->restore(ClipboardSnapshot{{{QStringLiteral("text/plain"), QByteArray("the learner's own clipboard")},
                                        {QStringLiteral("application/x-dravin-large"), large}}});
  QProcess leaving;
  leaving.setProcessEnvironment(kwin->clientEnvironment());
  // head exits after one byte, which breaks the transfer off early. Writing to a pipe nobody reads
  // raises SIGPIPE, which by default ends the writing process, and here that would be the test
  // itself.
  leaving.start(QStringLiteral("sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("wl-paste --no-newline --type application/x-dravin-large | head -c 1 >/dev/null")});
  ASSERT_TRUE(leaving.waitForStarted(10000));
  // Only the end of the command is awaited; its exit code says nothing about the clipboard.
  ASSERT_TRUE(test::waitUntil([&] { return leaving.state() == QProcess::NotRunning; }));

  QProcess paste;
  paste.setProcessEnvironment(kwin->clientEnvironment());
  paste.start(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline"), QStringLiteral("--type"),
                                           QStringLiteral("text/plain")});
  ASSERT_TRUE(paste.waitForStarted(10000));
  ASSERT_TRUE(test::waitUntil([&] { return paste.state() == QProcess::NotRunning; }));
  // The same restored clipboard must answer a new client in full, so the broken transfer may
  // neither drop the offer nor block the next one.
  EXPECT_EQ(paste.readAllStandardOutput(), QByteArray("the learner's own clipboard"));
}

}  // namespace
}  // namespace dravin
