// Home on Qt's offscreen platform over a real notebook file: the add field
// and what it posts on the router, the two columns' arrangement, the
// practice card's states and its start, the reading to continue and "See
// all", and the page following the notebook and the shortcut.

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/HomeView.h"
#include "app/library/Library.h"
#include "app/widgets/PillButton.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/LibraryScene.h"

namespace dravin {
namespace {

using Page = LibrarySection::Page;
using State = HomeRules::PracticeState;

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = scene.library();
    library->resize(1080, 760);
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
  }

  HomeView& home() { return *library->home(); }
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library->homeModel().refreshPending(); }, 5000));
    QApplication::processEvents();
  }
  void type(const QString& text) {
    QLineEdit* edit = home().addField()->edit();
    edit->setFocus();
    edit->setText(text);
  }

  test::LibraryScene scene;
  std::unique_ptr<Library> library;
};

TEST_F(HomeTest, TheAddFieldPostsANewReading) {
  AddField& field = *home().addField();
  // Only white space: no "Add", and Return sends nothing and keeps it.
  type(QStringLiteral("   "));
  EXPECT_FALSE(field.addButton()->isVisible());
  QTest::keyClick(field.edit(), Qt::Key_Return);
  EXPECT_FALSE(scene.router.newReading());
  EXPECT_EQ(field.edit()->text(), QStringLiteral("   "));

  // A link by Return, behind "https://"; the field is emptied.
  type(QStringLiteral("  www.lemonde.fr/culture/article  "));
  EXPECT_TRUE(field.addButton()->isVisible());
  QTest::keyClick(field.edit(), Qt::Key_Return);
  ASSERT_TRUE(scene.router.newReading());
  EXPECT_EQ(*scene.router.newReading(),
            NewReadingRequest::forLink(QStringLiteral("https://www.lemonde.fr/culture/article"), false));
  EXPECT_TRUE(field.edit()->text().isEmpty());
  EXPECT_FALSE(field.addButton()->isVisible());

  // Pasted text by "Add".
  scene.router.setNewReading(std::nullopt);
  type(QStringLiteral("http requests are slow"));
  QTest::mouseClick(field.addButton(), Qt::LeftButton);
  ASSERT_TRUE(scene.router.newReading());
  EXPECT_EQ(scene.router.newReading()->kind, NewReadingRequest::Kind::Text);
  EXPECT_EQ(scene.router.newReading()->text, QStringLiteral("http requests are slow"));
}

