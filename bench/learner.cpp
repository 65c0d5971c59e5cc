// The learner model over a notebook of a learner who has used Dravin for a
// year: the estimate and the overall level over 10,000 evidence records, the
// next reading's level with 500 readings in the file, and the whole portrait
// (persona, topics, activity, headline, 28 days, timeline) over 5,000 words,
// 500 readings, 1,000 reflections, 5,000 evidence records and 1,000
// practice runs read back from the file. Targets: an estimate under 2 ms,
// the portrait under 50 ms; the timeline's replay grows linearly with the
// reading evidence.

#include <QTemporaryDir>

#include <random>

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerPortrait.h"
#include "core/notebook/Capture.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

// Generated dates count back from this fixed instant, and the model and the portrait get the same
// instant as their present, so ages do not shift with the day of the run. Together with the
// constant random seeds this keeps the workload comparable between runs. The estimate and overall
// benchmarks work on lists in memory; the others fill a notebook, reopen it and only then start
// timing.
const QDateTime kNow(QDate(2026, 3, 4), QTime(12, 0), QTimeZone("Europe/Berlin"));

// Owns a store in a temporary directory. A context taken before reopen() must not be used after
// it, because the container behind it is replaced; ask context() again.
class Notebook {
 public:
  Notebook() { open(); }

  store::Context& context() { return container_->mainContext(); }

  // Saves what was inserted and opens the file again, so that what follows
  // reads the records from the file.
  void reopen() {
    // The save has to come first: open() drops the container, and records not yet written would go
    // with it.
    if (!context().save()) qFatal("cannot save the notebook");
    open();
  }

