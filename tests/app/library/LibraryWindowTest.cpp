// The library on Qt's offscreen platform over a real notebook file: the
// search, the sidebar and its pages, "Save" on a revisit and on a lookup's
// page, deleting a sentence, and the lists following the notebook.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/DetailPages.h"
#include "app/library/Library.h"
#include "app/library/LibraryLists.h"
#include "app/library/LibraryModel.h"
#include "app/library/PlaceListModel.h"
#include "app/library/SavedListModel.h"
#include "app/library/WordListPage.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/PillButton.h"
#include "core/capture/Shortcut.h"
#include "core/library/LibraryTexts.h"
#include "core/text/TextKey.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/keymonitor/KeyEvent.h"
#include "support/LibraryScene.h"

namespace dravin {
namespace {

using Page = LibrarySection::Page;
using RowKind = LibraryRows::RowKind;

// Gives each test its own filled notebook scene and a shown Library over it. Tests act through the
// router, the widgets or the notebook, then read the models and labels back.
class LibraryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records go in before the library is built, so its first lists already hold them and a
    // test can read them without settle().
    scene.fill();
    library = scene.library();
    library->resize(1080, 700);
    library->show();
  }

  SavedList& savedList() { return *library->wordList()->savedList(); }
  // The first lines of the Saved list's rows of one kind, in order.
  std::vector<QString> savedTexts(RowKind kind) {
    // Reads the list's model rather than its painted rows, so rows scrolled out of view count too.
    // Rows of other kinds are skipped, and the model's order is kept.
    std::vector<QString> out;
    SavedListModel& rows = savedList().rows();
    for (int i = 0; i < rows.rowCount(); ++i) {
      if (rows.kindAt(i) == kind) out.push_back(rows.data(rows.index(i), LibraryRows::TextRole).toString());
    }
    return out;
  }
  // Call this after a change to the notebook or the stored defaults and before reading the lists.
  // A refresh still pending after 5 s fails the test, but the assertion only leaves this helper:
  // the calling test runs on.
  void settle() {
    // The lists follow a save on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library->model().refreshPending(); }, 5000));
    QApplication::processEvents();
  }
  // The Saved page and the place pages share one header, so what this counts depends on the
  // router's section: saved items or matches on Saved, lookups on a place.
  QString subtitle() { return library->wordList()->header()->subtitle()->text(); }

  // Declared before the library so that it is destroyed after it: the library works on the scene's
  // router and notebook until its own end.
  test::LibraryScene scene;
  std::unique_ptr<Library> library;
};

TEST_F(LibraryWindowTest, SidebarListsPagesAndPlacesNewestFirst) {
  std::vector<QString> labels;
  for (SidebarRow* row : library->sidebar()->rows()) labels.push_back(row->label());
  EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Home"), QStringLiteral("Practice"), QStringLiteral("Profile"),
                                          QStringLiteral("Reading"), QStringLiteral("Saved"), QStringLiteral("lemonde.fr"),
                                          QStringLiteral("Le Petit Prince.pdf"), QStringLiteral("elpais.com")}));
  std::vector<qint64> counts;
  // The places come by their latest lookup, not by size: 3, 5, 2 is sorted neither up nor down.
  // The count is dereferenced, so a place row must have one.
  for (SidebarRow* row : library->sidebar()->placeRows()) counts.push_back(*row->count());
  EXPECT_EQ(counts, (std::vector<qint64>{3, 5, 2}));
  // Home is shown and highlighted; a click on a place shows its page.
  EXPECT_EQ(library->sidebar()->current()->label(), QStringLiteral("Home"));
  // Index 1 is the second place, "Le Petit Prince.pdf". The click sets the router's section and
  // the page follows within the same call, so no settle() is needed before the checks.
  library->sidebar()->placeRows()[1]->click();
  EXPECT_EQ(scene.router.section(), LibrarySection::place(QStringLiteral("Le Petit Prince.pdf")));
  EXPECT_EQ(library->page(), library->wordList());
  EXPECT_EQ(library->wordList()->header()->title()->fullText(), QStringLiteral("Le Petit Prince.pdf"));
  EXPECT_EQ(subtitle(), QStringLiteral("5 lookups here"));
  // "Looked up" shows Saved with no row highlighted.
  scene.router.setSection(LibrarySection::of(Page::LookedUp));
  // The sidebar has no row for this section, as the labels above show, so the highlight is cleared
  // instead of staying on the place clicked before.
  EXPECT_EQ(library->sidebar()->current(), nullptr);
  EXPECT_EQ(library->wordList()->header()->title()->fullText(), QStringLiteral("Saved"));
}

