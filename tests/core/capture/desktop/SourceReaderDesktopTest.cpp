/*
 * Drives real windows on an X11 desktop with xdotool and checks what the capture road reads from
 * them. Typically a test starts a target, waits until it is in front, since the keys go to the
 * focused window, and presses a shortcut; the KeyTrigger callback stores a Fire, whose values are
 * handed to SourceReader::read, which gives a Selection or nothing. Other tests call the reader
 * directly and look at the target's own key log to see that nothing was typed into it. Trigger and
 * reader share one clipboard and one accessibility object, and the monitor and the clipboard share
 * one SentKeys.
 */
#include "core/capture/SourceReader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/text/Graphemes.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"
#include "support/DesktopTarget.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace dravin {
namespace {

// The three texts nest so that one selection checks both bounds. "brown" lies in the middle of
// three sentences, and that paragraph lies between two other lines, so a sentence or paragraph cut
// too early or too late differs from the expected string on either side.
const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
const QString kParagraph = QStringLiteral("Reading builds vocabulary. ") + kSentence + QStringLiteral(" Then it rests.");
const QString kText = QStringLiteral("A first line.\n") + kParagraph + QStringLiteral("\nA last line.");

// Asks for one clipboard format from a separate process, so the answer is what another application
// would get by pasting, not what our own clipboard object believes it holds.
QByteArray readWithXclip(const QString& target) {
  return test::runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), target});
}

void xdotool(const QStringList& arguments) { test::runTool(QStringLiteral("xdotool"), arguments); }

// Both presses go out in one xdotool call, so they come close enough together for the trigger to
// take them as a pair.
void doubleCopy() { xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")}); }

// The key presses a target wrote down, once the marker typed last is there.
QByteArray keysUpToMarker(const QString& path) {
  // The marker is typed after whatever the reader may have sent, so a stray key press stands
  // before it in the log. Callers therefore compare the whole log with "x\n" and not just its end.
  xdotool({QStringLiteral("key"), QStringLiteral("x")});
  QByteArray received;
  test::waitUntil([&] {
    QFile file(path);
    received = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return received.contains("x\n");
  });
  // When the wait runs out, this is still the content of the last poll, without the marker, so the
  // caller's comparison with "x\n" fails and shows what did arrive.
  return received;
}

// Our Qt and GTK target windows, each with its tree.
struct Target {
  const char* name;
  std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&)> start;
};
// The lambdas give both starters one signature. The second argument of gtk(), which other tests
// set to false for a window without a tree, stays at its default here.
const Target kTargets[] = {
    {"Qt", [](const QStringList& a) { return test::DesktopTarget::qt(a); }},
    {"GTK", [](const QStringList& a) { return test::DesktopTarget::gtk(a); }},
};

// Must stay the same combination that readAfterCustomShortcut() presses, or the trigger does not
// fire and the wait there runs out.
const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};