 private:
  void open() {
    // Destroys the old container before the next one is constructed, so two never exist over the
    // same file.
    container_.reset();
    container_ = std::make_unique<store::Container>();
    registerNotebookTypes(*container_);
    QString error;
    if (!container_->open(dir_.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container_->checkOutcome(5 * 60 * 1000);
  }

  // Declared before the container so that it is destroyed after it: the store is closed before its
  // directory is removed.
  QTemporaryDir dir_;
  std::unique_ptr<store::Container> container_;
};

// Evidence of a year: mostly reading sections in English, some answers,
// vocabulary, writing, listening and speaking, a little in German.
store::Ref<LearnerEvidence> randomEvidence(std::mt19937& random, int i, int count,
                                           const std::vector<QUuid>& readings = {}) {
  // Repeated entries act as weights for the uniform draws below: "supports" comes up 3 times in 6,
  // "B1" and "B2" twice in 6 each, "reading" 3 times in 7.
  static constexpr const char* kKinds[] = {"supports", "supports", "supports", "contradicts", "boundary", "insufficient"};
  static constexpr const char* kLevels[] = {"A2", "B1", "B1", "B2", "B2", "C1"};
  static constexpr const char* kSkills[] = {"reading", "reading", "reading", "vocabulary", "writing", "listening",
                                            "speaking"};
  auto e = std::make_shared<LearnerEvidence>(random() % 2 ? 1.0 : 0.5);
  e->kindRaw = QString::fromLatin1(kKinds[random() % 6]);
  e->levelRaw = QString::fromLatin1(kLevels[random() % 6]);
  e->dimension = QString::fromLatin1(kSkills[random() % 7]);
  e->language = random() % 10 ? QStringLiteral("en") : QStringLiteral("de");
  // Spreads the records evenly over 365 days, a higher i being newer. With count 10,000, i = 0
  // lies a full year back and i = 9,999 lies 31,536,000 / 10,000 = 3,153 seconds back. The product
  // reaches about 315 billion, so it needs the 64-bit cast.
  e->observedAt = kNow.addSecs(-qint64(count - i) * 365 * 86400 / count);
  if (e->dimension == QLatin1String("reading")) {
    // About one reading record in eight is the user's own verdict and carries no reading
    // measurements; the others get 150 to 549 words, 0 to 11 frictions and 30 to 329 seconds.
    if (random() % 8 == 0) {
      e->sourceRaw = QStringLiteral("user");
      e->producer = QStringLiteral("user:right");
    } else {
      e->wordCount = 150 + int(random() % 400);
      e->frictions = int(random() % 12);
      e->dwellSeconds = 30 + random() % 300;
      e->reached = random() % 3 ? 1.0 : 0.6;
      // With no readings given, the draw is skipped too, so the same seed yields a different
      // sequence than with a list of ids.
      if (!readings.empty()) e->readingID = readings[random() % readings.size()];
    }
  }
  return e;
}

// The seed is set anew on each call, so the estimate and overall benchmarks measure identical
// records.
LearnerModel::Evidence evidenceList(int count) {
  std::mt19937 random(5);
  LearnerModel::Evidence out;
  for (int i = count - 1; i >= 0; --i) out.push_back(randomEvidence(random, i, count));  // newest first
  return out;
}

void BM_Estimate(benchmark::State& state) {
  // Built outside the loop, so only the estimate is timed. The list goes in unfiltered, with its
  // skills and languages mixed.
  const auto evidence = evidenceList(10'000);
  for (auto _ : state) {
    const SkillEstimate e = LearnerModel::estimate(evidence, kNow);
    benchmark::DoNotOptimize(e.level);
  }
  state.counters["evidence"] = double(evidence.size());
}

void BM_OverallSkills(benchmark::State& state) {
  const auto evidence = evidenceList(10'000);
  for (auto _ : state) {
    // Both steps are timed: measuring the English records, about nine in ten, and combining the
    // result into overall skills.
    const auto overall = LearnerModel::overallSkills(LearnerModel::measured(evidence, QStringLiteral("en"), kNow));
    benchmark::DoNotOptimize(overall.data());
  }
  state.counters["evidence"] = double(evidence.size());
}

void BM_NextTarget(benchmark::State& state) {
  Notebook notebook;
  std::mt19937 random(9);
  for (int i = 0; i < 500; ++i) {
    auto r = std::make_shared<StoredReading>();
    // Integer division spreads 500 readings from 365 days ago to yesterday: i = 499 gives 499 *
    // 365 / 500 = 364, so -1. Some neighbours share a day, as i = 0 and i = 1 do.
    r->addedAt = kNow.addDays(-365 + i * 365 / 500);
    r->targetLevelRaw = QStringLiteral("B1");
    r->languageRaw = QStringLiteral("en");
    notebook.context().insert(r);
  }
  for (int i = 0; i < 2'000; ++i) notebook.context().insert(randomEvidence(random, i, 2'000));
  // Happens once, before timing, so the iterations share one context and whatever it keeps from
  // earlier fetches.
  notebook.reopen();
  Defaults defaults;
  for (auto _ : state) {
    const auto target = LearnerModel::nextTarget(notebook.context(), defaults, QStringLiteral("en"), kNow);
    benchmark::DoNotOptimize(target.level);
  }
}

struct PortraitInputs {
  // Declared first so that it outlives the record lists below, which are destroyed before it.
  Notebook notebook;
  std::vector<store::Ref<StoredReading>> readings;
  std::vector<store::Ref<Word>> words;
  std::vector<store::Ref<StoredReflection>> reflections;
  std::vector<store::Ref<LearnerEvidence>> evidence;
  std::vector<store::Ref<PracticeSession>> practice;

  explicit PortraitInputs(int evidenceCount) {
    std::mt19937 random(3);
    // Picks a moment from now back to just under the given number of days, never in the future.
    // The remainder can be unsigned, so it is cast to qint64 before it is negated.
    const auto when = [&](int days) { return kNow.addSecs(-qint64(random() % (qint64(days) * 86400))); };
    static constexpr const char* kReadingKinds[] = {"article", "article", "video", "document", "text"};
    auto& context = notebook.context();
    std::vector<QUuid> ids;
    for (int i = 0; i < 500; ++i) {
      auto r = std::make_shared<StoredReading>();
      r->addedAt = when(365);
      r->kindRaw = QString::fromLatin1(kReadingKinds[random() % 5]);
      r->topicRaw = QStringLiteral("Field %1").arg(random() % 40);
      if (random() % 2) r->finishedAt = r->addedAt.addDays(1);
      r->title = QStringLiteral("Reading %1").arg(i);
      // Captures, reflections and evidence refer to readings by id, so the readings are made first
      // and their ids collected for the later draws.
      ids.push_back(r->id);
      context.insert(r);
    }
    for (int i = 0; i < 5'000; ++i) {
      auto w = context.insert(std::make_shared<Word>(
          random() % 4 ? QStringLiteral("word%1").arg(i) : QStringLiteral("a phrase %1").arg(i), when(365)));
      auto c = std::make_shared<Capture>(w->lemma, w->firstCapturedAt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, QStringLiteral("reading"),
                                         random() % 2 ? std::optional(ids[random() % ids.size()]) : std::nullopt);
      // The capture is not inserted itself; this link to an inserted word is what ties it to the
      // notebook, and the word's captures are read through it after the reopening.
      c->word.set(w);
    }
    for (int i = 0; i < 1'000; ++i) {
      auto r = std::make_shared<StoredReflection>(QStringLiteral("Why?"), QStringLiteral("Because."), std::nullopt,
                                                  QStringLiteral("s"), std::optional(ids[random() % ids.size()]));
      r->createdAt = when(365);
      r->graspRaw = random() % 2 ? QStringLiteral("clear") : QStringLiteral("partial");
      if (random() % 3 == 0) r->appliedRaw = QStringLiteral("yes");
      context.insert(r);
    }
    // Runs from oldest to newest, unlike evidenceList(), and passes the ids so that measured
    // reading records point at real readings.
    for (int i = 0; i < evidenceCount; ++i) context.insert(randomEvidence(random, i, evidenceCount, ids));
    for (int i = 0; i < 1'000; ++i) {
      auto p = std::make_shared<PracticeSession>(QUuid::createUuid(), when(365), QStringLiteral("en"));
      p->seconds = 60 + random() % 600;
      context.insert(p);
    }
    notebook.reopen();
    // Read back as the profile page does; it holds the records (and so the
    // words' captures, once read) while it is open and draws again from them.
    auto& fresh = notebook.context();
    readings = fresh.fetch<StoredReading>();
    words = fresh.fetch<Word>();
    // Going through the captures here puts their first read into the setup instead of the first
    // timed portrait.
    for (const auto& w : words) benchmark::DoNotOptimize(w->captures.all().size());
    reflections = fresh.fetch<StoredReflection>();
    evidence = fresh.fetch<LearnerEvidence>();
    practice = fresh.fetch<PracticeSession>();
  }

  LearnerPortrait portrait() const {
    // Uses the time zone of kNow, so that calendar days and the present moment agree on where
    // midnight falls.
    return LearnerPortrait(readings, words, reflections, evidence, practice, kNow, Calendar(QTimeZone("Europe/Berlin")));
  }
};

void BM_Portrait(benchmark::State& state) {
  PortraitInputs inputs(5'000);
  for (auto _ : state) {
    // A new portrait for each iteration puts its construction inside the timing and keeps results
    // held by an earlier portrait from shortening the next.
    const LearnerPortrait portrait = inputs.portrait();
    benchmark::DoNotOptimize(portrait.persona().name);
    benchmark::DoNotOptimize(portrait.topics().size());
    benchmark::DoNotOptimize(portrait.activity().days);
    benchmark::DoNotOptimize(portrait.activity(0).days);
    benchmark::DoNotOptimize(portrait.activityHeadline().title);
    benchmark::DoNotOptimize(portrait.daily(28).size());
    benchmark::DoNotOptimize(portrait.timeline().size());
  }
}

// The timeline alone, as the evidence grows: the replay of the reading
// level adds each record once.
void BM_Timeline(benchmark::State& state) {
  // Only the evidence count varies; readings, words, reflections and practice runs keep their
  // size, so growth in the figure comes from the evidence.
  PortraitInputs inputs(int(state.range(0)));
  // Built once outside the loop, unlike in BM_Portrait, which leaves the timeline call alone in
  // the timing.
  const LearnerPortrait portrait = inputs.portrait();
  for (auto _ : state) benchmark::DoNotOptimize(portrait.timeline().size());
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_Estimate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(BM_OverallSkills)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->DisplayAggregatesOnly(true);
BENCHMARK(BM_NextTarget)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(BM_Portrait)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
// The range takes both ends and the powers of two between them: 2,500, 4,096, 8,192, 16,384 and
// 20,000. Complexity() then fits a growth curve to these times, using the size given to
// SetComplexityN.
BENCHMARK(BM_Timeline)->Unit(benchmark::kMillisecond)->RangeMultiplier(2)->Range(2'500, 20'000)->Complexity();

}  // namespace

DRAVIN_BENCHMARK_MAIN();