TEST_F(LibraryWindowTest, SearchMovesToSavedAndNarrowsTheList) {
  QLineEdit* search = library->sidebar()->searchField();
  EXPECT_EQ(search->placeholderText(), QStringLiteral("Search your words"));
  // One space is enough to leave Home for Saved, yet it narrows nothing: the subtitle still gives
  // all 6 items and does not speak of matches.
  search->setText(QStringLiteral(" "));
  EXPECT_EQ(scene.router.section(), LibrarySection::of(Page::Saved));
  EXPECT_EQ(subtitle(), QStringLiteral("6 words, phrases and sentences"));
  // The leading tab and the case are ignored, while the space inside still counts: the text works
  // as "le r", which only "le rayon" matches among the saved items.
  search->setText(QStringLiteral("\tLE R"));
  EXPECT_EQ(savedTexts(RowKind::Saved), (std::vector<QString>{QStringLiteral("le rayon")}));
  EXPECT_EQ(subtitle(), QStringLiteral("1 match"));
  search->setText(QStringLiteral("star"));
  // "une étoile" is a revisit; its translation matches.
  EXPECT_EQ(savedTexts(RowKind::Revisit), (std::vector<QString>{QString::fromUtf8("une étoile")}));
  // The subtitle counts matches among the saved items only. The revisit found by its translation
  // is listed but adds nothing, hence 0 and not 1.
  EXPECT_EQ(subtitle(), QStringLiteral("0 matches"));
  // On a place page the search narrows the place's lookups and stays there.
  scene.router.setSection(LibrarySection::place(QStringLiteral("Le Petit Prince.pdf")));
  search->setText(QStringLiteral("mouton"));
  EXPECT_EQ(scene.router.section(), LibrarySection::place(QStringLiteral("Le Petit Prince.pdf")));
  // The place's 5 lookups shrink to 1, and the wording turns singular. With no match it is plural
  // again, and the section stays on the place.
  EXPECT_EQ(subtitle(), QStringLiteral("1 lookup here"));
  search->setText(QStringLiteral("nothing like it"));
  EXPECT_EQ(subtitle(), QStringLiteral("0 lookups here"));
}

TEST_F(LibraryWindowTest, SaveOnARevisitMovesItToTheTop) {
  scene.router.setSection(LibrarySection::of(Page::Saved));
  EXPECT_EQ(savedTexts(RowKind::Revisit),
            (std::vector<QString>{QStringLiteral("sin embargo"), QStringLiteral("apprivoiser"),
                                  QString::fromUtf8("une étoile"), QStringLiteral("un mouton")}));
  SavedListModel& rows = savedList().rows();
  // -1 means not found, and the assertion after the loop stops the test before it is used as a
  // row. The kind is checked first because revisitAt() is dereferenced, which makes sense only for
  // a revisit row.
  int row = -1;
  for (int i = 0; i < rows.rowCount(); ++i) {
    if (rows.kindAt(i) == RowKind::Revisit && rows.revisitAt(i)->text == QStringLiteral("apprivoiser")) row = i;
  }
  ASSERT_GE(row, 0);
  // The cast gives null both when the row has no such widget and when it is not a button, so the
  // one assertion covers both.
  auto* save = qobject_cast<QAbstractButton*>(savedList().saveButton(row));
  ASSERT_NE(save, nullptr);
  save->click();
  settle();
  // The saved entry leaves the revisits and the other three keep their order. It becomes the first
  // saved row, and the total goes from 6 to 7. The index found above no longer applies once the
  // lists have changed.
  EXPECT_EQ(savedTexts(RowKind::Revisit), (std::vector<QString>{QStringLiteral("sin embargo"),
                                                                QString::fromUtf8("une étoile"), QStringLiteral("un mouton")}));
  ASSERT_FALSE(savedTexts(RowKind::Saved).empty());
  EXPECT_EQ(savedTexts(RowKind::Saved).front(), QStringLiteral("apprivoiser"));
  EXPECT_EQ(subtitle(), QStringLiteral("7 words, phrases and sentences"));
}