// The capture road on the desktop: the real key monitor, accessibility and
// clipboard, and our own target windows.
class SourceReaderDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::setAccessibilityBus(true));
    // The trigger gets the same monitor, accessibility and clipboard objects that the reader and
    // the tests use. It is built here and not as a plain member, so the accessibility bus is
    // switched on before the trigger starts.
    trigger = std::make_unique<KeyTrigger>(monitor, accessibility, clipboard, state,
                                           [this](const KeyTrigger::Fire& f) { fires.push_back(f); });
    trigger->start({});
    ASSERT_TRUE(trigger->isInstalled());
  }
  // The callback writes into fires, which is declared after trigger and so would be destroyed
  // before it. Resetting the trigger here ends it while fires still exists.
  void TearDown() override { trigger.reset(); }
  // Waits for the trigger to have fired `count` times in all.
  bool firesReach(size_t count) {
    // More fires than asked for also satisfy this, so a test that needs an exact number checks
    // fires.size() afterwards. Tests that loop clear fires first, which makes the count start
    // again at zero.
    return test::waitUntil([&] { return fires.size() >= count; });
  }
  std::optional<Selection> readAfter(const KeyTrigger::Fire& fire) {
    // A double copy has already copied, so the reader is told false; a custom shortcut has copied
    // nothing, so it is told true and may make the copy itself. pairStart and firedAt must come
    // from the same fire as copied.
    return test::waitFor(reader.read(!fire.copied, std::nullopt, fire.pairStart, fire.firedAt));
  }
  // Fires the custom shortcut as the learner does, Super and Alt held
  // through the read; what the read gave.
  std::optional<Selection> readAfterCustomShortcut() {
    state.setShortcut(kSuperAltL);
    // Taken before the keys go down, so the new fire is found by its index whatever came earlier:
    // with two fires stored, this waits for the third and reads fires[2].
    const size_t before = fires.size();
    xdotool({QStringLiteral("keydown"), QStringLiteral("super"), QStringLiteral("alt")});
    xdotool({QStringLiteral("key"), QStringLiteral("l")});
    std::optional<Selection> selection;
    if (firesReach(before + 1)) selection = readAfter(fires[before]);
    // Runs whether or not the trigger fired. Without it Super and Alt would stay down on the X
    // server and change each key typed later. An empty result can thus mean either no fire or a
    // read that gave nothing.
    xdotool({QStringLiteral("keyup"), QStringLiteral("super"), QStringLiteral("alt")});
    state.setShortcut(Shortcut::standard());
    return selection;
  }
  // Waits until the window is in front and shows its tree (when it has one).
  bool inFront(const test::DesktopTarget& target, bool withTree) {
    return test::waitUntil([&] {
      const auto app = accessibility.frontmost();
      // The process id tells our target from another window that is still in front while focus
      // changes, including an earlier target of the same loop.
      if (!app || app->pid != target.pid()) return false;
      // With a tree it is not enough that the window is in front: the focused element has to be
      // found too. A window without a tree must be waited for with false, because focusedElement()
      // would stay null until the wait ran out.
      return !withTree || accessibility.focusedElement(*app) != nullptr;
    });
  }

  // The order of the members matters: sent comes before the monitor and the clipboard that take
  // it, bus before accessibility, and both sources before the reader. C++ builds them from top to
  // bottom and destroys them in reverse.
  SentKeys sent;
  X11KeyMonitor monitor{sent};
  X11Clipboard clipboard{sent};
  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus};
  SourceReader reader{accessibility, clipboard};
  KeyTriggerState state{true, Shortcut::standard()};
  std::unique_ptr<KeyTrigger> trigger;
  std::vector<KeyTrigger::Fire> fires;
};

TEST_F(SourceReaderDesktopTest, DoubleCopyReadsTheWordWithItsApplicationTitleSentenceAndParagraph) {
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.name);
    // Drops the fires of the previous toolkit, so that fires[0] and the counts below belong to
    // this window.
    fires.clear();
    const QString name = QStringLiteral("Reader%1").arg(QLatin1String(t.name));
    const QString title = QStringLiteral("Chapter one of the %1 book").arg(QLatin1String(t.name));
    auto target = t.start({QStringLiteral("--title"), title, QStringLiteral("--text"), kText, QStringLiteral("--select"),
                           QStringLiteral("brown"), QStringLiteral("--name"), name});
    ASSERT_TRUE(target && target->waitReady() && target->focus());
    ASSERT_TRUE(inFront(*target, true));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(firesReach(1));
    EXPECT_TRUE(fires[0].copied);
    const auto selection = readAfter(fires[0]);
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->text, QStringLiteral("brown"));
    EXPECT_EQ(selection->source.app, name);
    // Only the start is compared, which leaves room for anything a toolkit or window manager adds
    // after the title.
    EXPECT_TRUE(selection->source.windowTitle.value_or(QString()).startsWith(title));
    EXPECT_TRUE(selection->source.desktopID.has_value());
    EXPECT_FALSE(selection->source.document);
    EXPECT_FALSE(selection->source.web);
    EXPECT_EQ(selection->sentence, kSentence);
    // The paragraph ends at the line breaks: neither "A first line." nor "A last line." may be in
    // it.
    EXPECT_EQ(selection->paragraph, kParagraph);
    EXPECT_FALSE(selection->readingID);

    // The monitor took nothing from the application: its own copy happened.
    EXPECT_TRUE(test::waitUntil([this] { return clipboard.text(ClipboardMode::Clipboard) == QStringLiteral("brown"); }));

    // The pair fired once: the next pair is the second fire, not the third.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(firesReach(2));
    EXPECT_EQ(fires.size(), 2u);
  }
}

