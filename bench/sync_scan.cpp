// Finding what a push has to send: every word, capture, sentence and reading
// fingerprinted and compared with the fingerprint of its last upload, and
// the learner evidence flagged for one, in a notebook of 10,000 words,
// 20,000 captures, 2,000 written sentences, 5,000 evidence records and 300
// readings, all uploaded; with nothing changed and with one new capture.
// The notebook at twice that size shows how the scan grows.
#include <QTemporaryDir>

#include "core/notebook/Capture.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/Fingerprint.h"
#include "core/sync/PushScan.h"
#include "core/sync/ReadingRows.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

// The notebook's constructor fills this by position, so the order of the fields matters: swapping
// two would swap their counts without an error.
struct Sizes {
  int words = 10'000;
  int captures = 20'000;
  int sentences = 2'000;
  int evidence = 5'000;
  int readings = 300;
};

// An uploaded notebook on file, opened again as after a launch.
struct Notebook {
  QTemporaryDir dir;
  std::unique_ptr<store::Container> container;

  // Builds the records, stamps each one as uploaded, saves, and opens the file again. The stamping
  // comes last because a fingerprint has to be taken from a record whose fields no longer change;
  // a later edit to a fingerprinted field would show up as a change in the scan.
  explicit Notebook(int scale) {
    const Sizes n{10'000 * scale, 20'000 * scale, 2'000 * scale, 5'000 * scale, 300 * scale};
    open();
    auto& context = container->mainContext();
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    std::vector<store::Ref<Word>> words;
    for (int i = 0; i < n.words; ++i) {
      auto w = context.insert(std::make_shared<Word>(QStringLiteral("word%1").arg(i), start.addSecs(i)));
      w.edit([&](Word& word) {
        word.setDefinitionState(DefinitionState::Ready);
        word.definition.pos = QStringLiteral("n.");
        word.definition.meaning = QStringLiteral("a meaning of word %1").arg(i);
        word.definition.synonyms = {QStringLiteral("one"), QStringLiteral("two")};
        word.language = QStringLiteral("en");
        word.review.due = start.addDays(i % 30);
        word.review.stability = 2.5 + i % 7;
        word.review.reps = i % 9;
      });
      words.push_back(w);
    }
    for (int i = 0; i < n.captures; ++i) {
      // The remainder spreads the captures evenly over the words. At scale 1, captures 5 and
      // 10,005 both go to word 5, so each word gets two. The 2,000 sentences below reach only the
      // first 2,000 words, one each.
      auto c = std::make_shared<Capture>(QStringLiteral("word%1s").arg(i % n.words), start.addSecs(i * 60),
                                         std::nullopt, std::nullopt, QStringLiteral("travel"),
                                         QStringLiteral("She saw word %1 on a sign.").arg(i), QStringLiteral("desktop"),
                                         std::nullopt);
      c->sourceTitle = QStringLiteral("A page about travel");
      c->sourceLink = QStringLiteral("https://example.org/travel/%1?utm=x").arg(i);
      c->sourceApp = QStringLiteral("Firefox");
      c->syncID = QUuid::createUuid();
      words[size_t(i % n.words)].edit()->captures.append(c);
    }
    for (int i = 0; i < n.sentences; ++i) {
      auto s = std::make_shared<WrittenSentence>(QStringLiteral("I wrote word %1.").arg(i),
                                                 QStringLiteral("I wrote word %1.").arg(i), QStringLiteral("correct"),
                                                 true, QString(), true, QStringLiteral("en"), QStringLiteral("ko"),
                                                 start.addSecs(i * 90));
      s->syncID = QUuid::createUuid();
      words[size_t(i % n.words)].edit()->sentences.append(s);
    }
    for (int i = 0; i < n.evidence; ++i) {
      auto e = std::make_shared<LearnerEvidence>(1.0);
      e->subject = QStringLiteral("reading %1").arg(i % n.readings);
      // Evidence is picked by this flag and not by a fingerprint, so clearing it is what marks the
      // record as uploaded.
      e->needsPush = false;
      context.insert(e);
    }
    for (int i = 0; i < n.readings; ++i) {
      auto r = std::make_shared<StoredReading>(
          QUuid::createUuid(), QStringLiteral("Reading %1").arg(i), QStringLiteral("article"), QStringLiteral("web"),
          std::nullopt, std::nullopt, QList<StoredSection>{{std::nullopt, 3, {"A paragraph."}}}, 3);
      r->sectionProgress = 0.3;
      // Taken after the progress is set, so whatever fields go into it already hold their final
      // values.
      r->syncedFingerprint = syncFingerprint(*r);
      context.insert(r);
    }
    // Uploaded: every fingerprint as the last push stored it.
    for (const auto& w : words) w.edit()->syncedFingerprint = syncFingerprint(*w);
    // Nothing has been saved at this point, so this counts on fetch also returning the records
    // that the context holds unsaved. A capture left out here would have no fingerprint and would
    // be reported as a change.
    for (const auto& c : context.fetch<Capture>()) c.edit()->syncedFingerprint = syncFingerprint(*c);
    for (const auto& s : context.fetch<WrittenSentence>()) s.edit()->syncedFingerprint = syncFingerprint(*s);
    if (!context.save()) qFatal("save failed");
    // Lets go of the references before open() replaces the container whose context they came from.
    words.clear();
    open();
  }