TEST_F(LibraryWindowTest, DeletingASentenceAsksFirst) {
  const QString text = QString::fromUtf8("La bibliothèque reste ouverte toute la nuit.");
  scene.router.setSection(LibrarySection::of(Page::Saved));
  // A saved sentence is selected by "s:" followed by the key of its text, not by the text itself.
  // Without the same textKey() the selection would name no item.
  scene.router.setSelected(LibrarySelection::saved(QStringLiteral("s:") + textKey(text)));
  ItemDetailPane* pane = library->wordList()->detail();
  ASSERT_EQ(pane->shown(), ItemDetail::Page::Saved);
  auto* page = qobject_cast<SentencePage*>(pane->page());
  ASSERT_NE(page, nullptr);

  // The question does not block: askToDelete() returns while it is open, so the test can look at
  // it and press its buttons itself.
  page->askToDelete();
  ASSERT_NE(page->deleteQuestion(), nullptr);
  EXPECT_EQ(page->deleteQuestion()->text(), LibraryTexts::deleteTitle(text));
  page->deleteQuestion()->button(QMessageBox::Cancel)->click();
  settle();
  EXPECT_NE(std::find(savedTexts(RowKind::Saved).begin(), savedTexts(RowKind::Saved).end(), text),
            savedTexts(RowKind::Saved).end());
  EXPECT_EQ(library->model().savedCount(), 6);

  // The page is asked for again after settle(), so the test does not depend on the pane keeping
  // the same page object through the refresh.
  page = qobject_cast<SentencePage*>(pane->page());
  ASSERT_NE(page, nullptr);
  page->askToDelete();
  ASSERT_NE(page->deleteQuestion(), nullptr);
  // The button is found by its object name, "delete", so that name must stay in step with this
  // test whatever the button's label says.
  page->deleteQuestion()->findChild<QPushButton*>(QStringLiteral("delete"))->click();
  settle();
  // Only now does the total fall from 6 to 5; after "Cancel" it was still 6. One sentence record
  // is left in the notebook, since the scene starts with two.
  EXPECT_EQ(library->model().savedCount(), 5);
  const std::vector<QString> left = savedTexts(RowKind::Saved);
  EXPECT_EQ(std::find(left.begin(), left.end(), text), left.end());
  // Gone from the file too; the selection names nothing now, so the pane
  // shows the placeholder until another row is chosen.
  EXPECT_EQ(scene.notebook.context().count(store::Fetch<SavedSentence>()), 1);
  EXPECT_EQ(pane->shown(), ItemDetail::Page::Placeholder);
}

TEST_F(LibraryWindowTest, SaveOnALookupsPageShowsTheSavedItem) {
  scene.router.setSection(LibrarySection::place(QStringLiteral("elpais.com")));
  scene.router.setSelected(LibrarySelection::lookup(QStringLiteral("el verano")));
  ItemDetailPane* pane = library->wordList()->detail();
  ASSERT_EQ(pane->shown(), ItemDetail::Page::Lookup);
  auto* page = qobject_cast<LookupPage*>(pane->page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->text()->text(), QStringLiteral("el verano"));
  // The test leaves the selection alone: saving is what turns the pane from the lookup's page to
  // the saved item's. The page pointer is not used after this click.
  page->save()->click();
  settle();
  EXPECT_EQ(pane->shown(), ItemDetail::Page::Saved);
  // The place's row now carries the saved dot.
  PlaceListModel& rows = library->wordList()->placeList()->rows();
  // Stays false both when the row has no dot and when the row is gone, so the check at the end
  // also proves that the lookup is still listed at its place.
  bool dotted = false;
  for (int i = 0; i < rows.rowCount(); ++i) {
    if (rows.data(rows.index(i), LibraryRows::TextRole).toString() == QStringLiteral("el verano")) {
      dotted = rows.data(rows.index(i), LibraryRows::SavedRole).toBool();
    }
  }
  EXPECT_TRUE(dotted);
}

