// The word page over a real notebook file: what its head, meaning, forms,
// sentence, examples and side column show of a word, the two columns and
// their stacking, the definition states with "Look up again" and "Try
// again" held while one is on its way, a definition arriving while the page
// is open, the ask bar, and the confirmed delete with its tombstones.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/library/DetailPages.h"
#include "app/library/Library.h"
#include "app/library/WordListPage.h"
#include "app/library/WordPage.h"
#include "core/library/WordPageTexts.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Word.h"
#include "platform/store/Container.h"
#include "support/LibraryScene.h"

namespace dravin {
namespace {

using Page = LibrarySection::Page;

class WordPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.fill();
    word = scene.fillWord();
    ASSERT_TRUE(word);
    scene.router.setSection(LibrarySection::of(Page::Saved));
    scene.router.setSelected(LibrarySelection::saved(QStringLiteral("w:fermer")));
    library = scene.library();
    library->resize(1440, 800);
    library->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(library.get()));
  }

  WordPage* page() { return qobject_cast<WordPage*>(library->wordList()->detail()->page()); }
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !library->model().refreshPending(); }, 5000));
    QApplication::processEvents();
  }

  test::LibraryScene scene;
  std::unique_ptr<Library> library;
  store::Ref<Word> word;
};

TEST_F(WordPageTest, WhatThePageShows) {
  ASSERT_TRUE(page());
  const QStringList texts = page()->texts();
  for (const QString& shown :
       {QStringLiteral("WORD"), QStringLiteral("fermer"), QStringLiteral("/fɛʁ.me/"), QStringLiteral("to close, to shut"),
        QStringLiteral("SYNONYMS"), QStringLiteral("WORD FAMILY"),
        QStringLiteral("From Latin firmare, to make firm: what is shut is made fast."),
        (QStringLiteral("From ") + test::LibraryScene::paper().shortName()).toUpper(),
        QStringLiteral("EXAMPLE"), QStringLiteral("Close the door, please."), QStringLiteral("YOUR HISTORY"),
        QStringLiteral("WHERE YOU READ IT"), QStringLiteral("Ask Dravin about this")}) {
    EXPECT_TRUE(texts.contains(shown)) << shown.toStdString();
  }
  // The sentence it was met in, quoted, its form in bold; the example not quoted.
  EXPECT_TRUE(texts.contains(QStringLiteral("\u201CLa biblioth\u00E8que ne <b>ferme</b> jamais, m\u00EAme la nuit.\u201D")))
      << texts.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("<b>Ferme</b>z la porte, s'il vous pla\u00EEt.")));
  // The outside dictionary, in the meaning language.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("More in ")); }));
  // Captured once: no count; no lookup record of the lemma: no "Looked up" line.
  for (const QString& text : texts) EXPECT_FALSE(text.startsWith(QStringLiteral("Captured"))) << text.toStdString();
  EXPECT_EQ(page()->lemma()->font().pixelSize(), 40);
  EXPECT_TRUE(page()->sideBySide());
}

TEST_F(WordPageTest, ANarrowPaneStacksTheColumns) {
  ASSERT_TRUE(page());
  page()->resize(WordPage::kSideBySide + 72, 600);
  QApplication::processEvents();
  EXPECT_TRUE(page()->sideBySide());
  page()->resize(WordPage::kSideBySide + 71, 600);
  QApplication::processEvents();
  EXPECT_FALSE(page()->sideBySide());
}

TEST_F(WordPageTest, DefinitionStatesAndADefinitionArriving) {
  ASSERT_TRUE(page());
  EXPECT_TRUE(page()->lookUpAgain()->isEnabled());
  // Pending: the spinner's row; neither action may start a second definition.
  word.edit()->setDefinitionState(DefinitionState::Pending);
  scene.notebook.save();
  settle();
  EXPECT_TRUE(page()->texts().contains(QStringLiteral("Looking up the meaning...")));
  EXPECT_FALSE(page()->lookUpAgain()->isEnabled());
  // Failed: "Try again".
  word.edit()->setDefinitionState(DefinitionState::Failed);
  scene.notebook.save();
  settle();
  EXPECT_TRUE(page()->texts().contains(QStringLiteral("The meaning hasn't arrived yet")));
  ASSERT_TRUE(page()->tryAgain());
  // The meaning arrives while the page is open.
  word.edit([](Word& w) {
    w.definition.meaning = QStringLiteral("the ray of light");
    w.setDefinitionState(DefinitionState::Ready);
  });
  scene.notebook.save();
  settle();
  EXPECT_TRUE(page()->texts().contains(QStringLiteral("the ray of light")));
  EXPECT_EQ(page()->tryAgain(), nullptr);
}

