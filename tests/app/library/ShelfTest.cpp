// The Reading page over a real notebook file: the shelf's order and its two
// grids, each row's texts and saved count, the grid's columns, and deleting
// a series: every part, every id queued, the held text removed only after
// the save, and kept when the save fails.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/HomeView.h"
#include "app/library/Library.h"
#include "app/library/WordListPage.h"
#include "app/library/ShelfModel.h"
#include "app/library/ShelfPage.h"
#include "app/library/LibraryPieces.h"
#include "app/widgets/PageHeader.h"
#include "core/library/ShelfRules.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/LibraryScene.h"

namespace dravin {
namespace {

using Page = LibrarySection::Page;

// The window is built by open(), not on construction, so a test can fill the notebook and the held
// texts first and the page then comes up over them. A fatal assertion inside open(), settle() or
// confirm() leaves just that helper, not the test that called it.
class ShelfTest : public ::testing::Test {
 protected:
  void open() {
    // The section is chosen before the library exists, so the window comes up on the shelf and
    // shelf() has a page to return.
    scene.router.setSection(LibrarySection::of(Page::Readings));
    library = scene.library();
    library->resize(1080, 760);
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
  }
  ShelfPage& shelf() { return *library->shelf(); }
  void settle() {
    // A refresh runs later than the save that causes it, so row pointers and counts may be read
    // only once none is pending. The extra round of events afterwards lets the widgets catch up
    // with the model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library->shelfModel().refreshPending(); }, 5000));
    QApplication::processEvents();
  }
  static QStringList titles(const std::vector<BookRow*>& rows) {
    QStringList out;
    for (const BookRow* row : rows) out << row->reading()->title;
    return out;
  }
  // Confirms the open delete question.
  void confirm() {
    QMessageBox* question = shelf().deleteQuestion();
    ASSERT_TRUE(question);
    // Found by object name, so the button's wording can change without touching this helper.
    QAbstractButton* remove = question->findChild<QPushButton*>(QStringLiteral("delete"));
    ASSERT_TRUE(remove);
    remove->click();
    QApplication::processEvents();
  }