TEST_F(LibraryWindowTest, RecordTextsAreShownAsPlainText) {
  // Markup comes in by several ways: the title has it openly, and the address has it
  // percent-encoded, where "%3Cb%3E" decodes to "<b>". The lookup's own text carries tags as well.
  Source page = test::PanelNotebook::site(QStringLiteral("https://elpais.com/a%3Cb%3Ebold%3C/b%3E"),
                                          QStringLiteral("<b>Title</b>"));
  auto lookup = scene.notebook.lookup(QStringLiteral("<i>cursiva</i>"), scene.now, page, QStringLiteral("<u>x</u>"));
  scene.notebook.save();
  settle();
  scene.router.setSection(LibrarySection::place(QStringLiteral("elpais.com")));
  scene.router.setSelected(LibrarySelection::lookup(lookup->key));
  auto* shown = qobject_cast<LookupPage*>(library->wordList()->detail()->page());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text()->textFormat(), Qt::PlainText);
  EXPECT_EQ(shown->text()->text(), QStringLiteral("<i>cursiva</i>"));
  // A QLabel's default format is AutoText, which renders a string as rich text when it looks like
  // markup. Each label showing a "<" must therefore be set to PlainText explicitly; the others are
  // passed over.
  for (QLabel* label : shown->findChildren<QLabel*>()) {
    if (label->text().contains(QLatin1Char('<'))) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
    }
  }
  // Tooltips have no text format to set, and Qt renders them as rich text when they look like it.
  // So the string itself must not contain the raw tag.
  for (SourceCard* card : shown->findChildren<SourceCard*>()) {
    EXPECT_FALSE(card->toolTip().contains(QStringLiteral("<b>"))) << qPrintable(card->toolTip());
  }
}

TEST_F(LibraryWindowTest, AWordSavedElsewhereAppearsInTheOpenList) {
  scene.router.setSection(LibrarySection::of(Page::Saved));
  // As the word card does: through the store, with a new lookup.
  scene.notebook.store->recordLookup(QStringLiteral("une planète"), test::LibraryScene::news());
  scene.notebook.store->save(QStringLiteral("une planète"), QStringLiteral("a planet"), test::LibraryScene::news(),
                             std::nullopt, std::nullopt);
  settle();
  ASSERT_FALSE(savedTexts(RowKind::Saved).empty());
  EXPECT_EQ(savedTexts(RowKind::Saved).front(), QString::fromUtf8("une planète"));
  EXPECT_EQ(subtitle(), QStringLiteral("7 words, phrases and sentences"));
  // This place was last with 2 lookups. The new one makes it the newest and moves it to the front
  // with 3, so recording and saving together add one lookup, not two.
  EXPECT_EQ(library->sidebar()->placeRows().front()->label(), QStringLiteral("elpais.com"));
  EXPECT_EQ(*library->sidebar()->placeRows().front()->count(), 3);
}

