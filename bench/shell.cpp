// The shell's start-up costs: a cold start of `dravin` until its tray item
// is registered with the desktop's tray host, a second `dravin` handing
// "reopen" to the running one and ending, and bringing the main window
// back once it was made and closed (warm reopen).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>


#include "app/shell/ShellFixture.h"
#include "app/shell/ShellWindow.h"
#include "support/BenchMain.h"
#include "support/StatusNotifierWatcher.h"

namespace {

using dravin::test::StatusNotifierWatcher;

// A home of its own for each start: a first launch every time.
QProcessEnvironment homeIn(const QTemporaryDir& home) {
  // Starts from this process's own environment, so whatever is not overridden below, such as the
  // display and the session bus address, still reaches the child.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DravinBackendURL"), QString());
  return env;
}

// Runs this process's event loop while it waits, because the tray host lives here and hears of new
// items through it. The condition is tested before the limit and before any events run, so one
// that already holds returns at once.
bool pumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer limit;
  limit.start();
  while (!done()) {
    if (limit.elapsed() > limitMs) return false;
    // Does not sleep when nothing is pending, so the loop spins: a change is seen with little
    // delay added to the measured time.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// Asks first, then kills after ten seconds. Waiting for the exit keeps one run's process from
// overlapping the next and from outliving its temporary home.
void stop(QProcess& process) {
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

void BM_ColdStartToTrayItem(benchmark::State& state) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
    state.SkipWithError("needs an X display and a session bus (scripts/bench)");
    return;
  }
  StatusNotifierWatcher host;
  if (!host.isRegistered()) {
    state.SkipWithError("another tray host owns the bus name");
    return;
  }
  for (auto _ : state) {
    QTemporaryDir home;
    // Items already listed must not end the wait: with 1 listed before the start, it ends at 2.
    const qsizetype before = host.registeredItems().size();
    QProcess dravin;
    dravin.setProcessEnvironment(homeIn(home));
    QElapsedTimer clock;
    clock.start();
    dravin.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
    if (!pumpUntil([&] { return host.registeredItems().size() > before; })) {
      state.SkipWithError("no tray item registered");
      stop(dravin);
      return;
    }
    // Read before stop, so shutting down is not counted. The benchmark library takes seconds:
    // 250,000,000 ns becomes 0.25.
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    stop(dravin);
  }
}
BENCHMARK(BM_ColdStartToTrayItem)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SecondLaunchHandsOver(benchmark::State& state) {
  if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
    state.SkipWithError("needs an X display and a session bus (scripts/bench)");
    return;
  }
  StatusNotifierWatcher host;
  QTemporaryDir home;
  QProcess first;
  first.setProcessEnvironment(homeIn(home));
  first.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
  // The second launch needs a running instance to hand over to, and the tray item is the sign that
  // it is up.
  if (!pumpUntil([&] { return !host.registeredItems().isEmpty(); })) {
    state.SkipWithError("the first instance did not start");
    stop(first);
    return;
  }
  for (auto _ : state) {
    QProcess second;
    // The same home as the first, unlike the cold start, so both launches share their config, data
    // and runtime directories.
    second.setProcessEnvironment(homeIn(home));
    QElapsedTimer clock;
    clock.start();
    second.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
    if (!second.waitForFinished(20000) || second.exitCode() != 0) {
      state.SkipWithError("the second launch did not hand over");
      // Leaves the loop rather than the function, so that the first instance is still stopped
      // below.
      break;
    }
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
  stop(first);
}
BENCHMARK(BM_SecondLaunchHandsOver)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_WarmReopen(benchmark::State& state) {
  dravin::test::ShellScene shell(true);
  dravin::Windows& app = shell.launch();  // a first launch: the window is made
  for (auto _ : state) {
    app.libraryWindow()->close();
    // Handles what closing left in the queue before the clock starts, so it is not charged to
    // reopening.
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    app.reopen();
    // Visible is set as soon as the widget is shown; exposed waits for the window system. Testing
    // visible first also keeps windowHandle from being used before the native window exists.
    pumpUntil([&] { return app.libraryWindow()->isVisible() && app.libraryWindow()->windowHandle()->isExposed(); });
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_WarmReopen)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_DESKTOP_BENCHMARK_MAIN();
