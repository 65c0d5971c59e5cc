// A large notebook as the running application meets it: notebooks of
// 20,000, 100,000 and 500,000 words (three captures each) with lookups,
// saved sentences, readings, review tracks, questions and reflections, and
// what the application does around the store on them, each beside the same
// work's floor in the same run:
//
//   - one capture on the GUI thread (the lookup, the card's question, the
//     save, then what the save starts: the practice-due signal and the tray
//     panel's figures, wired as the application wires them), beside the
//     save alone;
//   - the practice-due refresh at launch (nothing read yet) and later;
//   - opening the store, beside a bare sqlite3_open of the same file;
//   - the tray panel's figures and the day's word queue;
//   - the first open of a new build (the one-time passes due), its longest
//     turn of the event loop;
//   - the first save of a process, after the start's warm-up of the
//     language tables;
//   - the application itself (`dravin` under the display and bus that
//     scripts/bench provides, beside a tray host of our own) started on a
//     home holding the notebook, beside a fresh home: the time to its first
//     window and to its tray item, the longest hold of its event loop in
//     the seconds after, its resident memory once idle and the time it
//     takes to quit.
//
// The figures end in one table, each row with its ratio to its floor.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "support/Lemmas.h"
#include "app/traypanel/TrayPanelModel.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/Shortcut.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/Store.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewScheduler.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "support/Figures.h"
#include "support/RecordingRoutes.h"
#include "support/Services.h"
#include "support/StatusNotifierWatcher.h"

// Last: Xlib defines names (Status, Bool) that Qt's headers use.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace dravin;

constexpr int kSizes[] = {20'000, 100'000, 500'000};
constexpr int kCapturesPerWord = 3;
// Written this many words at a time, so that filling never holds the notebook.
constexpr int kFillBatch = 5'000;

// The figures of the run, by row and size, for the table at the end.
std::map<std::string, std::map<std::string, double>> gFigures;
void note(const std::string& row, const std::string& size, double value) { gFigures[row][size] = value; }
std::string sizeName(int words) {
  std::string name = std::to_string(words / 1000);
  name += 'k';
  return name;
}

using bench::letters;
using bench::lemmaOf;

// The time this thread has run, in milliseconds: the GUI thread's own work.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs what the event loop has waiting: posted events and timers due now,
// twice, for work that the first pass starts.
void drainEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// A home of the application's own: its defaults and notebook under the
// XDG folders the application reads.
struct Home {
  QTemporaryDir dir;

  QString path(const QString& name) const { return dir.filePath(name); }
  QString notebookPath() const { return path(QStringLiteral("data/Dravin/Notebook.store")); }
  QString defaultsPath() const { return path(QStringLiteral("config/Dravin/defaults.json")); }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DravinBackendURL"), QString());  // no sign-in wall
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kr.kavrosil.dravin.eventloop.debug=true"));
    env.remove(QStringLiteral("DravinAnalyticsKey"));
    return env;
  }

  Home() {
    QDir().mkpath(path(QStringLiteral("runtime")));
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(path(QStringLiteral("config/Dravin")));
    QDir().mkpath(path(QStringLiteral("data/Dravin")));
  }
};

// The languages chosen and the one-time clean-ups done, as on a computer
// that has run this build before.
void settled(Defaults& defaults) {
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
  defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("ko"));
  defaults.set(DefaultsKeys::privateTitlesScrubbed, true);
  defaults.set(DefaultsKeys::invisibleLookupsDropped, true);
  defaults.set(DefaultsKeys::handwritingImagesRetired, true);
}

// The notebook of one size, in a home of its own, and the services and
// listeners the application keeps over it.
struct Notebook {
  int words;
  Home home;
  QDateTime now = QDateTime::currentDateTime();
  test::Services services;
  Defaults& defaults = services.defaults;
  // Analytics stays off while measuring, as without a key.
  Analytics analytics{defaults, services.accountToken, services.network};
  std::unique_ptr<Store> store;

  explicit Notebook(int words) : words(words) {
    settled(defaults);
    fill();
    // The application's own defaults file says the same.
    Defaults file(home.defaultsPath());
    settled(file);
    store = openStore();
  }
  ~Notebook() { store.reset(); }

