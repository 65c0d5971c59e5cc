/*
 * Builds the library window's screens, all from one State value. LibraryFixtures first fills the
 * notebook to suit the state; library() then points the router at a page, creates the window, and
 * finally applies the searches and selections that come after its creation. The fixtures go into
 * the Shown beside the window, since the scene holds the notebook and router behind it. The
 * switches name every state and have no default, so a compiler that checks enum switches can point
 * to the places a new state still has to be handled.
 */
#include "LibraryScreens.h"

#include <QLineEdit>

#include "app/library/LibraryModel.h"
#include "core/notebook/Word.h"
#include "platform/defaults/DefaultsKeys.h"
#include "core/text/TextKey.h"
#include "support/LibraryScene.h"

namespace dravin::screens {

namespace {

// A state decides four things: the notebook's content, the page, what is searched or selected, and
// the window's size.
enum class State {
  Saved,
  Searched,
  Empty,
  Place,
  Sentence,
  Lookup,
  Placeholder,
  HomeEmpty,
  HomeReady,
  HomeCaughtUp,
  HomeDone,
  ShelfEmpty,
  ShelfFull,
  WordReady,
  WordFailed,
  WordPending,
  WordNarrow,
};

// The window's default size, as the learner first sees it.
constexpr int kWidth = 1080;
constexpr int kHeight = 700;

struct LibraryFixtures {
  // The scene member is already constructed when this body runs, so the states that return at once
  // get the notebook just as the scene starts it.
  explicit LibraryFixtures(State state) {
    switch (state) {
      case State::Empty:
      case State::HomeEmpty:
      case State::ShelfEmpty: return;
      case State::HomeCaughtUp:
        scene.fill();
        // Every word answered for today: the next comes in three days.
        for (const auto& word : scene.notebook.context().fetch<Word>()) {
          word.edit()->review.due = scene.now.addDays(3);
        }
        // The new due dates are saved before the window is created, so that Home finds no word
        // due. With today the 10th, every word is next due on the 13th.
        scene.notebook.save();
        return;
      case State::HomeDone:
      case State::ShelfFull:
        scene.fill();
        scene.fillReadings();
        // Home counts the day as done through this default, not through the words. ShelfFull
        // shares the same data but leaves the default unset.
        if (state == State::HomeDone) scene.notebook.services.defaults.set(DefaultsKeys::lastCompletedDay, scene.now);
        return;
      case State::Saved:
      case State::Searched:
      case State::Place:
      case State::Sentence:
      case State::Lookup:
      case State::Placeholder:
      // Words but no readings: fillReadings() is left out, which is why HomeReady has no reading
      // to continue.
      case State::HomeReady: scene.fill(); return;
      case State::WordReady:
      case State::WordNarrow:
      case State::WordFailed:
      case State::WordPending: {
        scene.fill();
        // Comes on top of the general fill. library() selects this word by its key, so the text
        // that fillWord() saves and the key used there have to agree.
        const auto word = scene.fillWord();
        if (state == State::WordFailed || state == State::WordPending) {
          // WordReady and WordNarrow skip this and keep the definition as fillWord() left it.
          word.edit()->setDefinitionState(state == State::WordFailed ? DefinitionState::Failed : DefinitionState::Pending);
          scene.notebook.save();
        }
        return;
      }
    }
  }
  test::LibraryScene scene;
};

std::function<Shown()> library(State state) {
  return [state] {
    auto fixtures = std::make_shared<LibraryFixtures>(state);
    // A reference into the shared fixtures; it stays valid because the Shown takes over a share of
    // them before the builder returns.
    test::LibraryScene& scene = fixtures->scene;
    using Page = LibrarySection::Page;
    switch (state) {
      case State::HomeEmpty:
      case State::HomeReady:
      case State::HomeCaughtUp:
      // The Home states set no section, so the router keeps the one it starts with.
      case State::HomeDone: break;
      case State::ShelfEmpty:
      case State::ShelfFull: scene.router.setSection(LibrarySection::of(Page::Readings)); break;
      case State::WordReady:
      case State::WordFailed:
      case State::WordPending:
      case State::WordNarrow:
        // The page is set first, then the word selected on it. Keys of saved words start with
        // \"w:\".
        scene.router.setSection(LibrarySection::of(Page::Saved));
        scene.router.setSelected(LibrarySelection::saved(QStringLiteral("w:fermer")));
        break;
      case State::Saved:
      case State::Searched:
      case State::Empty:
      case State::Sentence:
      case State::Placeholder: scene.router.setSection(LibrarySection::of(Page::Saved)); break;
      // The name has to match the source of lookups that fill() records, or the page would have
      // nothing to list.
      case State::Place:
      case State::Lookup: scene.router.setSection(LibrarySection::place(QStringLiteral("Le Petit Prince.pdf"))); break;
    }
    // The router is already on its page here, so the window is created there. What follows needs
    // the finished window or selects within it, and the search field exists only from this point
    // on.
    auto library = scene.library();
    switch (state) {
      // The blanks and capitals are part of the query, and the screen's description quotes it
      // exactly, so change the two together.
      case State::Searched: library->sidebar()->searchField()->setText(QStringLiteral("  LE ")); break;
      // Keys of saved sentences are \"s:\" followed by the text key. Deriving the key from the
      // sentence keeps it in step with textKey(), but the sentence itself has to be the one that
      // fill() saves.
      case State::Sentence:
        scene.router.setSelected(LibrarySelection::saved(
            QStringLiteral("s:") + textKey(QString::fromUtf8("Il était une fois un petit prince qui habitait une "
                                                             "planète à peine plus grande que lui."))));
        break;
      // A lookup is selected by its bare text key, without the prefix that saved words and
      // sentences carry.
      case State::Lookup: scene.router.setSelected(LibrarySelection::lookup(textKey(QString::fromUtf8("une étoile")))); break;
      // The query has to match nothing in the filled notebook, or the list would show instead of
      // the placeholder.
      case State::Placeholder: library->sidebar()->searchField()->setText(QStringLiteral("xylophone")); break;
      case State::Saved:
      case State::Empty:
      case State::Place:
      case State::HomeEmpty:
      case State::HomeReady:
      case State::HomeCaughtUp:
      case State::HomeDone:
      case State::ShelfEmpty:
      case State::ShelfFull:
      case State::WordReady:
      case State::WordFailed:
      case State::WordPending:
      case State::WordNarrow: break;
    }
    // As in the main window, whose least size this is.
    library->setMinimumSize(820, 520);
    Shown shown;
    // The pointer is empty after this move, so anything still to be set on the window belongs
    // above.
    shown.widget = std::move(library);
    shown.fixtures = fixtures;
    // Narrow, Home stacks its two columns.
    shown.width = state == State::WordNarrow ? 820 : state == State::WordReady ? 1440 : kWidth;
    // Gives 820 by 900 for WordNarrow, 1440 by 700 for WordReady and 1080 by 700 for the rest. The
    // narrow width equals the minimum set above; a smaller value would run against it.
    shown.height = state == State::WordNarrow ? 900 : kHeight;
    return shown;
  };
}

}  // namespace

// Each state appears here exactly once. A new State stays unreachable until it gets an entry with
// a name of its own.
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
      {QStringLiteral("library-home-empty"), QStringLiteral("Home of an empty notebook: caught up, how it works"),
       library(State::HomeEmpty)},
      {QStringLiteral("library-home-ready"), QStringLiteral("Home with practice ready and no reading yet"),
       library(State::HomeReady)},
      {QStringLiteral("library-home-caughtup"), QStringLiteral("Home caught up, the next practice in three days"),
       library(State::HomeCaughtUp)},
      {QStringLiteral("library-home-done"), QStringLiteral("Home done for today, with a reading to continue"),
       library(State::HomeDone)},
      {QStringLiteral("library-shelf-empty"), QStringLiteral("the Reading page with nothing to read yet"),
       library(State::ShelfEmpty)},
      {QStringLiteral("library-shelf"), QStringLiteral("the Reading page: in progress, then finished"),
       library(State::ShelfFull)},
      {QStringLiteral("library-word"), QStringLiteral("a saved word's page, wide: the side column beside"),
       library(State::WordReady)},
      {QStringLiteral("library-word-failed"), QStringLiteral("a word whose meaning did not arrive: Try again"),
       library(State::WordFailed)},
      {QStringLiteral("library-word-pending"), QStringLiteral("a word whose meaning is being looked up"),
       library(State::WordPending)},
      {QStringLiteral("library-word-narrow"), QStringLiteral("a word's page in a narrow pane: the side column below"),
       library(State::WordNarrow)},
  };
}

}  // namespace dravin::screens
