// Gradings per second of the FSRS-6 scheduler, over a mix of new, learning,
// review and relearning cards graded again, hard, good and easy.

#include <random>
#include <vector>

#include "platform/srs/Fsrs6.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

struct Grading {
  ReviewCard card;
  EpochMs at;
  Rating rating;
};

std::vector<Grading> gradings() {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> stability(0.2, 400);
  std::uniform_real_distribution<double> difficulty(1, 10);
  std::uniform_int_distribution<int> state(0, 3);
  std::uniform_int_distribution<int> rating(1, 4);
  std::uniform_int_distribution<EpochMs> days(0, 400);
  const EpochMs now = 1'772'355'600'000;  // 2026-03-01T09:00:00Z
  std::vector<Grading> out;
  for (int i = 0; i < 4096; ++i) {
    ReviewCard card = newCard(now);
    card.state = static_cast<CardState>(state(random));
    if (card.state != CardState::New) {
      card.stability = stability(random);
      card.difficulty = difficulty(random);
      card.reps = 5;
      card.lastReview = now - days(random) * kMsPerDay;
    }
    out.push_back({card, now + (i % 1000) * 60'000, static_cast<Rating>(rating(random))});
  }
  return out;
}

void grade(benchmark::State& state, bool fuzz) {
  SchedulerParameters parameters;
  parameters.enableFuzz = fuzz;
  const Fsrs6 fsrs = *Fsrs6::create(parameters);
  const std::vector<Grading> work = gradings();
  size_t i = 0;
  for (auto _ : state) {
    const Grading& g = work[i];
    benchmark::DoNotOptimize(fsrs.grade(g.card, g.at, g.rating));
    i = (i + 1) % work.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["gradings/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The system's engine: fuzz on.
void BM_FsrsGrade(benchmark::State& state) { grade(state, true); }
void BM_FsrsGradeWithoutFuzz(benchmark::State& state) { grade(state, false); }

// Repeated, and reported by the median, so one slow moment of the machine does
// not stand for the figure.
BENCHMARK(BM_FsrsGrade)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);
BENCHMARK(BM_FsrsGradeWithoutFuzz)->Repetitions(5)->ReportAggregatesOnly(true)->DisplayAggregatesOnly(true);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
