// The capture road's costs: the key trigger's work per key press anywhere
// on the desktop, and the time from the second Ctrl+C to a returned
// Selection for a word in a 1 MB document (not counting the 0.08 s the
// application waits before reading).
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <qcoro/qcorotask.h>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"
#include "support/BenchMain.h"

// X11 last: its macros break Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Atomic because operator new can be called from any thread of the process. The count therefore
// covers all threads, not only the one running the benchmark.
std::atomic<long> gAllocations{0};

}  // namespace

// A replacement of operator new has to stand in the global namespace, and it then serves the whole
// program. malloc may return null for zero bytes, which would be taken for a failure here, so a
// request for 0 asks for 1. Relaxed order is enough because no other data is published through the
// counter. Direct calls to malloc are not counted.
void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both forms must match the malloc above. The sized one is what the compiler may call when it
// knows the object's size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace dravin {
namespace {

// Every key press on the desktop goes through the trigger: a stream of
// Ctrl+C pairs, other keys and repeats.
void BM_KeyTriggerPerEvent(benchmark::State& state) {
  FakeKeyMonitor monitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState triggerState(true, Shortcut::standard());
  long fires = 0;
  KeyTrigger trigger(monitor, accessibility, clipboard, triggerState, [&](const KeyTrigger::Fire&) { ++fires; });
  trigger.start({});

  // The times are offsets within one round: a pair 120 apart, then another key, a repeat,
  // Ctrl+Shift+C and a lone Ctrl+C at 1400.
  const KeyEvent events[] = {
      {KeyCodes::keyC, Modifier::Ctrl, false, 0},   {KeyCodes::keyC, Modifier::Ctrl, false, 120},
      {7, 0, false, 300},                           {KeyCodes::keyC, Modifier::Ctrl, true, 330},
      {KeyCodes::keyC, Modifier::Ctrl | Modifier::Shift, false, 400},
      {KeyCodes::keyC, Modifier::Ctrl, false, 1400},
  };
  quint32 base = 0;
  const long allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    // Each event is a copy, so adding the base leaves the table as it was for the next round.
    for (KeyEvent e : events) {
      e.time += base;
      monitor.press(e);
    }
    // The last event of a round is at 1400, so the next round starts 600 after it and times keep
    // rising: 0 to 1400, then 2000 to 3400. The base is unsigned and wraps after about 2.1 million
    // rounds.
    base += 2000;
  }
  // Taken before the counters below are set, since filling them may allocate too.
  const long allocations = gAllocations.load() - allocationsBefore;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(events)));
  state.counters["allocations_per_event"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations() * std::size(events));
  benchmark::DoNotOptimize(fires);
}
BENCHMARK(BM_KeyTriggerPerEvent);

// Handles this thread's events between checks, because the conditions waited for are set by
// callbacks that run here. The condition is tested first, so one that already holds costs no event
// handling. processEvents returns at once when nothing is pending, so this spins instead of
// sleeping and adds little delay to a timed wait. False means the limit passed.
bool waitUntil(const std::function<bool()>& done, int limitMs = 20000) {
  QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// XTest takes keycodes, not symbols, so both keys are looked up in the current layout. Control
// goes down before C and up after it, so that C is pressed with the modifier held. Without the
// flush the requests could stay in Xlib's buffer; it does not wait for the events to be delivered.
void pressCtrlC(Display* display) {
  const unsigned int control = XKeysymToKeycode(display, XK_Control_L);
  const unsigned int c = XKeysymToKeycode(display, XK_c);
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, c, True, CurrentTime);
  XTestFakeKeyEvent(display, c, False, CurrentTime);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
}