  std::unique_ptr<Store> openStore() {
    QString error;
    auto s = Store::open(home.notebookPath(), services.storeServices(analytics), &error);
    if (!s) qFatal("%s", qUtf8Printable(error));
    s->setDefinesNewWords(false);
    while (s->oneTimePassesRunning()) QCoreApplication::processEvents();
    return s;
  }

  // Most words are graded (review state, a third of them due, the rest due
  // over the next two months), many never graded (saved over the past three
  // years), a few in learning or relearning and some still without a meaning.
  void fill() {
    QString error;
    auto filling = Store::open(home.notebookPath(), services.storeServices(analytics), &error);
    if (!filling) qFatal("%s", qUtf8Printable(error));
    auto& ctx = filling->context();
    std::mt19937 random(28);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const QDateTime utcNow = now.toUTC();
    const QStringList apps{QStringLiteral("Mozilla Firefox"), QStringLiteral("Evince"), QStringLiteral("Thunderbird")};
    for (int i = 0; i < words; ++i) {
      const QDateTime first = utcNow.addSecs(-qint64(pick(1, 3 * 365)) * 86400 - pick(0, 86399));
      const bool sentence = i % 200 == 0;
      const QString lemma = sentence ? QStringLiteral("We saved sentence number %1 of the notebook today.").arg(i)
                                     : lemmaOf(i);
      auto word = ctx.insert(std::make_shared<Word>(lemma, first));
      word.edit([&](Word& w) {
        w.language = QStringLiteral("en");
        if (!chance(0.05)) {
          w.definition.meaning = QStringLiteral("meaning of %1").arg(i);
          w.setDefinitionState(DefinitionState::Ready);
        }
        w.lastCapturedAt = first.addDays(pick(0, 30));
        const double kind = std::uniform_real_distribution<double>(0, 1)(random);
        if (kind >= 0.38) {  // below: new, never graded
          w.review.stateRaw = kind < 0.40 ? (chance(0.5) ? 1 : 3) : 2;
          w.review.stability = std::uniform_real_distribution<double>(0.5, 300)(random);
          w.review.fsrsDifficulty = std::uniform_real_distribution<double>(1, 10)(random);
          w.review.reps = pick(1, 20);
          w.review.lastReview = utcNow.addDays(-pick(1, 400));
          w.review.due = chance(0.3) ? utcNow.addSecs(-qint64(pick(0, 60 * 24)) * 3600)
                                     : utcNow.addSecs(qint64(pick(24, 60 * 24)) * 3600);
          w.review.lastGradedAt = w.review.lastReview;
        }
      });
      for (int k = 0; k < kCapturesPerWord; ++k) {
        auto capture = std::make_shared<Capture>();
        capture->rawText = k == 0 ? lemma : lemma + QStringLiteral("form") + letters(k);
        capture->capturedAt = first.addSecs(k * 3600);
        capture->sourceSentence = QStringLiteral("We read %1 in the paper on the way home.").arg(capture->rawText);
        capture->input = QStringLiteral("desktop");
        if (k == 0) {
          capture->sourceApp = apps[i % apps.size()];
          capture->sourceTitle = QStringLiteral("A page about %1").arg(lemma);
          capture->sourceLink = QStringLiteral("https://example.org/%1").arg(i);
        }
        word.edit()->captures.append(capture);
      }
      if ((i + 1) % kFillBatch == 0 && !ctx.save()) qFatal("filling the notebook failed");
    }
    // Lookups over the past two years, a hundred of them today.
    for (int i = 0; i < words / 4; ++i) {
      auto lookup = std::make_shared<Lookup>(QStringLiteral("looked %1").arg(i), std::nullopt);
      lookup->firstAt = i < 100 ? utcNow.addSecs(-pick(0, 3 * 3600)) : utcNow.addSecs(-qint64(pick(1, 730)) * 86400);
      lookup->lastAt = lookup->firstAt;
      ctx.insert(lookup);
      if ((i + 1) % kFillBatch == 0 && !ctx.save()) qFatal("filling the notebook failed");
    }
    for (int i = 0; i < words / 50; ++i) {
      auto saved = std::make_shared<SavedSentence>(
          QStringLiteral("This is saved sentence number %1 from a page.").arg(i), std::nullopt, std::nullopt);
      saved->createdAt = utcNow.addSecs(-qint64(pick(0, 3 * 365)) * 86400);
      ctx.insert(saved);
    }
    const int readings = 50 + words / 2500;
    for (int r = 0; r < readings; ++r) {
      QList<StoredSection> sections;
      for (int s = 0; s < 10; ++s) {
        sections.append(StoredSection{std::nullopt, 2,
                                      {QStringLiteral("The river runs under the old stone bridge. We walked along "
                                                      "it for an hour and talked about the town. Section %1.")
                                           .arg(s)}});
      }
      auto reading = ctx.insert(std::make_shared<StoredReading>(
          QUuid::createUuid(), QStringLiteral("Reading %1").arg(r), QStringLiteral("article"), QStringLiteral("web"),
          std::nullopt, std::nullopt, sections, 40));
      reading.edit([&](StoredReading& x) {
        x.languageRaw = QStringLiteral("en");
        x.sectionIndex = r % 4;
        x.addedAt = utcNow.addDays(-pick(2, 700));
        x.lastOpenedAt = x.addedAt.addDays(1);
        if (r % 5 == 0) x.finishedAt = x.lastOpenedAt;
      });
    }
    for (int t = 0; t < words / 100; ++t) {
      auto track = ctx.insert(std::make_shared<ReviewTrack>(
          (t % 2 == 0 ? QStringLiteral("translate:word:") : QStringLiteral("idea:")) + lemmaOf(t * 7),
          utcNow.addDays(pick(-5, 30))));
      track.edit()->lastAt = utcNow.addDays(-pick(1, 60));
    }
    for (int a = 0; a < words / 500; ++a) {
      ctx.insert(std::make_shared<StoredAsk>(
          QUuid::createUuid(), std::nullopt, std::nullopt, QStringLiteral("passage"), QStringLiteral("about"),
          QStringLiteral("The tide came in very fast today."), QStringLiteral("q"), QStringLiteral("a"),
          QStringLiteral("grammar"), QStringList{}, QStringLiteral("en"), QStringLiteral("ko"), std::nullopt,
          utcNow.addDays(-pick(1, 100))));
    }
    for (int f = 0; f < 50; ++f) {
      auto reflection = ctx.insert(std::make_shared<StoredReflection>(
          QStringLiteral("What stayed with you?"), QStringLiteral("The bridge."), std::nullopt,
          QStringLiteral("Reading %1").arg(f), std::nullopt));
      reflection.edit()->applyCheckDue = utcNow.addDays(pick(-3, 20));
    }
    if (!ctx.save()) qFatal("filling the notebook failed");
    while (filling->oneTimePassesRunning()) QCoreApplication::processEvents();
  }
};

