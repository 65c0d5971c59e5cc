// The notebook's derived members on a busy word and a long reading: sense
// groups, topics and surface forms of a word with 500 captures (loaded from a
// store file), and the displayed article of a 50-section, 300 KB reading.
#include <QTemporaryDir>

#include "core/notebook/NotebookSchema.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"
#include "support/BenchMain.h"

namespace {

using namespace dravin;

constexpr int kCaptures = 500;
constexpr int kSections = 50;
constexpr int kReadingBytes = 300 * 1024;

// Members are destroyed in reverse order: the word is let go first, then the container, and the
// folder with the store file last.
struct BusyWord {
  QTemporaryDir dir;
  std::unique_ptr<store::Container> container = std::make_unique<store::Container>();
  store::Ref<Word> word;

  BusyWord() {
    registerNotebookTypes(*container);
    QString error;
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container->checkOutcome(300000);
    auto& context = container->mainContext();
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    auto w = context.insert(std::make_shared<Word>(QStringLiteral("run"), start));
    w.edit([](Word& word) {
      word.setDefinitionState(DefinitionState::Ready);
      word.definition.pos = QStringLiteral("v.");
      word.definition.meaning = QStringLiteral("to move swiftly on foot");
      // The two lists grow in step, one entry each per pass. Meanings 0 to 14 come twice, the
      // second time with another part of speech: "meaning 0" has "N." at i = 0 and "n." at i = 25.
      for (int i = 0; i < 40; ++i) {
        word.addedMeanings << QStringLiteral("meaning %1").arg(i % 25);
        word.addedPOSs << (i % 3 == 0 ? QStringLiteral("N.") : i % 3 == 1 ? QStringLiteral("n.") : QString());
      }
    });
    // The cycles differ in length: 120 forms, 60 labels, 200 sentences. Form and sentence together
    // would repeat only after 600 captures, so all 500 pairs are distinct, while each form keeps
    // one label.
    for (int i = 0; i < kCaptures; ++i) {
      auto c = std::make_shared<Capture>(
          QStringLiteral("run%1").arg(i % 120), start.addSecs(i * 3600), std::nullopt, std::nullopt,
          QStringLiteral("Tr\u00E1vel %1").arg(i % 60), QStringLiteral("She runs every morning, day %1.").arg(i % 200),
          QStringLiteral("desktop"), std::nullopt);
      c->word.set(w);
    }
    if (!context.save()) qFatal("save failed");
    // The reference into the first container is dropped before that container is replaced. The
    // local context belongs to it too and must not be used from here on.
    w.reset();
    container = std::make_unique<store::Container>();  // read back from the file, as after a launch
    registerNotebookTypes(*container);
    if (!container->open(dir.filePath(QStringLiteral("Notebook.store")), &error)) qFatal("%s", qUtf8Printable(error));
    container->checkOutcome(300000);
    word = container->mainContext().first<Word>();
    // Stops the run if any capture was lost on the way through the file, since the timings would
    // then describe a smaller word.
    if (!word || word->captures.size() != size_t(kCaptures)) qFatal("word not read back");
  }
};

// Built on the first call and shared by the three benchmarks below, which call it ahead of their
// loops so that the building is not timed.
BusyWord& busyWord() {
  static BusyWord fixture;
  return fixture;
}

void BM_SenseGroups(benchmark::State& state) {
  auto& word = *busyWord().word;
  for (auto _ : state) benchmark::DoNotOptimize(word.senseGroups());
}
BENCHMARK(BM_SenseGroups);

void BM_Topics(benchmark::State& state) {
  auto& word = *busyWord().word;
  for (auto _ : state) benchmark::DoNotOptimize(word.topics());
}
BENCHMARK(BM_Topics);

void BM_SurfaceForms(benchmark::State& state) {
  auto& word = *busyWord().word;
  for (auto _ : state) benchmark::DoNotOptimize(word.surfaceForms());
}
BENCHMARK(BM_SurfaceForms);

void BM_Article(benchmark::State& state) {
  StoredReading reading;
  reading.title = QStringLiteral("A long reading");
  const QString paragraph = QStringLiteral(
      "Rivers carve valleys over thousands of years, and the people who live beside them learn their moods. ");
  // 6,144 bytes a section. A paragraph is the 101-byte sentence four times, 404 bytes, so the loop
  // stops after 16 paragraphs at 6,464 bytes, a little over the share.
  const int perSection = kReadingBytes / kSections;
  for (int s = 0; s < kSections; ++s) {
    StoredSection section{QStringLiteral("Part %1").arg(s + 1), 3, {}};
    int bytes = 0;
    while (bytes < perSection) {
      section.paragraphs << paragraph.repeated(4);
      // Counted in UTF-8, as the target is in bytes and a QString's size counts UTF-16 units.
      bytes += int(section.paragraphs.back().toUtf8().size());
    }
    reading.sections << section;
  }
  for (auto _ : state) benchmark::DoNotOptimize(reading.article());
}
BENCHMARK(BM_Article)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