TEST_F(SourceReaderDesktopTest, ACustomShortcutCopiesAndLeavesTheClipboardByteIdentical) {
  // The learner's clipboard, owned by another application.
  auto owner = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Clipboard owner")});
  ASSERT_TRUE(owner && owner->waitReady() && owner->command("own-clipboard", "owned"));
  // The snapshots below are worth comparing only once the owner really serves its data. The wait
  // is for all 11 bytes of the private format, since an empty read before and after would also
  // compare equal.
  ASSERT_TRUE(test::waitUntil([] { return readWithXclip(QStringLiteral("application/x-dravin-sample")).size() == 11; }));
  const QByteArray plain = readWithXclip(QStringLiteral("UTF8_STRING"));
  const QByteArray html = readWithXclip(QStringLiteral("text/html"));
  const QByteArray sample = readWithXclip(QStringLiteral("application/x-dravin-sample"));

  // A window that shows no accessibility tree and offers no PRIMARY: only
  // a copy can read it.
  auto target = test::DesktopTarget::gtk({QStringLiteral("--no-primary"), QStringLiteral("--text"),
                                          QStringLiteral("copy this word please"), QStringLiteral("--select"),
                                          QStringLiteral("word")},
                                         false);
  ASSERT_TRUE(target && target->waitReady() && target->focus());

  ASSERT_TRUE(inFront(*target, false));

  state.setShortcut(Shortcut{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")});
  // The learner still holds Super and Alt when the copy is made.
  xdotool({QStringLiteral("keydown"), QStringLiteral("super"), QStringLiteral("alt")});
  xdotool({QStringLiteral("key"), QStringLiteral("l")});
  ASSERT_TRUE(firesReach(1));
  EXPECT_FALSE(fires[0].copied);
  const auto selection = readAfter(fires[0]);
  xdotool({QStringLiteral("keyup"), QStringLiteral("super"), QStringLiteral("alt")});
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, QStringLiteral("word"));
  EXPECT_EQ(fires.size(), 1u) << "our own Ctrl+C is no press of the learner";

  // An X11 selection is served by the client that owns it. With the first owner dropped, the three
  // reads below have to be answered from what was put back after the copy, in each format and not
  // just as plain text.
  owner.reset();
  EXPECT_EQ(readWithXclip(QStringLiteral("UTF8_STRING")), plain);
  EXPECT_EQ(readWithXclip(QStringLiteral("text/html")), html);
  EXPECT_EQ(readWithXclip(QStringLiteral("application/x-dravin-sample")), sample);
}

TEST_F(SourceReaderDesktopTest, ADoubleCopyThatCopiedNothingNeverTakesTheOldClipboard) {
  auto owner = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Old clipboard")});
  ASSERT_TRUE(owner && owner->waitReady() && owner->command("own-clipboard", "owned"));
  // Both windows ignore Ctrl+C, so the clipboard still holds the other application's content when
  // the read begins. An empty select means that nothing is highlighted, and an empty text that the
  // read must give nothing.
  struct Case {
    const char* name;
    QString select;
    std::optional<QString> text;
  };
  const Case cases[] = {
      {"nothing selected: no capture", QString(), std::nullopt},
      {"a selection: PRIMARY, not the clipboard", QStringLiteral("interrupt"), QStringLiteral("interrupt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fires.clear();
    // Like a terminal: Ctrl+C copies nothing there.
    QStringList args{QStringLiteral("--no-copy"), QStringLiteral("--text"), QStringLiteral("press to interrupt now")};
    if (!c.select.isEmpty()) args << QStringLiteral("--select") << c.select;
    auto target = test::DesktopTarget::gtk(args, false);
    ASSERT_TRUE(target && target->waitReady() && target->focus());
    ASSERT_TRUE(inFront(*target, false));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(firesReach(1));
    const auto selection = readAfter(fires[0]);
    // Reduces the selection to its text, so that a missing selection and a wrong one are both
    // covered by a single comparison with the expected optional.
    EXPECT_EQ(selection ? std::optional<QString>(selection->text) : std::nullopt, c.text);
  }
}

TEST_F(SourceReaderDesktopTest, NoKeystrokeReachesATerminal) {
  test::TempDir dir;
  const QString keys = dir.path(QStringLiteral("keys"));
  auto terminal = test::DesktopTarget::gtk(
      {QStringLiteral("--terminal"), QStringLiteral("--keys"), keys, QStringLiteral("--text"), QStringLiteral("$ make")});
  ASSERT_TRUE(terminal && terminal->waitReady() && terminal->focus());
  ASSERT_TRUE(inFront(*terminal, true));

  // Called directly and with true, so the reader is free to make its own copy. No shortcut is
  // pressed first, as its keys would land in the same log and hide whether the reader had typed
  // anything.
  EXPECT_FALSE(test::waitFor(reader.read(true)));

  // A marker typed after the read: nothing may stand before it.
  xdotool({QStringLiteral("key"), QStringLiteral("x")});
  QByteArray received;
  ASSERT_TRUE(test::waitUntil([&] {
    QFile file(keys);
    received = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return received.contains("x\n");
  }));
  // An exact match: one more key press ahead of the marker would add to the log and fail here.
  EXPECT_EQ(received, QByteArray("x\n"));
}

TEST_F(SourceReaderDesktopTest, ASelectionTheEditorNoLongerShowsIsNeverTaken) {
  struct Case {
    const char* name;
    bool custom;
  };
  const Case cases[] = {
      {"after a double copy", false},
      {"after a custom shortcut", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fires.clear();
    auto target = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Caret moved"), QStringLiteral("--text"),
                                           kText, QStringLiteral("--select"), QStringLiteral("brown"),
                                           QStringLiteral("--primary")});
    ASSERT_TRUE(target && target->waitReady() && target->focus());
    ASSERT_TRUE(inFront(*target, true));
    // The caret moves on: nothing is highlighted, PRIMARY is still the editor's.
    ASSERT_TRUE(target->command("collapse", "collapsed"));
    // These two checks prove the setup: PRIMARY still belongs to this window and still says
    // "brown". An empty result below then means that the reader refused the text, not that there
    // was none to find.
    ASSERT_TRUE(test::waitUntil([&] { return clipboard.primaryBelongsTo(target->window()); }));
    ASSERT_EQ(clipboard.text(ClipboardMode::Primary), QStringLiteral("brown"));

    std::optional<Selection> selection;
    if (c.custom) {
      selection = readAfterCustomShortcut();
    } else {
      doubleCopy();
      ASSERT_TRUE(firesReach(1));
      selection = readAfter(fires[0]);
    }
    // The message is built only when the expectation fails, which is when selection holds a value,
    // so the dereference is valid.
    EXPECT_FALSE(selection) << selection->text.toStdString();
  }
}

TEST_F(SourceReaderDesktopTest, NoCopyReachesAWindowWhoseProcessHoldsAPseudoTerminal) {
  test::TempDir dir;
  const QString keys = dir.path(QStringLiteral("keys"));
  // Named like no terminal, with no tree to show a terminal's role, and no
  // PRIMARY to read instead: only its pseudo-terminal tells.
  auto target = test::DesktopTarget::gtk({QStringLiteral("--pty"), QStringLiteral("--no-primary"), QStringLiteral("--keys"),
                                          keys, QStringLiteral("--text"), QStringLiteral("make all"),
                                          QStringLiteral("--select"), QStringLiteral("all")},
                                         false);
  ASSERT_TRUE(target && target->waitReady() && target->focus());
  ASSERT_TRUE(inFront(*target, false));

  // True would let the reader make its own copy. It must give nothing, and the log read next must
  // hold the marker alone.
  EXPECT_FALSE(test::waitFor(reader.read(true)));
  EXPECT_EQ(keysUpToMarker(keys), QByteArray("x\n"));
}

TEST_F(SourceReaderDesktopTest, NoCopyReachesATkWindowWithoutAProcessIdWhoseProcessHoldsAPseudoTerminal) {
  test::TempDir dir;
  const QString keys = dir.path(QStringLiteral("keys"));
  // Debian's wish: Tk names no process on its windows (no _NET_WM_PID) and
  // shows no tree; the X server still knows the client's process.
  auto target = test::DesktopTarget::tk({QStringLiteral("--title"), QStringLiteral("Tk console"),
                                         QStringLiteral("--keys"), keys, QStringLiteral("--pty"), QStringLiteral("yes"),
                                         QStringLiteral("--text"), QStringLiteral("% make all")});
  ASSERT_TRUE(target && target->waitReady() && target->focus());
  ASSERT_TRUE(inFront(*target, false)) << "the window's process is known";

  EXPECT_FALSE(test::waitFor(reader.read(true)));
  EXPECT_EQ(keysUpToMarker(keys), QByteArray("x\n")) << "no Ctrl+C reached it";
}

TEST_F(SourceReaderDesktopTest, AQtApplicationsFreshCopyIsReadTheFirstTime) {
  // Without a tree and with no PRIMARY of its own, only its copy can be read.
  auto target = test::DesktopTarget::qt({QStringLiteral("--no-tree"), QStringLiteral("--title"), QStringLiteral("Plain Qt"),
                                         QStringLiteral("--text"), kText, QStringLiteral("--select"),
                                         QStringLiteral("brown")});
  ASSERT_TRUE(target && target->waitReady() && target->focus());
  ASSERT_TRUE(inFront(*target, false));
  // Confirms that the tree is really missing, for otherwise the word could come from there and the
  // copy would go untested. frontmost() can be dereferenced because inFront() has just found the
  // window.
  ASSERT_FALSE(accessibility.focusedElement(*accessibility.frontmost()));
  // From the second word on, the clipboard already holds the previous one, so a reader that does
  // not wait for the new copy would give "brown" for "lazy". Each word gets one double copy and no
  // second try.
  for (const QString& word : {QStringLiteral("brown"), QStringLiteral("lazy"), QStringLiteral("rests")}) {
    SCOPED_TRACE(word.toStdString());
    ASSERT_TRUE(target->command("select " + word.toUtf8(), "selected"));
    fires.clear();
    doubleCopy();
    ASSERT_TRUE(firesReach(1));
    const auto selection = readAfter(fires[0]);
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->text, word);
    EXPECT_EQ(selection->source.app, QStringLiteral("QtTarget"));
  }
}

TEST_F(SourceReaderDesktopTest, ALongParagraphIsKeptAroundTheSelection) {
  QString filler;
  // Each repeat is 27 characters, so the filler is 1620 long and the paragraph 1620 + 44 + 1 +
  // 1620 = 3285, well over the 1200 checked below. A cut that simply kept the first 1200 would
  // lose the selected sentence.
  for (int i = 0; i < 60; ++i) filler += QStringLiteral("Many words fill this page. ");
  const QString paragraph = filler + kSentence + QStringLiteral(" ") + filler;
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.name);
    fires.clear();
    auto target = t.start({QStringLiteral("--text"), QStringLiteral("Heading\n") + paragraph, QStringLiteral("--select"),
                           QStringLiteral("brown")});
    ASSERT_TRUE(target && target->waitReady() && target->focus());
    ASSERT_TRUE(inFront(*target, true));
    doubleCopy();
    ASSERT_TRUE(firesReach(1));
    const auto selection = readAfter(fires[0]);
    ASSERT_TRUE(selection && selection->paragraph);
    EXPECT_EQ(selection->text, QStringLiteral("brown"));
    EXPECT_EQ(selection->sentence, kSentence);
    EXPECT_TRUE(selection->paragraph->contains(kSentence));
    EXPECT_LE(Graphemes::count(*selection->paragraph), 1200);
    // What is kept must be one unbroken piece of the original, with nothing added where it was
    // cut.
    EXPECT_TRUE(paragraph.contains(*selection->paragraph));
  }
}