TEST_F(LibraryWindowTest, TheNotesFollowTheStoredShortcut) {
  // Nothing matches: the Saved list's note and the placeholder art show.
  scene.router.setSection(LibrarySection::of(Page::Saved));
  // The search text stays in the field for the rest of the test, which keeps the lists empty and
  // their notes in use across the changes of section.
  library->sidebar()->searchField()->setText(QStringLiteral("nothing like it"));
  scene.router.setSelected(std::nullopt);
  ItemDetailPane* pane = library->wordList()->detail();
  ASSERT_EQ(pane->shown(), ItemDetail::Page::Placeholder);
  // Reads both labels anew at each call, so the same lambda serves before and after a change. Its
  // order, list note then placeholder, must match that of the expected texts.
  const auto notes = [&] {
    return std::vector<QString>{library->wordList()->savedList()->emptyNote()->text()->text(),
                                pane->placeholder()->text()->text()};
  };
  const auto expected = [](const QString& phrase) {
    return std::vector<QString>{LibraryTexts::nothingSavedText(phrase), LibraryTexts::nothingHereText(phrase)};
  };
  EXPECT_EQ(notes(), expected(QStringLiteral("press Ctrl+C twice")));

  // As another window or a sync writes it: the defaults alone change.
  Defaults& defaults = scene.notebook.services.defaults;
  // The note uses the recorded display text, and "twice" appears only for a double press: false
  // here gives "press Super+Alt+L".
  const Shortcut recorded{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};
  defaults.set(DefaultsKeys::shortcut, recorded.toJson());
  // Checked before settle(): writing the default only schedules the refresh, it does not carry it
  // out at once.
  EXPECT_TRUE(library->model().refreshPending()) << "the notes follow on the next turn";
  settle();
  EXPECT_EQ(notes(), expected(QStringLiteral("press Super+Alt+L")));
  // A place page made after the change shows it too.
  scene.router.setSection(LibrarySection::place(QStringLiteral("Le Petit Prince.pdf")));
  EXPECT_EQ(library->wordList()->placeList()->emptyNote()->text()->text(),
            LibraryTexts::noLookupsText(QStringLiteral("press Super+Alt+L")));

  // The default is stored by removing the key.
  defaults.remove(DefaultsKeys::shortcut);
  settle();
  EXPECT_EQ(library->wordList()->placeList()->emptyNote()->text()->text(),
            LibraryTexts::noLookupsText(QStringLiteral("press Ctrl+C twice")));
  // The key was removed while a place page was showing, and the Saved page's notes must have
  // changed as well.
  scene.router.setSection(LibrarySection::of(Page::Saved));
  EXPECT_EQ(notes(), expected(QStringLiteral("press Ctrl+C twice")));
}

// The fixture's own library is dropped first because it follows the same router and would answer
// the requests made here too.
TEST_F(LibraryWindowTest, TheNewReadingRequestOpensItsDialogAndClosingClearsIt) {
  // Without a dialog handed in, a request opens nothing and is dropped.
  library.reset();
  {
    // The inner block ends this library before the next one is built, so a single library at a
    // time acts on the router.
    auto bare = scene.parts();
    bare.newReading = nullptr;
    Library without(bare, scene.router);
    // The request is dropped within this call, as no events are processed before the checks.
    scene.router.setNewReading(NewReadingRequest::blank());
    EXPECT_EQ(without.newReadingDialog(), nullptr);
    EXPECT_FALSE(scene.router.newReading().has_value());
  }

  std::vector<NewReadingRequest> asked;
  auto parts = scene.parts();
  // Stands in for the real dialog and notes each request, which shows that it was called once and
  // with the very link posted. The dialog belongs to the parent it is given.
  parts.newReading = [&](const NewReadingRequest& request, QWidget* parent) {
    asked.push_back(request);
    return new QDialog(parent);
  };
  Library withDialog(parts, scene.router);
  const auto link = NewReadingRequest::forLink(QStringLiteral("https://example.org/a"), false);
  scene.router.setNewReading(link);
  ASSERT_NE(withDialog.newReadingDialog(), nullptr);
  // A plain QDialog is not modal by default and the function above sets nothing, so the modality
  // comes from the library.
  EXPECT_EQ(withDialog.newReadingDialog()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(asked, std::vector<NewReadingRequest>{link});
  withDialog.newReadingDialog()->reject();
  QApplication::processEvents();
  EXPECT_FALSE(scene.router.newReading().has_value());
}

// Uses no fixture, because SetUp() would fill the notebook. The window is never shown here, so
// isVisible() would be false for any widget; isVisibleTo() tells whether the heading would appear
// once the library does.
TEST(LibraryEmpty, AnEmptyNotebookShowsItsNotes) {
  test::LibraryScene scene;
  auto library = scene.library();
  scene.router.setSection(LibrarySection::of(Page::Saved));
  EXPECT_TRUE(library->sidebar()->placeRows().empty());
  EXPECT_FALSE(library->sidebar()->placesHeading()->isVisibleTo(library.get()));
  EXPECT_EQ(library->wordList()->detail()->shown(), ItemDetail::Page::Placeholder);
  EXPECT_EQ(library->wordList()->header()->subtitle()->text(), QStringLiteral("0 words, phrases and sentences"));
}

}  // namespace
}  // namespace dravin
