// The main window's library over a notebook of 5,000 words of 3 captures
// each, 1,000 saved sentences and 20,000 lookups (spread over two months and
// 40 places, a fifth of them looked up 3 times or more, some of them saved),
// and over twice that notebook to show how the figures grow:
//
// - the Saved page's lists brought up to date after one word is saved (the
//   save itself is not timed): its rows, "Keep coming back to" and what the
//   search leaves, with the list model's rows;
// - the sidebar's places, and the lists after one more lookup;
// - one keystroke in the search field, the rows narrowed and the list
//   model's rows made again;
// - a place page of 2,000 lookups brought up to date after a lookup there.
//
// Target: each under 16 ms (a frame), growing no faster than the notebook.

#include <map>
#include <memory>
#include <random>

#include "app/library/LibraryModel.h"
#include "app/library/PlaceListModel.h"
#include "app/library/SavedListModel.h"
#include "core/library/Places.h"
#include "core/notebook/Lookup.h"
#include "support/BenchMain.h"
#include "support/Figures.h"
#include "support/PanelNotebook.h"

namespace {

using namespace dravin;

constexpr int kScales[] = {1, 2};

struct Notebook {
  test::PanelNotebook notebook;
  QDateTime now = notebook.at(10, 15);
  std::vector<Source> places;
  int added = 0;

  explicit Notebook(int scale) {
    std::mt19937 random(33);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int i = 0; i < 40; ++i) {
      if (i % 4 == 3) {
        Source app;
        app.app = QStringLiteral("Document Viewer");
        app.desktopID = QStringLiteral("org.gnome.Evince");
        app.document = QUrl::fromLocalFile(QStringLiteral("/home/learner/Books/book %1.pdf").arg(i));
        places.push_back(app);
      } else {
        places.push_back(test::PanelNotebook::site(QStringLiteral("https://site%1.example/articles/%2").arg(i).arg(i),
                                                   QStringLiteral("An article on site %1").arg(i)));
      }
    }
    const int lookups = 20000 * scale;
    for (int i = 0; i < lookups; ++i) {
      const QDateTime at = now.addSecs(-qint64(pick(0, 60 * 86400)));
      // One place in ten takes half the lookups.
      const Source& source = places[size_t(pick(0, 1) == 0 ? pick(0, 3) : pick(0, 39))];
      auto lookup = notebook.lookup(QStringLiteral("text%1").arg(i), at, source, QStringLiteral("translation %1").arg(i));
      const int roll = pick(0, 99);
      lookup.edit()->count = roll < 65 ? 1 : roll < 80 ? 2 : pick(3, 9);
    }
    for (int i = 0; i < 5000 * scale; ++i) {
      const QDateTime first = now.addSecs(-qint64(pick(0, 90)) * 86400);
      // Every fourth lookup's text is a word's, so some texts looked up again are saved.
      notebook.word(QStringLiteral("text%1").arg(i * 4), first,
                    {QStringLiteral("Text%1").arg(i * 4), QStringLiteral("text%1s").arg(i * 4),
                     QStringLiteral("text%1ed").arg(i * 4)});
    }
    for (int i = 0; i < 1000 * scale; ++i) {
      notebook.sentence(QStringLiteral("Saved sentence number %1 of the notebook.").arg(i),
                        now.addSecs(-qint64(pick(0, 90)) * 86400));
    }
    notebook.save();
  }

  store::Context& context() { return notebook.context(); }
};

Notebook& notebookOf(int scale) {
  static std::map<int, std::unique_ptr<Notebook>> made;
  auto& book = made[scale];
  if (!book) book = std::make_unique<Notebook>(scale);
  return *book;
}

void savedListAfterASave(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  LibraryModel model(*book.notebook.store, book.notebook.services.defaults, [&] { return book.now; }, book.notebook.calendar());
  SavedListModel rows(model);
  for (auto _ : state) {
    state.PauseTiming();
    book.notebook.word(QStringLiteral("new word %1").arg(book.added++), book.now, {QStringLiteral("new")});
    book.notebook.save();
    state.ResumeTiming();
    model.refresh();
  }
  state.counters["rows"] = double(rows.rowCount());
}

void sidebarPlaces(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  std::vector<Place> places;
  for (auto _ : state) places = readPlaces(book.context());
  state.counters["places"] = double(places.size());
}

void listsAfterALookup(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  LibraryModel model(*book.notebook.store, book.notebook.services.defaults, [&] { return book.now; }, book.notebook.calendar());
  SavedListModel rows(model);
  for (auto _ : state) {
    state.PauseTiming();
    book.notebook.lookup(QStringLiteral("looked up %1").arg(book.added++), book.now, book.places[7]);
    book.notebook.save();
    state.ResumeTiming();
    model.refresh();
  }
  state.counters["places"] = double(model.places().size());
}

void searchKeystroke(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  LibraryModel model(*book.notebook.store, book.notebook.services.defaults, [&] { return book.now; }, book.notebook.calendar());
  SavedListModel rows(model);
  bool longer = false;
  for (auto _ : state) {
    // Typing a letter, then taking it back.
    model.setSearch(longer ? QStringLiteral("text1") : QStringLiteral("text"));
    longer = !longer;
  }
  state.counters["rows"] = double(rows.rowCount());
}

void placePageAfterALookup(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  LibraryModel model(*book.notebook.store, book.notebook.services.defaults, [&] { return book.now; }, book.notebook.calendar());
  PlaceListModel rows(model);
  model.setPlace(book.places[1].shortName());
  for (auto _ : state) {
    state.PauseTiming();
    book.notebook.lookup(QStringLiteral("looked up here %1").arg(book.added++), book.now, book.places[1]);
    book.notebook.save();
    state.ResumeTiming();
    model.refresh();
  }
  state.counters["rows"] = double(rows.rowCount());
}

void openLibrary(benchmark::State& state, int scale) {
  Notebook& book = notebookOf(scale);
  for (auto _ : state) {
    LibraryModel model(*book.notebook.store, book.notebook.services.defaults, [&] { return book.now; }, book.notebook.calendar());
    benchmark::DoNotOptimize(model.savedCount());
  }
}

struct Named {
  const char* name;
  void (*run)(benchmark::State&, int);
};
constexpr Named kBenchmarks[] = {
    {"BM_SavedListAfterASave", savedListAfterASave}, {"BM_SidebarPlaces", sidebarPlaces},
    {"BM_ListsAfterALookup", listsAfterALookup},     {"BM_SearchKeystroke", searchKeystroke},
    {"BM_PlacePageAfterALookup", placePageAfterALookup}, {"BM_OpenLibrary", openLibrary},
};

void registerAll() {
  for (const Named& b : kBenchmarks) {
    for (int scale : kScales) {
      benchmark::RegisterBenchmark((std::string(b.name) + "/" + std::to_string(scale)).c_str(),
                                   [run = b.run, scale](benchmark::State& s) { run(s, scale); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(b.run == openLibrary ? 5 : 100);
    }
  }
}

std::vector<bench::Ratio> ratios() {
  std::vector<bench::Ratio> out;
  for (const Named& b : kBenchmarks) {
    out.push_back({std::string(b.name) + " twice the notebook / once", std::string(b.name) + "/2",
                   std::string(b.name) + "/1"});
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  return dravin::bench::runWithRatios(argc, argv, ratios());
}