// The road's watches as they are right after it starts: a clipboard and an
// accessibility bus of their own, started by the trigger, before the
// learner turns to the application.
TEST_F(SourceReaderDesktopTest, TheFirstCaptureAfterStartSeesTheCopyAndTheFocus) {
  struct Case {
    const char* name;
    QStringList arguments;
    bool tree;
    bool sentence;  // the focused editor was known, so its sentence is read
  };
  // Each case leaves a single way to the text. The first window has no tree and no PRIMARY, so
  // only the copy remains; the second ignores Ctrl+C and has no PRIMARY, so only the focused
  // element can give it.
  const Case cases[] = {
      {"no tree: the learner's copy, seen since start",
       {QStringLiteral("--no-primary"), QStringLiteral("--text"), kText, QStringLiteral("--select"), QStringLiteral("brown")},
       false, false},
      {"a window too crowded to search: the focus, seen since start",
       {QStringLiteral("--crowd"), QStringLiteral("4100"), QStringLiteral("--no-primary"), QStringLiteral("--no-copy"),
        QStringLiteral("--text"), kText, QStringLiteral("--select"), QStringLiteral("brown")},
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new road for each case, so that nothing seen during an earlier case helps this one. The
    // KeyTrigger comes last because it uses all the others and its callback writes into fresh; it
    // is therefore destroyed first.
    SentKeys roadSent;
    X11KeyMonitor roadMonitor{roadSent};
    X11Clipboard roadClipboard{roadSent};
    AtspiAccessibility roadAccessibility{bus};
    SourceReader roadReader{roadAccessibility, roadClipboard};
    std::vector<KeyTrigger::Fire> fresh;
    KeyTrigger road(roadMonitor, roadAccessibility, roadClipboard, state,
                    [&](const KeyTrigger::Fire& f) { fresh.push_back(f); });
    // Has to come before the target starts, so that the window's focus and the copy both happen
    // while the road is watching.
    road.start({});

    auto target = test::DesktopTarget::gtk(c.arguments, c.tree);
    std::optional<Selection> selection;
    // A step that fails leaves selection empty, so a window that never came to the front and a
    // pair that never fired both end at the assertion below.
    if (target && target->waitReady() && target->focus() &&
        test::waitUntil([&] {
          return roadAccessibility.frontmost() && roadAccessibility.frontmost()->pid == target->pid();
        })) {
      doubleCopy();
      if (test::waitUntil([&] { return !fresh.empty(); })) {
        const KeyTrigger::Fire& fire = fresh[0];
        // The same call as readAfter(), but through this road's reader, as the fixture's reader
        // works on a different clipboard and accessibility object.
        selection = test::waitFor(roadReader.read(!fire.copied, std::nullopt, fire.pairStart, fire.firedAt));
      }
    }
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->text, QStringLiteral("brown"));
    // The word is expected in both cases, but the sentence needs the editor's surrounding text,
    // which a bare copy does not carry.
    EXPECT_EQ(selection->sentence, c.sentence ? std::optional<QString>(kSentence) : std::nullopt);
  }
}

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

