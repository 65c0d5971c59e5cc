// The reader's costs on the GUI thread for a long section of 5,000 words:
// laying it out (a new section), laying it out again at another text size
// (keeping the place), and reading a pick out of it (widening to words,
// finding the sentence and the paragraph).
#include <QScrollBar>
#include <QTextCursor>

#include "app/reader/ReaderText.h"
#include "core/reading/ReaderLayout.h"
#include "support/BenchMain.h"

namespace {

// The sentence has 12 words and a paragraph six sentences, 72 words. The loop stops at the first
// multiple of 72 not below 5,000: 70 paragraphs, 5,040 words. The index changes only the id and
// the heading.
dravin::Section longSection(int index) {
  dravin::Section section;
  section.id = index + 1;
  section.heading = QStringLiteral("Section %1").arg(index + 1);
  const QString sentence = QStringLiteral("The miller's children watched the river rise past the old stone mill. ");
  const int words = 5000;
  const int perSentence = 12;
  const int sentencesPerParagraph = 6;
  int id = 1;
  for (int written = 0; written < words; written += perSentence * sentencesPerParagraph) {
    section.paragraphs << dravin::Paragraph{.id = id++, .text = sentence.repeated(sentencesPerParagraph).trimmed(),
                                            .marked = false, .dimmed = false};
  }
  return section;
}

// Sized to 820 by 720 before it is shown, so sections are laid out at that width from the start.
struct Shown {
  dravin::ReaderText text;
  Shown() {
    text.resize(1180 - 360, 720);
    text.show();
  }
};

// Two sections with different ids take turns and the index grows, so no call repeats the one
// before.
void BM_RenderSection(benchmark::State& state) {
  Shown shown;
  const dravin::Section sections[2] = {longSection(0), longSection(1)};
  int index = 0;
  for (auto _ : state) {
    shown.text.showSection(sections[index % 2], index, dravin::ReaderLayout::size(3).body);
    ++index;
  }
}
BENCHMARK(BM_RenderSection)->Unit(benchmark::kMillisecond);

void BM_SizeChange(benchmark::State& state) {
  Shown shown;
  const dravin::Section section = longSection(0);
  shown.text.showSection(section, 0, dravin::ReaderLayout::size(3).body);
  // Scrolled halfway, so that there is a place to keep when the size changes.
  shown.text.verticalScrollBar()->setValue(shown.text.verticalScrollBar()->maximum() / 2);
  int step = 3;
  for (auto _ : state) {
    // Switched before the call: the first pass uses 4 against the 3 already laid out, and no pass
    // repeats a size.
    step = step == 3 ? 4 : 3;
    shown.text.showSection(section, 0, dravin::ReaderLayout::size(step).body);
  }
}
BENCHMARK(BM_SizeChange)->Unit(benchmark::kMillisecond);

void BM_Pick(benchmark::State& state) {
  Shown shown;
  shown.text.showSection(longSection(0), 0, dravin::ReaderLayout::size(3).body);
  int picks = 0;
  shown.text.onPick = [&](const QString&, const std::optional<QString>&, const std::optional<QString>&) { ++picks; };
  const QString plain = shown.text.document()->toPlainText();
  // The search starts three quarters in, so the pick lies deep in the section. Every sentence has
  // the word, so a match follows soon.
  const qsizetype at = plain.indexOf(QStringLiteral("stone"), plain.size() * 3 / 4);
  QTextCursor cursor(shown.text.document());
  cursor.setPosition(at + 1);
  // Selects only "to" inside "stone", which leaves the widening to whole words something to do.
  cursor.setPosition(at + 3, QTextCursor::KeepAnchor);
  // The cursor is a copy; the view has the selection only once it is set here.
  shown.text.setTextCursor(cursor);
  for (auto _ : state) shown.text.report();
  benchmark::DoNotOptimize(picks);
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond);

}  // namespace
DRAVIN_BENCHMARK_MAIN();