std::unique_ptr<Notebook> gNotebook;
// New lemmas across runs, so that each save makes a word.
int gFresh = 0;

Notebook& notebook(int words) {
  if (!gNotebook || gNotebook->words != words) {
    gNotebook.reset();
    QElapsedTimer filling;
    filling.start();
    gNotebook = std::make_unique<Notebook>(words);
    std::fprintf(stderr, "(filled the %d-word notebook in %.1f s)\n", words, double(filling.elapsed()) / 1000.0);
  }
  return *gNotebook;
}

// The practice side of the application over a store: the rules, the
// queue's gatherer and the practice-due signal, refreshed once after a
// burst of saves of the records the queue reads, as the composition root
// wires them; and the tray panel's model.
struct Listeners {
  FakeSpeechRecognition speech;
  ReviewRules rules;
  PracticeQueue queue;
  ReviewSignal signal;
  KeyTriggerState trigger{false, Shortcut::standard()};
  FakeClipboard clipboard;
  test::RecordingRoutes routes;
  std::unique_ptr<TrayPanelModel> panel;

  Listeners(Notebook& n, Store& store)
      : rules(store.context(), n.defaults, n.services.streak, n.analytics),
        queue(store.context(), n.defaults, n.services.learnerLanguage, speech, [] { return QDateTime::currentDateTime(); }),
        signal(store.context(), queue, rules) {
    signal.followSaves();
    panel = std::make_unique<TrayPanelModel>(store, trigger, clipboard, routes, [] { return QDateTime::currentDateTime(); },
                                             Calendar::current());
  }
};