// gnome-text-editor (GTK 4), focused and its word selected before the road
// starts: no focus event tells where the focus is, and GTK 4 marks only its
// windows SHOWING, so the whole window is searched.
TEST(SourceReaderGtk4Desktop, AnEditorFocusedBeforeTheStartIsReadWithItsSentenceAndParagraph) {
  const QString program = QStringLiteral("/usr/bin/gnome-text-editor");
  if (!QFile::exists(program)) GTEST_SKIP() << "gnome-text-editor is not installed";
  ASSERT_TRUE(test::setAccessibilityBus(true));
  test::TempDir dir;
  const QString path = dir.path(QStringLiteral("chapter.txt"));
  {
    // The inner block closes the file, which writes out its buffer before the editor opens it. The
    // paragraph is the first line, so that Ctrl+Home lands on "Reading".
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((kParagraph + QStringLiteral("\nA last line.")).toUtf8());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // xdotool and the X11 clipboard reach only X11 windows, so GTK must not choose Wayland.
  // NO_AT_BRIDGE is removed because it can keep an application off the accessibility bus.
  env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
  env.remove(QStringLiteral("NO_AT_BRIDGE"));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
    // The editor's settings and saved session go into the temporary directory, so the user's own
    // neither affect the test nor are changed by it.
    env.insert(QLatin1String(name), dir.path(QLatin1String(name)));
  }
  auto editor = test::DesktopTarget::application(program, {QStringLiteral("--standalone"), path}, env);
  ASSERT_TRUE(editor && editor->waitReady() && editor->focus());
  // The file is shown a moment after the window.
  test::waitUntil([] { return false; }, 1500);
  // The first word.
  xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("ctrl+Home"),
           QStringLiteral("ctrl+shift+Right")});
  // A condition that is never true makes this a plain pause for the whole timeout. The selection
  // has no signal to wait for here, since the road is not running yet.
  test::waitUntil([] { return false; }, 500);

  // Created only now, with the editor focused and the word selected, and outside the fixture,
  // whose SetUp would have started a trigger before the editor.
  SentKeys sent;
  X11Clipboard clipboard{sent};
  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus};
  SourceReader reader{accessibility, clipboard};
  // No KeyTrigger exists in this test to start the accessibility watch, so it is started directly,
  // before frontmost() is asked.
  ASSERT_TRUE(accessibility.start());
  ASSERT_TRUE(test::waitUntil([&] {
    const auto front = accessibility.frontmost();
    return front && front->pid == editor->pid();
  }));
  const std::optional<Selection> selection = test::waitFor(reader.read(true));
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, QStringLiteral("Reading"));
  // The selected word opens the paragraph, so this covers a sentence that begins where the text
  // begins; it ends at its full stop, without the space that follows.
  EXPECT_EQ(selection->sentence, QStringLiteral("Reading builds vocabulary."));
  EXPECT_EQ(selection->paragraph, kParagraph);
  EXPECT_EQ(selection->source.windowTitle.value_or(QString()).contains(QStringLiteral("chapter")), true);
}

}  // namespace
}  // namespace dravin
