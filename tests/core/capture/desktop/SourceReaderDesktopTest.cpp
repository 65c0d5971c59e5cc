#include "core/capture/SourceReader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"
#include "support/DesktopTarget.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
const QString kParagraph = QStringLiteral("Reading builds vocabulary. ") + kSentence + QStringLiteral(" Then it rests.");
const QString kText = QStringLiteral("A first line.\n") + kParagraph + QStringLiteral("\nA last line.");

QByteArray readWithXclip(const QString& target) {
  return test::runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                        QStringLiteral("-t"), target});
}

void xdotool(const QStringList& arguments) { test::runTool(QStringLiteral("xdotool"), arguments); }

// The capture road on the desktop: the real key monitor, accessibility and
// clipboard, and our own target windows.
class SourceReaderDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::setAccessibilityBus(true));
    trigger = std::make_unique<KeyTrigger>(monitor, accessibility, state,
                                           [this](const KeyTrigger::Fire& f) { fires.push_back(f); });
    trigger->start({});
    ASSERT_TRUE(trigger->isInstalled());
  }
  void TearDown() override { trigger.reset(); }
  // Waits for the trigger to have fired `count` times in all.
  bool firesReach(size_t count) {
    return test::waitUntil([&] { return fires.size() >= count; });
  }
  std::optional<Selection> readAfter(const KeyTrigger::Fire& fire) {
    return QCoro::waitFor(reader.read(!fire.copied, std::nullopt, fire.pairStart));
  }
  // Waits until the window is in front and shows its tree (when it has one).
  bool inFront(const test::DesktopTarget& target, bool withTree) {
    return test::waitUntil([&] {
      const auto app = accessibility.frontmost();
      if (!app || app->pid != target.pid()) return false;
      return !withTree || accessibility.focusedElement(*app) != nullptr;
    });
  }

  SentKeys sent;
  X11KeyMonitor monitor{sent};
  X11Clipboard clipboard{sent};
  AtspiAccessibility accessibility;
  SourceReader reader{accessibility, clipboard};
  KeyTriggerState state{true, Shortcut::standard()};
  std::unique_ptr<KeyTrigger> trigger;
  std::vector<KeyTrigger::Fire> fires;
};

TEST_F(SourceReaderDesktopTest, DoubleCopyReadsTheWordWithItsApplicationTitleSentenceAndParagraph) {
  struct Target {
    const char* name;
    std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&)> start;
  };
  const Target targets[] = {
      {"Qt", [](const QStringList& a) { return test::DesktopTarget::qt(a); }},
      {"GTK", [](const QStringList& a) { return test::DesktopTarget::gtk(a); }},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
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
    EXPECT_TRUE(selection->source.windowTitle.value_or(QString()).startsWith(title));
    EXPECT_TRUE(selection->source.desktopID.has_value());
    EXPECT_FALSE(selection->source.document);
    EXPECT_FALSE(selection->source.web);
    EXPECT_EQ(selection->sentence, kSentence);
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

  owner.reset();
  EXPECT_EQ(readWithXclip(QStringLiteral("UTF8_STRING")), plain);
  EXPECT_EQ(readWithXclip(QStringLiteral("text/html")), html);
  EXPECT_EQ(readWithXclip(QStringLiteral("application/x-dravin-sample")), sample);
}

TEST_F(SourceReaderDesktopTest, ADoubleCopyThatCopiedNothingNeverTakesTheOldClipboard) {
  auto owner = test::DesktopTarget::qt({QStringLiteral("--title"), QStringLiteral("Old clipboard")});
  ASSERT_TRUE(owner && owner->waitReady() && owner->command("own-clipboard", "owned"));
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

  EXPECT_FALSE(QCoro::waitFor(reader.read(true)));

  // A marker typed after the read: nothing may stand before it.
  xdotool({QStringLiteral("key"), QStringLiteral("x")});
  QByteArray received;
  ASSERT_TRUE(test::waitUntil([&] {
    QFile file(keys);
    received = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return received.contains("x\n");
  }));
  EXPECT_EQ(received, QByteArray("x\n"));
}

}  // namespace
}  // namespace dravin
