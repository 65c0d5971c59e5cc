/*
 * Starts real Qt and GTK windows and checks what AtspiAccessibility reads from them over the
 * accessibility bus. Most tests follow one path: start a DesktopTarget, wait until it is ready,
 * give it the focus, then poll frontmost() until its pid shows up. The Application found that way
 * is the handle for the later reads of window, title and focused element. Window changes reach the
 * reader with a delay, so first reads are polled with waitUntil and only later ones are checked at
 * once.
 */
#include "platform/accessibility/atspi/AtspiAccessibility.h"

#include <gtest/gtest.h>

#include <functional>

#include <qcoro/qcorotask.h>

#include "platform/accessibility/OnBus.h"
#include "support/DesktopTarget.h"

namespace dravin {
namespace {

// Three sentences, with "brown" once, in the middle one. It fills characters 37 to 41, so a
// selection of it is unambiguous, and a sentence read at its start must stop at a full stop on
// both sides.
const QString kParagraph = QStringLiteral("Reading builds vocabulary. The quick brown fox jumps over the lazy dog. Then it rests.");

// One toolkit under test. The name goes into the window title and the failure trace, while appName
// is compared with the name the reader reports.
struct Target {
  const char* name;
  std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&)> start;
  QString appName;
  // Whether the toolkit splits its text into sentences on the bus (Qt does not).
  bool sentences;
};

const Target kTargets[] = {
    {"Qt", [](const QStringList& a) { return test::DesktopTarget::qt(a); }, QStringLiteral("QtTarget"), false},
    {"GTK", [](const QStringList& a) { return test::DesktopTarget::gtk(a); }, QStringLiteral("GtkTarget"), true},
};

// The members are built before SetUp runs, so the reader exists before the bus is switched on and
// has to cope with that. A failed ASSERT in SetUp skips the test body.
class AtspiAccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::setAccessibilityBus(true)); }
  AccessibilityBus bus;
  // Takes the bus declared above it, so the order of these two members matters: bus is built first
  // and destroyed last.
  AtspiAccessibility accessibility{bus};
};

// One reader sees the switch go off and on again, so a value remembered from its construction
// would fail here. The test leaves the switch on.
TEST_F(AtspiAccessibilityTest, AccessibilityEnabledFollowsTheBusSwitch) {
  ASSERT_TRUE(test::setAccessibilityBus(false));
  EXPECT_FALSE(accessibility.isBusEnabled());
  ASSERT_TRUE(test::setAccessibilityBus(true));
  EXPECT_TRUE(accessibility.isBusEnabled());
}

TEST_F(AtspiAccessibilityTest, ReadsTheFrontApplicationItsWindowAndItsFocusedText) {
  // An ASSERT that fails for Qt ends the whole test, so GTK is then not tried. The trace names the
  // toolkit in each failure.
  for (const Target& t : kTargets) {
    SCOPED_TRACE(t.name);
    const QString title = QStringLiteral("Notes of the %1 target").arg(QLatin1String(t.name));
    auto target = t.start({QStringLiteral("--title"), title, QStringLiteral("--text"), kParagraph,
                           QStringLiteral("--select"), QStringLiteral("brown")});
    ASSERT_TRUE(target && target->waitReady());
    ASSERT_TRUE(target->focus());

    std::optional<Application> app;
    // The change of focus takes time to arrive. The lambda stores each answer in app, so after the
    // wait app holds the very answer that matched and can be dereferenced.
    ASSERT_TRUE(test::waitUntil([&] {
      app = accessibility.frontmost();
      return app && app->pid == target->pid() && app->name == t.appName;
    }));
    EXPECT_EQ(app->window, target->window());
    EXPECT_FALSE(app->windowClass.isEmpty());
    // Qt adds the application's name to the title it gives the window system.
    EXPECT_TRUE(accessibility.windowTitle(*app).value_or(QString()).startsWith(title));

    Element focused;
    // Waits for the selection as well as the element, because the element may be found before its
    // selection can be read, and the next step dereferences it.
    ASSERT_TRUE(test::waitUntil([&] {
      focused = accessibility.focusedElement(*app);
      return focused && focused->selection().has_value();
    }));
    const TextRange range = *focused->selection();
    EXPECT_EQ(focused->text(range.start, range.end), QStringLiteral("brown"));
    // An end of -1 reads up to the end of the text.
    EXPECT_EQ(focused->text(0, -1), kParagraph);
    EXPECT_EQ(focused->characterCount(), kParagraph.size());
    if (t.sentences) {
      // Trimmed because a sentence may be handed over with the blank that separates it from the
      // next one.
      EXPECT_EQ(focused->textAt(range.start, TextGranularity::Sentence).value_or(QString()).trimmed(),
                QStringLiteral("The quick brown fox jumps over the lazy dog."));
    }

    const Element window = accessibility.focusedWindow(*app);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->name().has_value());
    EXPECT_FALSE(accessibility.windows(*app).isEmpty());
    EXPECT_TRUE(accessibility.enable(*app));

    // The running list may hold other applications of the desktop, so the test only asks that the
    // target is among them.
    bool listed = false;
    for (const Application& a : accessibility.running()) listed = listed || a.pid == target->pid();
    EXPECT_TRUE(listed);
  }
}

