// The persona story and the profile over a large notebook: the story's
// digest (PersonaStoryInput::from) over 20,000 words with their captures,
// 500 readings, 1,000 reflections and 5,000 evidence records, and the whole
// profile page (portrait, figures, cards, widgets) built from the same
// notebook. Targets: the digest under 20 ms, the page under 50 ms.

#include <random>

#include "app/profile/ProfileView.h"
#include "core/notebook/Capture.h"
#include "core/persona/PersonaStoryInput.h"
#include "support/BenchMain.h"
#include "support/ProfileScene.h"

namespace {

using namespace dravin;

// A learner of a long while: the records the digest and the page read.
class Large {
 public:
  Large() {
    // The seed is fixed and each draw is a plain remainder, so repetitions, lapses, captures and
    // links come out the same on every run. A draw added or moved shifts all the later ones.
    std::mt19937 random(40);
    const QDateTime now = scene.now();
    store::Context& context = scene.notebook.context();
    // Filled before the loops below, which link captures, reflections and evidence to these ids;
    // the captures take a remainder by its size, so it must not be empty.
    std::vector<QUuid> readings;
    for (int i = 0; i < 500; ++i) {
      auto r = std::make_shared<StoredReading>();
      r->title = QStringLiteral("Reading %1").arg(i);
      r->topicRaw = QStringLiteral("Field %1").arg(i % 12);
      r->kindRaw = i % 5 == 0 ? QStringLiteral("video") : QStringLiteral("article");
      // One reading every seven hours going back: the first an hour ago, the last (i = 499) 3,494
      // hours ago, about 145 days.
      r->addedAt = now.addSecs(-3600 * (i * 7 + 1));
      r->lastOpenedAt = r->addedAt.addSecs(600);
      // Every third reading, from the first on, stays unfinished: 167 of the 500.
      if (i % 3) r->finishedAt = r->addedAt.addSecs(1800);
      readings.push_back(context.insert(r)->id);
    }
    for (int i = 0; i < 20'000; ++i) {
      auto w = context.insert(std::make_shared<Word>(QStringLiteral("word%1").arg(i), now.addSecs(-600 * i)));
      w.edit()->review.reps = int(random() % 6);
      w.edit()->review.lapses = int(random() % 3);
      w.edit()->definition.pos = i % 3 == 0 ? QStringLiteral("v.") : i % 3 == 1 ? QStringLiteral("n.") : QStringLiteral("adj.");
      const int captures = 1 + int(random() % 3);
      for (int c = 0; c < captures; ++c) {
        // The first capture has the word's own time and each further one is a day older, so three
        // captures reach back two days.
        auto capture = std::make_shared<Capture>(w->lemma, now.addSecs(-600 * i - 86'400 * c), std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, QStringLiteral("reading"),
                                                 readings[std::size_t(random() % readings.size())]);
        // The capture is not inserted by itself; this link to a word already in the context is its
        // only tie to the notebook.
        capture->word.set(w);
      }
    }
    for (int i = 0; i < 1000; ++i) {
      // The remainder by 500 gives each reading two reflections here and, below, ten evidence
      // records.
      auto r = std::make_shared<StoredReflection>(QStringLiteral("Why?"), QStringLiteral("Because of reason %1.").arg(i),
                                                  std::nullopt, QStringLiteral("s"), readings[std::size_t(i % 500)]);
      r->createdAt = now.addSecs(-1800 * i);
      r->graspRaw = QStringLiteral("clear");
      context.insert(r);
    }
    for (int i = 0; i < 5000; ++i) {
      auto e = std::make_shared<LearnerEvidence>();
      e->dimension = QStringLiteral("reading");
      // One record in four contradicts: 1,250 against 3,750.
      e->kindRaw = i % 4 ? QStringLiteral("supports") : QStringLiteral("contradicts");
      e->language = QStringLiteral("en");
      e->wordCount = 300;
      e->dwellSeconds = 30 + double(random() % 120);
      e->observedAt = now.addSecs(-900 * i);
      e->readingID = readings[std::size_t(i % 500)];
      context.insert(e);
    }
    scene.notebook.save();
    records = scene.model.records();
  }

  test::ProfileScene scene;
  // Read once, after the save, and declared after the scene so that it is destroyed first.
  ProfileRecords records;
};

// The persona is worked out before the loop, so only the making of the input is timed.
void personaInput(benchmark::State& state, Large& l) {
  const LearnerPortrait::Persona persona =
      LearnerPortrait(l.records.readings, l.records.words, l.records.reflections, l.records.evidence, l.records.practice,
                      l.scene.now(), l.scene.notebook.calendar())
          .persona();
  for (auto _ : state) {
    PersonaStoryInput input = l.scene.model.input(persona, l.records);
    benchmark::DoNotOptimize(input);
  }
}

// A new view each time: its construction, resizing and destruction are all timed.
void profilePage(benchmark::State& state, Large& l) {
  for (auto _ : state) {
    ProfileView view(l.scene.parts());
    view.resize(1000, 900);
    benchmark::DoNotOptimize(view.shown().tiles.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen before the application is constructed, which is when Qt reads it;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  // Built once, for both.
  Large large;
  // Both lambdas hold a reference to the local notebook, so the benchmarks must run before main
  // returns.
  benchmark::RegisterBenchmark("BM_PersonaInput", [&large](benchmark::State& s) { personaInput(s, large); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ProfilePage", [&large](benchmark::State& s) { profilePage(s, large); })
      ->Unit(benchmark::kMillisecond);
  DRAVIN_RUN_BENCHMARKS(argc, argv)
}