// The save alone: a new word, nothing listening.
void saveAlone(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  // The first save of the process loads the lemma tagger's tables: before timing.
  store->save(QStringLiteral("warmup") + letters(gFresh++), std::nullopt, std::nullopt, QStringLiteral("A sentence."),
              std::nullopt);
  for (auto _ : state) {
    auto result = store->save(QStringLiteral("fresh") + letters(gFresh++), std::nullopt, std::nullopt,
                              QStringLiteral("We read it in the paper."), std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
  }
}

// One capture as the card makes it (the lookup counted, the card's
// question, the save), then the event loop runs what the saves started.
void capture(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  Listeners listeners(n, *store);
  listeners.signal.refresh();  // as at launch
  store->save(QStringLiteral("warmup") + letters(gFresh++), std::nullopt, std::nullopt, QStringLiteral("A sentence."),
              std::nullopt);
  drainEvents();
  double cpu = 0;
  for (auto _ : state) {
    const double before = threadMs();
    const QString text = QStringLiteral("fresh") + letters(gFresh++);
    store->recordLookup(text, std::nullopt);
    benchmark::DoNotOptimize(store->existing(text));
    auto result = store->save(text, std::nullopt, std::nullopt, QStringLiteral("We read it in the paper."), std::nullopt);
    if (result.kind != Store::SaveResult::Case::Word) state.SkipWithError("not saved");
    drainEvents();
    cpu += threadMs() - before;
  }
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// The practice-due refresh on a store just opened (nothing read yet), as at launch.
void refreshAtLaunch(benchmark::State& state, int words) {
  auto& n = notebook(words);
  for (auto _ : state) {
    state.PauseTiming();
    auto store = n.openStore();
    auto listeners = std::make_unique<Listeners>(n, *store);
    state.ResumeTiming();
    listeners->signal.refresh();
    state.PauseTiming();
    listeners.reset();
    store.reset();
    state.ResumeTiming();
  }
}

// The refresh again, after one at launch.
void refreshLater(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  Listeners listeners(n, *store);
  listeners.signal.refresh();
  for (auto _ : state) listeners.signal.refresh();
  state.counters["due"] = listeners.signal.due() ? 1 : 0;
}

void storeOpen(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.store.reset();
  for (auto _ : state) {
    QString error;
    auto store = Store::open(n.home.notebookPath(), n.services.storeServices(n.analytics), &error);
    if (!store) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(store.get());
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  n.store = n.openStore();
}

// The floor of opening: SQLite opening the file and reading its schema.
void bareOpen(benchmark::State& state, int words) {
  auto& n = notebook(words);
  const QByteArray path = n.home.notebookPath().toUtf8();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
  }
}

void panelFigures(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  Listeners listeners(n, *store);
  for (auto _ : state) listeners.panel->refresh();
  state.counters["week_saved"] = double(listeners.panel->activity().weekSaved);
}

// The day's word queue with reviews due, read through the store's indexes
// as practice reads it (the learning language's words and phrases).
void schedulerQueue(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  const Calendar calendar = Calendar::current();
  const auto recalled = TodayQueue::recallSource(QStringLiteral("en"));
  size_t queued = 0;
  for (auto _ : state) {
    const auto out =
        ReviewScheduler::queue(store->context(), QDateTime::currentDateTime(), TodayQueue::kLimit, calendar, recalled);
    queued = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["queued"] = double(queued);
}

// The same queue of every word held in memory, as it was built before.
void schedulerQueueHeld(benchmark::State& state, int words) {
  auto& n = notebook(words);
  auto store = n.openStore();
  const auto held = store->context().fetch(store::Fetch<Word>{});
  const Calendar calendar = Calendar::current();
  for (auto _ : state) {
    const auto out = ReviewScheduler::queue(held, QDateTime::currentDateTime(), TodayQueue::kLimit, calendar);
    benchmark::DoNotOptimize(out.data());
  }
}

// The first open of a new build: the one-time passes not done yet. The
// open and every turn of the event loop until the passes are over: the
// whole, and the longest turn.
void oneTimePasses(benchmark::State& state, int words) {
  auto& n = notebook(words);
  n.store.reset();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    n.defaults.remove(DefaultsKeys::privateTitlesScrubbed);
    n.defaults.remove(DefaultsKeys::invisibleLookupsDropped);
    n.defaults.remove(DefaultsKeys::handwritingImagesRetired);
    n.defaults.remove(DefaultsKeys::handwritingImagesPosition);
    state.ResumeTiming();
    QElapsedTimer turn;
    turn.start();
    QString error;
    auto store = Store::open(n.home.notebookPath(), n.services.storeServices(n.analytics), &error);
    if (!store) state.SkipWithError("cannot open");
    if (store) store->startOneTimePasses();
    longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    QElapsedTimer limit;
    limit.start();
    while (store && store->oneTimePassesRunning() && limit.elapsed() < 60000) {
      turn.restart();
      QCoreApplication::processEvents();
      longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    }
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  settled(n.defaults);
  state.counters["longest_turn_ms"] = longest;
  note("one-time passes, longest turn (ms)", sizeName(words), longest);
  n.store = n.openStore();
}

// The first save of a process: the language tables made anew and the
// start's warm-up given its time first, as a learner's first capture comes
// some time after the start.
void firstSave(benchmark::State& state) {
  auto& n = notebook(kSizes[0]);
  for (auto _ : state) {
    state.PauseTiming();
    auto services = std::make_unique<test::Services>();
    settled(services->defaults);
    QString error;
    Analytics analytics{services->defaults, services->accountToken, services->network};
    auto store = Store::open(n.home.notebookPath(), services->storeServices(analytics), &error);
    if (!store) qFatal("%s", qUtf8Printable(error));
    store->setDefinesNewWords(false);
    // The application's warm-up at the start: the spelling dictionaries of
    // both languages and the recogniser's tables, beside the GUI thread.
    std::thread warmUp([&] {
      for (const QString& code : {QStringLiteral("en"), QStringLiteral("ko")}) {
        if (const auto dictionary = services->languageParts.spellingDictionaries.forLanguage(code)) dictionary->ready();
      }
      services->languageParts.recogniser.dominantLanguage(QStringLiteral("word"));
    });
    warmUp.join();
    state.ResumeTiming();
    store->save(QStringLiteral("running") + letters(gFresh++), std::nullopt, std::nullopt,
                QStringLiteral("They were running to the station."), std::nullopt);
    state.PauseTiming();
    store.reset();
    services.reset();
    state.ResumeTiming();
  }
}

// The application's own windows mapped on the display, by their _NET_WM_PID.
class WindowWatch {
 public:
  WindowWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
  }
  ~WindowWatch() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool isOpen() const { return display_ != nullptr; }

  bool showsWindowOf(qint64 pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
      if (attributes.width < 200) continue;  // the card's and tray's helpers are small
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display_, children[i], pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data != nullptr) {
        if (items == 1 && format == 32 && qint64(*reinterpret_cast<unsigned long*>(data)) == pid) found = true;
        XFree(data);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

 private:
  ::Display* display_;
  Atom pidAtom_ = 0;
};

bool pumpUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer limit;
  limit.start();
  while (!done()) {
    if (limit.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(500);
  }
  return true;
}

// The process's resident memory and the CPU time it has used, from /proc.
double residentMiB(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}
long cpuTicks(qint64 pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// The application on a home: started, watched until its first window and
// its tray item show, then until it has been idle for a second, then quit.
struct Launch {
  double toWindowMs = -1;
  double toTrayMs = -1;
  double longestGapMs = 0;  // of its event loop, from the start until idle
  double idleMiB = 0;
  double quitMs = -1;
  bool ok = false;
};

Launch launch(const Home& home, test::StatusNotifierWatcher& host, WindowWatch& display) {
  Launch out;
  QProcess dravin;
  dravin.setProcessEnvironment(home.environment());
  dravin.setProcessChannelMode(QProcess::MergedChannels);
  QByteArray log;
  const qsizetype traysBefore = host.registeredItems().size();
  QElapsedTimer clock;
  clock.start();
  dravin.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
  if (!dravin.waitForStarted(10000)) return out;
  const qint64 pid = dravin.processId();
  const bool shown = pumpUntil(
      [&] {
        if (out.toTrayMs < 0 && host.registeredItems().size() > traysBefore) out.toTrayMs = double(clock.nsecsElapsed()) / 1e6;
        if (out.toWindowMs < 0 && display.showsWindowOf(pid)) out.toWindowMs = double(clock.nsecsElapsed()) / 1e6;
        return out.toWindowMs >= 0 && out.toTrayMs >= 0;
      },
      60000);
  // Idle: no CPU time used for a second (within half a minute).
  long ticks = cpuTicks(pid);
  QElapsedTimer quiet;
  quiet.start();
  pumpUntil(
      [&] {
        const long now = cpuTicks(pid);
        if (now != ticks) {
          ticks = now;
          quiet.restart();
        }
        return quiet.elapsed() >= 1000;
      },
      30000);
  out.idleMiB = residentMiB(pid);
  log += dravin.readAll();
  QElapsedTimer quitting;
  quitting.start();
  ::kill(pid_t(pid), SIGTERM);
  if (dravin.waitForFinished(20000)) out.quitMs = double(quitting.nsecsElapsed()) / 1e6;
  if (dravin.state() != QProcess::NotRunning) {
    dravin.kill();
    dravin.waitForFinished(5000);
  }
  log += dravin.readAll();
  const QRegularExpression gap(QStringLiteral("event loop: (?:gap|held for) (\\d+) ms"));
  for (auto it = gap.globalMatch(QString::fromUtf8(log)); it.hasNext();) {
    out.longestGapMs = std::max(out.longestGapMs, it.next().captured(1).toDouble());
  }
  out.ok = shown;
  return out;
}

void application(benchmark::State& state, int words) {
  if (qgetenv("DISPLAY").isEmpty() || qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty()) {
    state.SkipWithError("needs an X display and a session bus (scripts/bench)");
    return;
  }
  test::StatusNotifierWatcher host;
  WindowWatch display;
  if (!host.isRegistered() || !display.isOpen()) {
    state.SkipWithError("no tray host or display of our own");
    return;
  }
  std::unique_ptr<Home> fresh;
  const Home* home = nullptr;
  if (words == 0) {
    fresh = std::make_unique<Home>();
    home = fresh.get();
  } else {
    auto& n = notebook(words);
    n.store.reset();  // the application alone holds the file
    home = &n.home;
  }
  std::vector<Launch> runs;
  for (auto _ : state) {
    const Launch run = launch(*home, host, display);
    if (!run.ok) {
      state.SkipWithError("no window or tray item");
      break;
    }
    state.SetIterationTime(std::min(run.toWindowMs, run.toTrayMs) / 1e3);
    runs.push_back(run);
  }
  if (words != 0) gNotebook->store = gNotebook->openStore();
  if (runs.empty()) return;
  // The median run of each figure.
  const auto median = [&](double Launch::*figure) {
    std::vector<double> values;
    for (const auto& r : runs) values.push_back(r.*figure);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  const std::string size = words == 0 ? "fresh" : sizeName(words);
  note("start to the first window (ms)", size, median(&Launch::toWindowMs));
  note("start to the tray item (ms)", size, median(&Launch::toTrayMs));
  note("longest hold of the event loop, start to idle (ms)", size, median(&Launch::longestGapMs));
  note("idle RSS (MiB)", size, median(&Launch::idleMiB));
  note("quit (ms)", size, median(&Launch::quitMs));
  state.counters["window_ms"] = median(&Launch::toWindowMs);
  state.counters["tray_ms"] = median(&Launch::toTrayMs);
  state.counters["longest_gap_ms"] = median(&Launch::longestGapMs);
  state.counters["idle_MiB"] = median(&Launch::idleMiB);
  state.counters["quit_ms"] = median(&Launch::quitMs);
}

// The rows of one size go together, so that each notebook is filled once.
void releaseNotebook(benchmark::State& state) {
  for (auto _ : state) gNotebook.reset();
}

struct Row {
  const char* label;
  const char* name;
  const char* floor;  // the benchmark of the same work's floor, by name without the size
};

const Row kRows[] = {
    {"GUI thread after one capture", "BM_Capture", "BM_SaveAlone"},
    {"ReviewSignal::refresh at launch", "BM_RefreshAtLaunch", "BM_SaveAlone"},
    {"ReviewSignal::refresh later", "BM_RefreshLater", "BM_SaveAlone"},
    {"Store::open", "BM_StoreOpen", "BM_BareOpen"},
    {"tray panel figures", "BM_PanelFigures", "BM_SaveAlone"},
    {"ReviewScheduler::queue, reviews due", "BM_SchedulerQueue", "BM_SaveAlone"},
    {"ReviewScheduler::queue of every word held", "BM_SchedulerQueueHeld", "BM_SaveAlone"},
    {"start to the first window or tray item", "BM_Application", nullptr},
};

void registerAll() {
  for (int words : kSizes) {
    const std::string n = "/" + sizeName(words);
    const auto add = [&](const char* what, auto fn) {
      return benchmark::RegisterBenchmark((std::string(what) + n).c_str(), fn)->Unit(benchmark::kMillisecond);
    };
    add("BM_SaveAlone", [words](benchmark::State& s) { saveAlone(s, words); })->Unit(benchmark::kMicrosecond);
    add("BM_Capture", [words](benchmark::State& s) { capture(s, words); })->Iterations(words >= 500'000 ? 10 : 30);
    add("BM_RefreshAtLaunch", [words](benchmark::State& s) { refreshAtLaunch(s, words); })->Iterations(3);
    add("BM_RefreshLater", [words](benchmark::State& s) { refreshLater(s, words); })->Iterations(words >= 500'000 ? 3 : 10);
    add("BM_StoreOpen", [words](benchmark::State& s) { storeOpen(s, words); })->Iterations(5);
    add("BM_BareOpen", [words](benchmark::State& s) { bareOpen(s, words); })->Unit(benchmark::kMicrosecond);
    add("BM_PanelFigures", [words](benchmark::State& s) { panelFigures(s, words); });
    add("BM_SchedulerQueue", [words](benchmark::State& s) { schedulerQueue(s, words); });
    add("BM_SchedulerQueueHeld", [words](benchmark::State& s) { schedulerQueueHeld(s, words); })->Iterations(5);
    add("BM_OneTimePasses", [words](benchmark::State& s) { oneTimePasses(s, words); })->Iterations(1);
    if (words == kSizes[0]) {
      benchmark::RegisterBenchmark("BM_FirstSaveOfProcess", firstSave)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    add("BM_Application", [words](benchmark::State& s) { application(s, words); })->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark(("BM_ReleaseNotebook" + n).c_str(), releaseNotebook)->Iterations(1);
  }
  benchmark::RegisterBenchmark("BM_Application/fresh", [](benchmark::State& s) { application(s, 0); })
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(3);
}

// Keeps each benchmark's time per iteration, for the table.
class TableReporter : public bench::RatioReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.iterations <= 0 || run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.benchmark_name();
      if (const auto cut = name.find("/iterations:"); cut != std::string::npos) name.erase(cut);
      if (const auto cut = name.find("/manual_time"); cut != std::string::npos) name.erase(cut);
      ms_[name] = run.real_accumulated_time / double(run.iterations) * 1e3;
    }
    RatioReporter::ReportRuns(runs);
  }

  void printTable() const {
    std::printf("\n%-50s", "path (ms; × its floor)");
    for (int words : kSizes) std::printf(" %22s", sizeName(words).c_str());
    std::printf("\n");
    for (const Row& row : kRows) {
      std::printf("%-50s", row.label);
      for (int words : kSizes) {
        const std::string size = "/" + sizeName(words);
        const auto measured = ms_.find(std::string(row.name) + size);
        const auto floor = ms_.find(row.floor ? std::string(row.floor) + size : std::string("BM_Application/fresh"));
        if (measured == ms_.end()) {
          std::printf(" %22s", "-");
        } else if (floor == ms_.end() || floor->second <= 0) {
          std::printf(" %15.2f       ", measured->second);
        } else {
          std::printf(" %12.2f %7.1f×", measured->second, measured->second / floor->second);
        }
      }
      std::printf("\n");
    }
    for (const auto& [row, sizes] : gFigures) {
      std::printf("%-50s", row.c_str());
      const auto fresh = sizes.find("fresh");
      for (int words : kSizes) {
        const auto it = sizes.find(sizeName(words));
        if (it == sizes.end()) {
          std::printf(" %22s", "-");
        } else if (fresh != sizes.end() && fresh->second > 0) {
          std::printf(" %12.1f %7.2f×", it->second, it->second / fresh->second);
        } else {
          std::printf(" %15.1f       ", it->second);
        }
      }
      if (fresh != sizes.end()) std::printf("   (fresh home %.1f)", fresh->second);
      std::printf("\n");
    }
    if (const auto first = ms_.find("BM_FirstSaveOfProcess"); first != ms_.end()) {
      std::printf("%-50s %15.2f\n", "first save of a process, after the warm-up", first->second);
    }
    std::printf("floors: the save alone (BM_SaveAlone), a bare sqlite3_open (BM_BareOpen), a fresh home (BM_Application/fresh)\n");
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  // A line per saved word would drown the figures.
  QLoggingCategory::setFilterRules(QStringLiteral("kr.kavrosil.dravin.*.info=false"));
  registerAll();
  ::benchmark::Initialize(&argc, argv);
  if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  ::benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  ::benchmark::Shutdown();
  return 0;
}