TEST_F(HomeTest, FilesDroppedOrChosen) {
  AddField& field = *home().addField();
  // Three files dropped: the first is taken, whatever its type.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/one.odt")), QUrl::fromLocalFile(QStringLiteral("/tmp/two.pdf")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/three.epub"))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&field, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_TRUE(field.dropping());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&field, &drop);
  EXPECT_FALSE(field.dropping());
  ASSERT_TRUE(scene.router.newReading());
  EXPECT_EQ(scene.router.newReading()->kind, NewReadingRequest::Kind::File);
  EXPECT_EQ(scene.router.newReading()->file, QUrl::fromLocalFile(QStringLiteral("/tmp/one.odt")));

  // "File" opens a dialog for documents; a chosen file becomes the request,
  // a cancelled dialog sends nothing.
  scene.router.setNewReading(std::nullopt);
  QTest::mouseClick(field.fileButton(), Qt::LeftButton);
  ASSERT_TRUE(field.fileDialog());
  EXPECT_TRUE(field.fileDialog()->nameFilters().front().contains(QStringLiteral("*.epub")));
  field.fileDialog()->reject();
  QApplication::processEvents();
  EXPECT_FALSE(scene.router.newReading());
  QTest::mouseClick(field.fileButton(), Qt::LeftButton);
  ASSERT_TRUE(field.fileDialog());
  const QString path = scene.notebook.dir.path(QStringLiteral("Chapter.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Once upon a time.");
  file.close();
  emit field.fileDialog()->urlSelected(QUrl::fromLocalFile(path));
  ASSERT_TRUE(scene.router.newReading());
  EXPECT_EQ(scene.router.newReading()->file, QUrl::fromLocalFile(path));
}

TEST_F(HomeTest, OfflineTheFieldIsDisabled) {
  scene.notebook.services.reachability.report(false);
  scene.clock.advanceTo(Connectivity::kOfflineDelay + std::chrono::milliseconds(1));
  ASSERT_FALSE(scene.connectivity.isOnline());
  EXPECT_FALSE(home().addField()->isEnabled());
  EXPECT_TRUE(home().practice()->isEnabled());
}

TEST_F(HomeTest, ColumnsSideBySideFrom772) {
  // The page's whole width decides, its scroll bar included.
  const auto pageWidth = [&](int width) {
    home().resize(width, 760);
    QApplication::processEvents();
    return home().width();
  };
  ASSERT_EQ(pageWidth(772), 772);
  EXPECT_TRUE(home().sideBySide());
  ASSERT_EQ(pageWidth(771), 771);
  EXPECT_FALSE(home().sideBySide());
  QApplication::processEvents();
  EXPECT_EQ(home().practice()->parentWidget()->height(), 300);
}

TEST_F(HomeTest, PracticeCardStatesAndStart) {
  // Nothing saved: caught up, with the first line.
  EXPECT_EQ(home().practice()->state(), State::CaughtUp);
  EXPECT_TRUE(home().practice()->texts().contains(QStringLiteral("Words you save and sections you finish come back here.")));
  EXPECT_EQ(home().practice()->button(), nullptr);

  // Practised today beats the queue: done, and no "Practice more" with an empty queue.
  scene.notebook.services.defaults.set(DefaultsKeys::lastCompletedDay, scene.now);
  library->homeModel().refresh();
  EXPECT_EQ(home().practice()->state(), State::Done);
  EXPECT_TRUE(home().practice()->texts().contains(QStringLiteral("Nice work!")));
  EXPECT_EQ(home().practice()->button(), nullptr);
}

TEST_F(HomeTest, StartAsksForPracticeBeforeTheSection) {
  // Words of the learning language with meanings, due now: the queue is ready.
  scene.fill();
  for (const auto& word : scene.notebook.context().fetch<Word>()) {
    word.edit()->language = scene.practice.learningLanguage();
    word.edit()->review.due = scene.now.addDays(-1);
    word.edit()->setDefinitionState(DefinitionState::Ready);
  }
  scene.notebook.save();
  settle();
  ASSERT_FALSE(library->homeModel().queue().isEmpty());
  EXPECT_EQ(home().practice()->state(), State::Ready);
  const qsizetype items = qsizetype(library->homeModel().queue().items.size());
  EXPECT_TRUE(home().practice()->texts().contains(HomeRules::readyCount(items)));
  ASSERT_TRUE(home().practice()->button());
  EXPECT_EQ(home().practice()->button()->text(), QStringLiteral("Start practice"));

  std::vector<std::pair<bool, Page>> seen;
  const auto note = [&] {
    seen.emplace_back(scene.router.practiceRequested(),
                      scene.router.section().value_or(LibrarySection::of(Page::Home)).page);
  };
  QObject::connect(&scene.router, &Router::practiceRequestedChanged, note);
  QObject::connect(&scene.router, &Router::sectionChanged, note);
  QTest::mouseClick(home().practice()->button(), Qt::LeftButton);
  EXPECT_EQ(seen, (std::vector<std::pair<bool, Page>>{{true, Page::Home}, {true, Page::Review}}));

  // Done today with items left: "Practice more" starts again.
  scene.router.setSection(LibrarySection::of(Page::Home));
  scene.notebook.services.defaults.set(DefaultsKeys::lastCompletedDay, scene.now);
  library->homeModel().refresh();
  EXPECT_EQ(home().practice()->state(), State::Done);
  ASSERT_TRUE(home().practice()->button());
  EXPECT_EQ(home().practice()->button()->text(), QStringLiteral("Practice more"));
}

TEST_F(HomeTest, TheReadingColumnFollowsTheNotebook) {
  EXPECT_EQ(home().readingTitle()->text(), QStringLiteral("How it works"));
  EXPECT_FALSE(home().seeAll()->isVisible());
  EXPECT_TRUE(qobject_cast<HowItWorks*>(home().readingCard()));
  EXPECT_EQ(qobject_cast<HowItWorks*>(home().readingCard())->titles().back(),
            QStringLiteral("Press Ctrl+C twice on any word"));
  // A recorded shortcut changes the third step at once.
  scene.trigger.setShortcut(Shortcut{.keyCode = 37, .modifiers = 0, .twice = false, .display = QStringLiteral("Super+Alt+L")});
  EXPECT_EQ(qobject_cast<HowItWorks*>(home().readingCard())->titles().back(),
            QStringLiteral("Press Super+Alt+L on any word"));

  // Three parts of one series: one entry, its highest part, no "See all".
  for (int part = 1; part <= 3; ++part) {
    auto r = scene.notebook.reading(QStringLiteral("Le Petit Prince"), scene.notebook.at(9, 10 + part), part < 3);
    r.edit()->seriesID = QStringLiteral("prince");
    r.edit()->partIndex = part;
    r.edit()->partCount = 3;
    r.edit()->origin = QStringLiteral("Gallimard");
  }
  scene.notebook.save();
  settle();
  EXPECT_EQ(home().readingTitle()->text(), QStringLiteral("Continue reading"));
  auto* card = qobject_cast<ContinueCard*>(home().readingCard());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->reading()->partIndex, 3);
  EXPECT_EQ(card->chipText(), QStringLiteral("Gallimard \u00B7 Part 3 of 3"));
  EXPECT_EQ(card->progressText(), QStringLiteral("12 min left"));
  EXPECT_FALSE(home().seeAll()->isVisible());

  // A second entry brings "See all", which shows the shelf; the card opens its reading.
  scene.notebook.reading(QStringLiteral("La bibliothèque"), scene.notebook.at(8, 9), false);
  scene.notebook.save();
  settle();
  EXPECT_TRUE(home().seeAll()->isVisible());
  std::vector<QString> opened;
  scene.router.install(Router::Actions{.open = {},
                                       .openReader = [&](const store::Ref<StoredReading>& r) { opened.push_back(r->title); },
                                       .lookUp = {},
                                       .readLink = {},
                                       .ask = {}});
  card = qobject_cast<ContinueCard*>(home().readingCard());
  ASSERT_TRUE(card);
  QTest::mouseClick(card->button(), Qt::LeftButton);
  EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("Le Petit Prince")}));
  QTest::mouseClick(home().seeAll(), Qt::LeftButton);
  EXPECT_EQ(scene.router.section(), LibrarySection::of(Page::Readings));
}

}  // namespace
}  // namespace dravin