void BM_SecondPressToSelection(benchmark::State& state) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display and a session bus (run through scripts/bench)");
    return;
  }
  // Turns accessibility on for the session before the document window starts, so the window finds
  // it on from its first moment.
  QDBusMessage enable = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Set"));
  enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
  QDBusConnection::sessionBus().call(enable, QDBus::Block, 10000);

  // A 1 MB document of short paragraphs, one word in its middle selected.
  QTemporaryDir dir;
  // The selected word lands just past character 500,000, with about as much text after it. A
  // sentence is 66 characters, and a line end follows it when the length before it falls in the
  // first 70 of a block of 700: at 0 and 67, then next at 728.
  QString text;
  const QString line = QStringLiteral("Reading a long document builds vocabulary one sentence at a time. ");
  while (text.size() < 500000) text += line + (text.size() % 700 < 70 ? QStringLiteral("\n") : QString());
  text += QStringLiteral("In the middle stands serendipity itself. ");
  while (text.size() < 1000000) text += line + (text.size() % 700 < 70 ? QStringLiteral("\n") : QString());
  QFile file(dir.filePath(QStringLiteral("document.txt")));
  file.open(QIODevice::WriteOnly);
  file.write(text.toUtf8());
  file.close();

  QProcess target;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The keys are sent and the window is found through X11, so the target must be an X11 window
  // even in a Wayland session.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  target.setProcessEnvironment(env);
  target.start(QStringLiteral(DRAVIN_CAPTURE_TARGET),
               {QStringLiteral("--title"), QStringLiteral("Long document"), QStringLiteral("--file"), file.fileName(),
                QStringLiteral("--select"), QStringLiteral("serendipity")});
  QByteArray out;
  // The output is gathered across calls because "ready" may arrive in pieces.
  if (!waitUntil([&] { return (out += target.readAllStandardOutput()).contains("ready"); })) {
    state.SkipWithError("the document window did not start");
    return;
  }
  // With --sync the search waits until the process has a visible window. The first id printed is
  // then given the focus, since the faked keys go to whichever window has it.
  QProcess search;
  search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(target.processId())});
  search.waitForFinished(20000);
  const QString window = QString::fromLatin1(search.readAllStandardOutput().split('\n').value(0).trimmed());
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

  // The desktop's layers, as the application makes them.
  SentKeys sent;
  // The monitor and the clipboard share one SentKeys, and the accessibility layer uses the bus.
  // Each is declared after what it is built on, so destruction runs in the reverse, valid order.
  X11KeyMonitor monitor(sent);
  X11Clipboard clipboard(sent);
  AccessibilityBus bus;
  AtspiAccessibility accessibility(bus);
  SourceReader reader(accessibility, clipboard);
  KeyTriggerState triggerState(true, Shortcut::standard());
  std::optional<KeyTrigger::Fire> fire;
  KeyTrigger trigger(monitor, accessibility, clipboard, triggerState, [&](const KeyTrigger::Fire& f) { fire = f; });
  trigger.start({});
  // A connection of its own for sending keys, apart from the layers being measured.
  Display* display = XOpenDisplay(nullptr);
  // The document must be in front with its tree before timing starts.
  waitUntil([&] {
    const auto app = accessibility.frontmost();
    return app && app->pid == target.processId() && accessibility.focusedElement(*app);
  });

  for (auto _ : state) {
    // Cleared each round, or the wait below would end at once on the previous round's fire.
    fire.reset();
    pressCtrlC(display);
    // The first press handled (and copied by the window) before the second.
    QThread::msleep(60);
    // Handles what the first press has queued here before the clock starts, so that work is not
    // counted.
    QCoreApplication::processEvents();
    // Started before the second press is sent, so its way through the X server is part of the
    // figure.
    const auto start = std::chrono::steady_clock::now();
    pressCtrlC(display);
    if (!waitUntil([&] { return fire.has_value(); })) {
      state.SkipWithError("the double copy did not fire");
      break;
    }
    // waitFor runs an event loop until the coroutine ends, so replies that arrive on this thread
    // can still resume it.
    const auto selection = QCoro::waitFor(reader.read(!fire->copied, std::nullopt, fire->pairStart, fire->firedAt));
    const auto end = std::chrono::steady_clock::now();
    if (!selection || selection->text != QStringLiteral("serendipity")) {
      state.SkipWithError("the word was not read");
      break;
    }
    // In seconds, as manual timing requires. The first press and the 60 ms sleep lie outside the
    // interval.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  XCloseDisplay(display);
  // Asks the target to end by itself. If it is still running when this function returns, here or
  // early after an error, QProcess's destructor kills it.
  target.write("quit\n");
  target.waitForFinished(5000);
}
BENCHMARK(BM_SecondPressToSelection)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dravin

DRAVIN_DESKTOP_BENCHMARK_MAIN();