// GTK's bridge gives each reader a connection of its own, whose answers
// must reach the bus thread that waits for them while the GUI thread runs
// its loop, as it always does in the application: each read gives the text.
// Were the GUI thread to serve that connection, it would take some of the
// answers and those reads would wait out their time-out and come back empty.
TEST_F(AtspiAccessibilityTest, AGtkWindowAnswersEveryReadWhileTheGuiThreadRunsItsLoop) {
  auto target = test::DesktopTarget::gtk({QStringLiteral("--title"), QStringLiteral("Answering notes"),
                                          QStringLiteral("--text"), kParagraph, QStringLiteral("--select"),
                                          QStringLiteral("brown")});
  ASSERT_TRUE(target && target->waitReady() && target->focus());
  std::optional<Application> app;
  ASSERT_TRUE(test::waitUntil([&] {
    app = accessibility.frontmost();
    return app && app->pid == target->pid();
  }));
  Element focused;
  ASSERT_TRUE(test::waitUntil([&] { return (focused = accessibility.focusedElement(*app)) != nullptr; }));

  // Many reads in a row, because a fault that loses just some of the answers could slip past a
  // single read.
  constexpr int kReads = 400;
  // The lambda is a coroutine and reaches its captures through the closure object, so it is kept
  // in a named variable that outlives the task. Awaiting the future, rather than blocking on it,
  // leaves the GUI thread free to run its loop inside waitFor.
  const auto reads = [&]() -> QCoro::Task<int> {
    QFuture<int> answered = onBus(accessibility, [&] {
      int n = 0;
      // An empty or partial answer adds nothing, so the total equals kReads only when all 400
      // reads gave the whole paragraph.
      for (int i = 0; i < kReads; ++i) n += focused->text(0, -1) == kParagraph ? 1 : 0;
      return n;
    });
    co_return co_await answered;
  };
  EXPECT_EQ(QCoro::waitFor(reads()), kReads);
}

TEST_F(AtspiAccessibilityTest, ClosesAWindowByPartOfItsTitle) {
  auto target = test::DesktopTarget::gtk({QStringLiteral("--title"), QStringLiteral("Draft to close")});
  ASSERT_TRUE(target && target->waitReady());
  // Only the pid is filled in: closing needs neither the window nor a name from an earlier
  // frontmost().
  Application app;
  app.pid = target->pid();
  // A title that matches nothing must report failure and leave the target running. This comes
  // first, since the second call ends the process.
  EXPECT_FALSE(accessibility.closeWindow(app, QStringLiteral("No such window")));
  EXPECT_TRUE(target->isRunning());
  EXPECT_TRUE(accessibility.closeWindow(app, QStringLiteral("to close")));
  EXPECT_TRUE(test::waitUntil([&] { return !target->isRunning(); }));
}

TEST_F(AtspiAccessibilityTest, AnApplicationWithoutATreeStillHasItsWindowAndTitle) {
  auto target = test::DesktopTarget::gtk({QStringLiteral("--title"), QStringLiteral("Quiet window")}, false);
  ASSERT_TRUE(target && target->waitReady());
  ASSERT_TRUE(target->focus());
  std::optional<Application> app;
  ASSERT_TRUE(test::waitUntil([&] {
    app = accessibility.frontmost();
    return app && app->pid == target->pid();
  }));
  // No element is found, yet frontmost() and windowTitle() still answer, so neither may come to
  // depend on the tree.
  EXPECT_FALSE(accessibility.focusedElement(*app));
  EXPECT_EQ(accessibility.windowTitle(*app), QStringLiteral("Quiet window"));
  EXPECT_FALSE(app->name.isEmpty()) << "named after its window class";
}

TEST_F(AtspiAccessibilityTest, TheFocusedEditorIsFoundBelowTabsThatSayTheyAreFocusedToo) {
  // Qt marks the current tab focused as well; the editor sits deeper.
  auto target = test::DesktopTarget::qt({QStringLiteral("--tabs"), QStringLiteral("--title"), QStringLiteral("Tabbed notes"),
                                         QStringLiteral("--text"), kParagraph, QStringLiteral("--select"),
                                         QStringLiteral("brown")});
  ASSERT_TRUE(target && target->waitReady() && target->focus());
  // Started after the focus moved: no focus event was seen, the tree is searched.
  AtspiAccessibility late{bus};
  std::optional<Application> app;
  ASSERT_TRUE(test::waitUntil([&] {
    app = late.frontmost();
    return app && app->pid == target->pid();
  }));
  Element focused;
  ASSERT_TRUE(test::waitUntil([&] {
    focused = late.focusedElement(*app);
    return focused && focused->selection().has_value();
  })) << (focused ? focused->role().toStdString() : "nothing focused");
  // The whole paragraph proves that the editor was found and not the tab, which also claims the
  // focus.
  EXPECT_EQ(focused->text(0, -1), kParagraph);
  const TextRange range = *focused->selection();
  EXPECT_EQ(focused->text(range.start, range.end), QStringLiteral("brown"));
}

TEST_F(AtspiAccessibilityTest, APseudoTerminalsHolderIsKnownWhateverItIsCalled) {
  struct Case {
    const char* name;
    QStringList arguments;
    bool holds;
  };
  const Case cases[] = {
      {"a window holding a pseudo-terminal", {QStringLiteral("--pty")}, true},
      {"a plain window", {}, false},
  };
  for (const Case& c : cases) {
    auto target = test::DesktopTarget::gtk(c.arguments, false);
    ASSERT_TRUE(target && target->waitReady()) << c.name;
    Application app;
    app.pid = target->pid();
    EXPECT_EQ(accessibility.holdsPseudoTerminal(app), c.holds) << c.name;
  }
  // A default Application names no running target, and the answer must be a plain no.
  EXPECT_FALSE(accessibility.holdsPseudoTerminal(Application{})) << "no process";
}

}  // namespace
}  // namespace dravin