  // Declared before the library, so it is destroyed after it: the window is made from the scene
  // and must not outlive it.
  test::LibraryScene scene;
  std::unique_ptr<Library> library;
};

TEST_F(ShelfTest, AnEmptyShelf) {
  open();
  EXPECT_EQ(shelf().header()->subtitle()->text(), QStringLiteral("Bring in an article, a video or a PDF."));
  ASSERT_TRUE(shelf().empty());
  EXPECT_EQ(shelf().empty()->title()->text(), QStringLiteral("Nothing to read yet"));
  EXPECT_TRUE(shelf().inProgress().empty());
  EXPECT_EQ(shelf().finishedHeading(), nullptr);
  QTest::mouseClick(shelf().newReading(), Qt::LeftButton);
  ASSERT_TRUE(scene.router.newReading());
  EXPECT_EQ(*scene.router.newReading(), NewReadingRequest::blank());
}

TEST_F(ShelfTest, RowsInProgressThenFinished) {
  // Seven readings are stored, three of them parts of one series. The series takes one row, so 7 -
  // 3 + 1 = 5 rows: two in progress and three finished.
  scene.fillReadings();
  open();
  EXPECT_EQ(shelf().header()->subtitle()->text(), QStringLiteral("Rewritten at your level, in short sections."));
  // The series stands once, by its third part, where its newest-opened part stands.
  EXPECT_EQ(titles(shelf().inProgress()),
            (QStringList{"La bibliothèque qui ne ferme jamais", "Le Petit Prince"}));
  EXPECT_EQ(titles(shelf().finished()), (QStringList{"Los libros que leímos este verano", "Notes de cours",
                                                    "Vingt mille lieues sous les mers"}));
  EXPECT_EQ(shelf().finishedCount()->text(), QStringLiteral("3"));
  EXPECT_EQ(shelf().columns(), 2);

  const BookRow* book = shelf().inProgress()[1];
  EXPECT_EQ(book->reading()->partIndex, 3);
  // Two words saved in part 1 count for the whole series.
  EXPECT_EQ(book->texts(), (QStringList{"Le Petit Prince", "Le Petit Prince.pdf \u00B7 Part 3 of 3", "12 min left", "2"}));
  ASSERT_TRUE(book->saved());
  EXPECT_EQ(book->saved()->toolTip(), QStringLiteral("2 words saved here"));
  const BookRow* article = shelf().inProgress()[0];
  EXPECT_EQ(article->saved()->toolTip(), QStringLiteral("1 word saved here"));
  const BookRow* notes = shelf().finished()[1];
  EXPECT_EQ(notes->texts(), (QStringList{"Notes de cours", "Finished"}));
  // With nothing saved there is no count at all, neither a "0" among the texts nor a widget to
  // hover over.
  EXPECT_EQ(notes->saved(), nullptr);

  // Narrow, one column.
  shelf().resize(600, 760);
  QApplication::processEvents();
  EXPECT_EQ(shelf().columns(), 1);

  // A row opens its reading.
  std::vector<int> opened;
  scene.router.install(Router::Actions{.open = {},
                                       .openReader = [&](const store::Ref<StoredReading>& r) { opened.push_back(r->partIndex); },
                                       .lookUp = {},
                                       .readLink = {},
                                       .ask = {}});
  // This row pointer was taken before the resize, so going from two columns to one has to move the
  // existing rows; rebuilding them would leave it dangling. The click opens part 3, the part the
  // row stands by.
  QTest::mouseClick(book->button(), Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<int>{3});
}

TEST_F(ShelfTest, DeletingASeriesTakesEveryPartAfterAConfirmation) {
  scene.fillReadings();
  ASSERT_TRUE(scene.held.write(QStringLiteral("petit-prince"), QStringLiteral("Lorsque j'avais six ans...")));
  // A second held text that belongs to no reading being deleted, to show that the removal is
  // limited to the series' own.
  ASSERT_TRUE(scene.held.write(QStringLiteral("another"), QStringLiteral("Stays.")));
  auto asked = scene.notebook.context().create<StoredAsk>();
  // Ties the ask to the book by id. It has to go with the reading, which the count of 0 after the
  // deletion checks.
  asked.edit()->readingID = scene.bookID;
  scene.notebook.save();
  std::vector<QString> ids;
  for (const auto& r : scene.notebook.context().fetch<StoredReading>()) {
    // Upper case without braces is the form in which the queue holds ids; any other spelling would
    // fail the comparison below.
    if (r->seriesID) ids.push_back(r->id.toString(QUuid::WithoutBraces).toUpper());
  }
  ASSERT_EQ(ids.size(), 3u);
  open();

  // Cancelled: nothing goes.
  shelf().askToDelete(shelf().inProgress()[1]->reading());
  ASSERT_TRUE(shelf().deleteQuestion());
  shelf().deleteQuestion()->reject();
  QApplication::processEvents();
  EXPECT_EQ(scene.notebook.context().count<StoredReading>(), 7);

  shelf().askToDelete(shelf().inProgress()[1]->reading());
  confirm();
  settle();
  // The three parts are gone from the seven readings, though the row that was asked about stands
  // by one of them.
  EXPECT_EQ(scene.notebook.context().count<StoredReading>(), 4);
  EXPECT_EQ(scene.notebook.context().count<StoredAsk>(), 0);
  QStringList queued = scene.notebook.services.defaults.value(DefaultsKeys::pendingReadingDeletions);
  // Both lists are sorted because the order of the queue is no part of the rule, just which ids
  // are in it.
  std::sort(queued.begin(), queued.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::vector<QString>(queued.begin(), queued.end()), ids);
  EXPECT_FALSE(scene.held.contains(QStringLiteral("petit-prince")));
  EXPECT_TRUE(scene.held.contains(QStringLiteral("another")));
  EXPECT_EQ(titles(shelf().inProgress()), QStringList{"La bibliothèque qui ne ferme jamais"});
  // The words saved from it stay, their captures naming it still.
  EXPECT_EQ(scene.notebook.context().count<Word>(), 3);
}

TEST_F(ShelfTest, AFailedSaveKeepsTheHeldTextAndTheQueue) {
  scene.fillReadings();
  ASSERT_TRUE(scene.held.write(QStringLiteral("petit-prince"), QStringLiteral("Lorsque j'avais six ans...")));
  open();
  const auto book = shelf().inProgress()[1]->reading();
  scene.notebook.services.saveFaults.failNext(1);
  // Calls the removal directly, without the question, to read its result: false when the save
  // fails.
  EXPECT_FALSE(scene.removal.remove(book));
  EXPECT_TRUE(scene.held.contains(QStringLiteral("petit-prince")));
  EXPECT_TRUE(scene.notebook.services.defaults.value(DefaultsKeys::pendingReadingDeletions).isEmpty());

  // The deletions stay pending; the next save writes them, and then they are queued.
  ASSERT_TRUE(scene.notebook.context().save());
  EXPECT_EQ(scene.notebook.services.defaults.value(DefaultsKeys::pendingReadingDeletions).size(), 3);
  EXPECT_FALSE(scene.held.contains(QStringLiteral("petit-prince")));
}

// The step to two columns lies exactly between 695 and 696. A narrow width still gives one column,
// not zero, and a very wide one stops at two.
TEST(ShelfRules, Columns) {
  EXPECT_EQ(ShelfRules::columns(339), 1);
  EXPECT_EQ(ShelfRules::columns(695), 1);
  EXPECT_EQ(ShelfRules::columns(696), 2);
  EXPECT_EQ(ShelfRules::columns(968), 2);
  EXPECT_EQ(ShelfRules::columns(5000), 2);
}

}  // namespace
}  // namespace dravin
