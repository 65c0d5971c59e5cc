#include "LibraryScreens.h"

#include <QLineEdit>

#include "app/library/LibraryModel.h"
#include "core/text/TextKey.h"
#include "support/LibraryScene.h"

namespace dravin::screens {

namespace {

enum class State { Saved, Searched, Empty, Place, Sentence, Lookup, Placeholder, Home };

// The window's default size, as the learner first sees it.
constexpr int kWidth = 1080;
constexpr int kHeight = 700;

struct LibraryFixtures {
  explicit LibraryFixtures(State state) {
    if (state != State::Empty) scene.fill();
  }
  test::LibraryScene scene;
};

std::function<Shown()> library(State state) {
  return [state] {
    auto fixtures = std::make_shared<LibraryFixtures>(state);
    test::LibraryScene& scene = fixtures->scene;
    using Page = LibrarySection::Page;
    switch (state) {
      case State::Home: break;
      case State::Saved:
      case State::Searched:
      case State::Empty:
      case State::Sentence:
      case State::Placeholder: scene.router.setSection(LibrarySection::of(Page::Saved)); break;
      case State::Place:
      case State::Lookup: scene.router.setSection(LibrarySection::place(QStringLiteral("Le Petit Prince.pdf"))); break;
    }
    auto library = scene.library();
    switch (state) {
      case State::Searched: library->sidebar()->searchField()->setText(QStringLiteral("  LE ")); break;
      case State::Sentence:
        scene.router.setSelected(LibrarySelection::saved(
            QStringLiteral("s:") + textKey(QString::fromUtf8("Il était une fois un petit prince qui habitait une "
                                                             "planète à peine plus grande que lui."))));
        break;
      case State::Lookup: scene.router.setSelected(LibrarySelection::lookup(textKey(QString::fromUtf8("une étoile")))); break;
      case State::Placeholder: library->sidebar()->searchField()->setText(QStringLiteral("xylophone")); break;
      case State::Saved:
      case State::Empty:
      case State::Place:
      case State::Home: break;
    }
    // As in the main window, whose least size this is.
    library->setMinimumSize(820, 520);
    Shown shown;
    shown.widget = std::move(library);
    shown.fixtures = fixtures;
    shown.width = kWidth;
    shown.height = kHeight;
    return shown;
  };
}

}  // namespace

std::vector<Screen> libraryScreens() {
  return {
      {QStringLiteral("library-saved"), QStringLiteral("the library's Saved page with words, sentences and revisits"),
       library(State::Saved)},
      {QStringLiteral("library-searched"), QStringLiteral("the Saved page narrowed by the search \"  LE \""),
       library(State::Searched)},
      {QStringLiteral("library-empty"), QStringLiteral("the Saved page of an empty notebook"), library(State::Empty)},
      {QStringLiteral("library-place"), QStringLiteral("a place page: the lookups made in one document, by day"),
       library(State::Place)},
      {QStringLiteral("library-sentence"), QStringLiteral("a saved sentence's page beside the Saved list"),
       library(State::Sentence)},
      {QStringLiteral("library-lookup"), QStringLiteral("a lookup's page beside its place's list"),
       library(State::Lookup)},
      {QStringLiteral("library-placeholder"), QStringLiteral("the Saved page when the search leaves nothing"),
       library(State::Placeholder)},
      {QStringLiteral("library-home"), QStringLiteral("a page built later: its title and one line"),
       library(State::Home)},
  };
}

}  // namespace dravin::screens