  // Replaces the container. The assignment destroys the previous one before the new one opens the
  // file, so a context or reference taken earlier must not be used after this call; callers ask
  // for mainContext() again. The types are registered before the file is opened.
  void open() {
    container = std::make_unique<store::Container>();
    registerNotebookTypes(*container);
    QString error;
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container->checkOutcome(600000);
  }
};

// The first call builds both notebooks, whichever scale it asks for, so it must stay outside timed
// code. Any scale other than 1 gives the double one.
Notebook& notebook(int scale) {
  static Notebook one(1);
  static Notebook two(2);
  return scale == 1 ? one : two;
}

// The first scan after opening reads every record from the file; the
// figures are of the scans after it, as in a run of an application that
// has its notebook open.
void BM_FirstScanAfterOpening(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto& n = notebook(int(state.range(0)));
    // A new container has no records in memory, so each iteration scans from the file again.
    // Opening it happens while the timer is paused.
    n.open();
    state.ResumeTiming();
    benchmark::DoNotOptimize(PushScan::of(n.container->mainContext()));
  }
}
// The fixed count keeps the library from repeating the reopening until its usual minimum time is
// filled.
BENCHMARK(BM_FirstScanAfterOpening)->Arg(1)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_NothingChanged(benchmark::State& state) {
  auto& context = notebook(int(state.range(0))).container->mainContext();
  // An untimed scan first, so that the timed ones find the records already read.
  benchmark::DoNotOptimize(PushScan::of(context));
  for (auto _ : state) {
    const PushScan scan = PushScan::of(context);
    // Guards the figure: a record whose fingerprint did not match would make this measure
    // something other than a clean scan.
    if (!scan.empty()) state.SkipWithError("a clean notebook has changes");
    benchmark::DoNotOptimize(scan);
  }
}
BENCHMARK(BM_NothingChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_OneNewCapture(benchmark::State& state) {
  auto& context = notebook(int(state.range(0))).container->mainContext();
  auto word = context.first<Word>();
  auto fresh = std::make_shared<Capture>();
  fresh->rawText = QStringLiteral("new");
  // The capture has no stored fingerprint, so the scan must find it. The word itself must not be
  // reported, which the check below confirms: a word's captures are no part of its own
  // fingerprint.
  word.edit()->captures.append(fresh);
  for (auto _ : state) {
    const PushScan scan = PushScan::of(context);
    if (scan.captures.size() != 1 || !scan.words.empty()) state.SkipWithError("the new capture alone should be found");
    benchmark::DoNotOptimize(scan);
  }
  // The library may call this function several times while it settles the iteration count. A
  // capture left behind would make the next call find two and fail its check.
  context.remove(store::Ref<Capture>(fresh));
}
BENCHMARK(BM_OneNewCapture)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN()