TEST_F(WordPageTest, TheAskBarAsksAndNeedsTheNetwork) {
  ASSERT_TRUE(page());
  std::vector<QString> asked;
  scene.router.install(Router::Actions{.open = {},
                                       .openReader = {},
                                       .lookUp = {},
                                       .readLink = {},
                                       .ask = [&](const store::Ref<Word>& w) { asked.push_back(w->lemma); }});
  QTest::mouseClick(page()->askBar(), Qt::LeftButton);
  EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("fermer")});
  scene.notebook.services.reachability.report(false);
  scene.clock.advanceTo(Connectivity::kOfflineDelay + std::chrono::milliseconds(1));
  EXPECT_FALSE(page()->askBar()->isEnabled());
  EXPECT_TRUE(page()->lookUpAgain()->isEnabled());
}

TEST_F(WordPageTest, DeletingAsksAndLeavesTombstones) {
  ASSERT_TRUE(page());
  const QUuid uploaded = QUuid::createUuid();
  word->captures.all().front().edit()->syncID = uploaded;
  word.edit()->syncedFingerprint = QStringLiteral("synced");
  scene.notebook.save();
  settle();
  const qint64 lookups = scene.notebook.context().count<Lookup>();

  page()->askToDelete();
  ASSERT_TRUE(page()->deleteQuestion());
  EXPECT_EQ(page()->deleteQuestion()->text(), QStringLiteral("Delete \u201Cfermer\u201D?"));
  EXPECT_EQ(page()->deleteQuestion()->informativeText(),
            QStringLiteral("Its saves go with it. Your lookup history stays. This can't be undone."));

  // A failed save writes neither the tombstones nor the deletion.
  scene.notebook.services.saveFaults.failNext(1);
  page()->deleteQuestion()->findChild<QPushButton*>(QStringLiteral("delete"))->click();
  QApplication::processEvents();
  {
    // The file as another reader sees it.
    store::Container reader;
    registerNotebookTypes(reader);
    QString error;
    ASSERT_TRUE(reader.openForReading(scene.notebook.store->container().path(), &error)) << error.toStdString();
    EXPECT_EQ(reader.mainContext().count<DeletedCapture>(), 0);
    EXPECT_EQ(reader.mainContext().count<Word>(), 4);
  }
  // The next save writes both at once.
  ASSERT_TRUE(scene.notebook.context().save());
  EXPECT_EQ(scene.notebook.context().count<Word>(), 3);
  const auto tombstones = scene.notebook.context().fetch<DeletedCapture>();
  ASSERT_EQ(tombstones.size(), 1u);
  EXPECT_EQ(tombstones.front()->syncID, uploaded);
  EXPECT_EQ(scene.notebook.context().count<DeletedWord>(), 1);
  EXPECT_EQ(scene.notebook.context().count<Lookup>(), lookups);
}

TEST(WordPageTexts, KindsCountsAndHistory) {
  const auto chip = [](const char* lemma) {
    Word w(QString::fromUtf8(lemma), QDateTime::currentDateTimeUtc());
    return WordPageTexts::chipName(WordPageTexts::chipOf(w));
  };
  EXPECT_EQ(chip("rayon"), QStringLiteral("Word"));
  EXPECT_EQ(chip("sin embargo"), QStringLiteral("Phrase"));
  EXPECT_EQ(chip("la nuit tombe."), QStringLiteral("Sentence"));
  EXPECT_FALSE(WordPageTexts::capturedText(1));
  EXPECT_EQ(WordPageTexts::capturedText(2), QStringLiteral("Captured 2\u00D7"));
  EXPECT_EQ(WordPageTexts::lookedUpLine(1), QStringLiteral("Looked up 1 time on this computer"));
  EXPECT_EQ(WordPageTexts::lookedUpLine(3), QStringLiteral("Looked up 3 times on this computer"));
}

}  // namespace
}  // namespace dravin
