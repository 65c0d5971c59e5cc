/*
 * Fills a notebook with readings, words and lookups, then checks what the tray panel offers for
 * them and which route an action takes. Saved changes reach the model when events are processed;
 * views are built on the model, and actions go back through it to the recorded routes. The
 * fixture's close counter is part of each recorded call, so a string such as "openReader Half read
 * (closed 1)" also proves that the panel asked to close first. Popup placement is checked apart,
 * as plain geometry.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPanelView.h"
#include "app/traypanel/TrayPopup.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/SourceBadge.h"
#include "core/capture/Shortcut.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "support/PanelNotebook.h"
#include "support/RecordingRoutes.h"

namespace dravin {
namespace {

class TrayPanelTest : public ::testing::Test {
 protected:
  TrayPanelTest() {
    // The counter is read at the moment a route is called, not when the test compares strings.
    // That is what lets "closed 1" after a first action mean that the close came before the call.
    routes.closes = [this] { return closes; };
    QObject::connect(&model, &TrayPanelModel::closeRequested, [this] { ++closes; });
  }

  QStringList labels(QWidget& root) {
    QStringList texts;
    for (QLabel* label : root.findChildren<QLabel*>()) {
      // isVisibleTo asks whether the label would show if the root did, so this also works on a
      // view that was never shown, where isVisible is false throughout. Hidden labels are found by
      // findChildren too and must not count.
      if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    }
    return texts;
  }
  QList<QAbstractButton*> buttons(QWidget& root, const QString& name) {
    QList<QAbstractButton*> found;
    for (QAbstractButton* b : root.findChildren<QAbstractButton*>(name)) {
      if (b->isVisibleTo(&root)) found << b;
    }
    return found;
  }
  // Saves and lets the panel read the change.
  void save() {
    notebook.save();
    QCoreApplication::processEvents();
  }

  test::PanelNotebook notebook;
  KeyTriggerState trigger{true, Shortcut::standard()};
  FakeClipboard clipboard;
  test::RecordingRoutes routes;
  QDateTime now = notebook.at(10, 15);
  // The model works on the members above it, so they are declared first and outlive it. The clock
  // is a callback that reads now, which makes day 10 today: lookups placed on that day belong to
  // the day's list.
  TrayPanelModel model{*notebook.store, trigger, clipboard, routes, [this] { return now; }, notebook.calendar()};
  int closes = 0;
};

TEST_F(TrayPanelTest, SignedOutShowsTheSignInRowInsteadOfTheLookupFieldAndEverythingElse) {
  notebook.reading(QStringLiteral("A reading"), notebook.at(9, 9), false);
  save();
  model.setNeedsSignIn(true);
  TrayPanelView view(model, {});
  EXPECT_FALSE(view.lookupField()->isVisibleTo(&view));
  const QList<QAbstractButton*> start = buttons(view, QStringLiteral("startRow"));
  ASSERT_EQ(start.size(), 1);
  EXPECT_EQ(start[0]->accessibleName(), QStringLiteral("Sign in to start"));
  EXPECT_EQ(buttons(view, QStringLiteral("continueRow")).size(), 1);
  EXPECT_TRUE(labels(view).contains(QStringLiteral("LOOKED UP TODAY")));
  EXPECT_EQ(buttons(view, QStringLiteral("openDravin")).size(), 1);

  start[0]->click();
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("openMainWindow (closed 1)")});
}

TEST_F(TrayPanelTest, StartBlockFollowsSignInAndAccessibility) {
  struct Case {
    const char* name;
    bool needsSignIn;
    bool accessibilityEnabled;
    std::optional<QString> row;
    bool field;
  };
  // The first case lacks both sign-in and accessibility, and only the sign-in row appears, so
  // sign-in takes precedence. Missing accessibility alone adds a row but keeps the lookup field.
  const Case cases[] = {
      {"sign-in needed", true, false, QStringLiteral("Sign in to start"), false},
      {"the accessibility bus off", false, false, QStringLiteral("Allow Accessibility to start"), true},
      {"ready", false, true, std::nullopt, true},
  };
  for (const Case& c : cases) {
    model.setNeedsSignIn(c.needsSignIn);
    trigger.setAccessibilityEnabled(c.accessibilityEnabled);
    TrayPanelView view(model, {});
    const QList<QAbstractButton*> start = buttons(view, QStringLiteral("startRow"));
    EXPECT_EQ(start.size(), c.row ? 1 : 0) << c.name;
    if (c.row && !start.isEmpty()) {
      EXPECT_EQ(start[0]->accessibleName(), *c.row) << c.name;
    }
    EXPECT_EQ(view.lookupField()->isVisibleTo(&view), c.field) << c.name;
  }
}

TEST_F(TrayPanelTest, ReturnLooksUpTheTrimmedTextAfterClosingAndBlankTextDoesNothing) {
  TrayPanelView view(model, {});
  QLineEdit* field = view.lookupField();
  // Return on blank text leaves the spaces in the field, so a stray key press neither closes the
  // panel nor clears it.
  QTest::keyClicks(field, QStringLiteral("   "));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(routes.calls.isEmpty());
  EXPECT_EQ(field->text(), QStringLiteral("   "));
  EXPECT_EQ(closes, 0);

  field->clear();
  // The outer spaces are cut and the inner one stays. After the lookup the text is emptied in both
  // the model and the field, so they cannot disagree.
  QTest::keyClicks(field, QStringLiteral("  la maison "));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("lookUp la maison (closed 1)")});
  EXPECT_EQ(model.typed(), QString());
  EXPECT_EQ(field->text(), QString());
}

TEST_F(TrayPanelTest, CopiedLinksAreReadTrimmedAndAnythingElseHidesTheRow) {
  clipboard.copy(QStringLiteral("  https://example.com/article \n"), 1);
  model.shown();
  EXPECT_TRUE(model.hasCopiedLink());
  TrayPanelView view(model, {});
  const QList<QAbstractButton*> rows = buttons(view, QStringLiteral("copiedLinkRow"));
  ASSERT_EQ(rows.size(), 1);
  rows[0]->click();
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("readLink https://example.com/article (closed 1)")});

  // The clipboard changed to something else before the click.
  routes.calls.clear();
  clipboard.copy(QStringLiteral("HTTPS://EXAMPLE.COM/Loud"), 2);
  model.checkClipboard();
  EXPECT_TRUE(model.hasCopiedLink());
  // The clipboard changes after the last check, so the model still holds the old link.
  // openCopiedLink has to look again: it finds no link, calls no route and asks for no close. The
  // counter stays at 1 from the first click, and the view already built drops its row.
  clipboard.copy(QStringLiteral("not an address"), 3);
  model.openCopiedLink();
  EXPECT_FALSE(model.hasCopiedLink());
  EXPECT_TRUE(routes.calls.isEmpty());
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(buttons(view, QStringLiteral("copiedLinkRow")).isEmpty());

  // The scheme and host are put in lower case while the path keeps its capital L, because a path
  // can be case-sensitive and a host is not.
  clipboard.copy(QStringLiteral("HTTPS://EXAMPLE.COM/Loud"), 4);
  model.checkClipboard();
  model.openCopiedLink();
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("readLink https://example.com/Loud (closed 2)")});
}

TEST_F(TrayPanelTest, TheContinueRowOpensTheNewestUnfinishedReading) {
  // The finished reading is the newer one, day 10 against day 9, so choosing by date alone would
  // offer the wrong one.
  notebook.reading(QStringLiteral("Finished"), notebook.at(10, 9), true);
  notebook.reading(QStringLiteral("Half read"), notebook.at(9, 9), false, 1);
  save();
  TrayPanelView view(model, {});
  const QList<QAbstractButton*> rows = buttons(view, QStringLiteral("continueRow"));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]->accessibleName(), QStringLiteral("Half read"));
  EXPECT_TRUE(labels(view).contains(QStringLiteral("8 min left")));
  rows[0]->click();
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("openReader Half read (closed 1)")});
}

// A reading removed while the panel shows it (a sync, the library) is no
// longer offered: the row opens nothing, and the next look offers the next.
TEST_F(TrayPanelTest, TheContinueRowNeverOffersARemovedReading) {
  notebook.reading(QStringLiteral("Older"), notebook.at(8, 9), false, 1);
  const auto half = notebook.reading(QStringLiteral("Half read"), notebook.at(9, 9), false, 1);
  save();
  TrayPanelView view(model, {});
  const QList<QAbstractButton*> rows = buttons(view, QStringLiteral("continueRow"));
  ASSERT_EQ(rows.size(), 1);
  // The removal is not saved yet, so the row built earlier is still there to be clicked. The
  // reading must therefore be checked at the click, not just when the panel next reads the
  // notebook.
  notebook.context().remove(half);
  rows[0]->click();
  EXPECT_TRUE(routes.calls.isEmpty()) << routes.calls.join(',').toStdString();
  save();
  model.refresh();
  model.openContinueRow();
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("openReader Older (closed 1)")});
}

TEST_F(TrayPanelTest, AnEmptyDayNamesTheShortcut) {
  TrayPanelView view(model, {});
  const auto* hint = view.findChild<KeyHint*>(QStringLiteral("shortcutHint"));
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->key(), trigger.shortcut().display);
  EXPECT_TRUE(labels(view).contains(QStringLiteral("Select a word anywhere and press")));
  EXPECT_TRUE(buttons(view, QStringLiteral("lookupRow")).isEmpty());
}

TEST_F(TrayPanelTest, NineLookupsShowEightRowsAndTheOverflowLine) {
  const Source a = test::PanelNotebook::site(QStringLiteral("https://lemonde.fr/a"), QStringLiteral("Article A"));
  const Source b = test::PanelNotebook::site(QStringLiteral("https://elpais.com/b"), QStringLiteral("Artículo B"));
  // The remainder of i by 3 deals out the sources: 0 gives b, 1 gives a and 2 gives none, three
  // lookups each. The limit of eight thus counts rows over the whole day, not per source, and 9 -
  // 8 leaves the 1 of the overflow line.
  for (int i = 0; i < 9; ++i) {
    notebook.lookup(QStringLiteral("mot%1").arg(i), notebook.at(10, 9, i), i % 3 == 2 ? std::nullopt : std::optional(i % 3 ? a : b));
  }
  save();
  TrayPanelView view(model, {});
  EXPECT_EQ(buttons(view, QStringLiteral("lookupRow")).size(), 8);
  EXPECT_EQ(view.findChild<KeyHint*>(QStringLiteral("shortcutHint")), nullptr);
  EXPECT_TRUE(labels(view).contains(QStringLiteral("and 1 more today")));
  EXPECT_TRUE(labels(view).contains(QStringLiteral("This week \u00B7 9 looked up \u00B7 0 saved")));
}

TEST_F(TrayPanelTest, AClickOnALookupSelectsItThenClosesThenOpensTheMainWindow) {
  const Source site = test::PanelNotebook::site(QStringLiteral("https://www.spiegel.de/x"), QStringLiteral("Titel"));
  // The word is saved as "haus" and looked up as "Haus", so the match ignores case. Being saved,
  // it leads to the Saved page although its lookup has a source. Baum is not saved and leads to
  // its source; Wald has neither and falls back to Saved.
  notebook.word(QStringLiteral("haus"), notebook.at(1, 9));
  notebook.lookup(QStringLiteral("Haus"), notebook.at(10, 9), site);
  notebook.lookup(QStringLiteral("Baum"), notebook.at(10, 10), site);
  notebook.lookup(QStringLiteral("Wald"), notebook.at(10, 11));
  save();
  TrayPanelView view(model, {});
  const QList<QAbstractButton*> rows = buttons(view, QStringLiteral("lookupRow"));
  ASSERT_EQ(rows.size(), 3);
  struct Case {
    QString text;
    LibraryPage section;
    QString sourceName;
  };
  const Case cases[] = {{QStringLiteral("Haus"), LibraryPage::Saved, QString()},
                        {QStringLiteral("Baum"), LibraryPage::Source, site.shortName()},
                        {QStringLiteral("Wald"), LibraryPage::Saved, QString()}};
  for (const Case& c : cases) {
    routes.calls.clear();
    routes.places.clear();
    // Closes add up over the loop, so the expected counts are relative to this one. The selection
    // is recorded at the old count and the opening at one more, which proves the order: select,
    // close, open.
    const int before = closes;
    auto row = std::find_if(rows.begin(), rows.end(), [&](QAbstractButton* b) { return b->accessibleName() == c.text; });
    ASSERT_NE(row, rows.end()) << c.text.toStdString();
    (*row)->click();
    ASSERT_EQ(routes.places.size(), 1u);
    EXPECT_EQ(routes.places[0].section, c.section) << c.text.toStdString();
    EXPECT_EQ(routes.places[0].sourceName, c.sourceName) << c.text.toStdString();
    EXPECT_EQ(routes.places[0].selected, LibraryPlace::Selected::Lookup);
    EXPECT_EQ(routes.places[0].key, c.text.toLower());
    EXPECT_EQ(routes.calls, (QStringList{QStringLiteral("select (closed %1)").arg(before),
                                         QStringLiteral("openMainWindow (closed %1)").arg(before + 1)}));
  }
}

TEST_F(TrayPanelTest, ABurstOfSavesIsReadOnce) {
  QSignalSpy read(&model, &TrayPanelModel::activityChanged);
  notebook.lookup(QStringLiteral("eins"), notebook.at(10, 9));
  notebook.save();
  notebook.lookup(QStringLiteral("zwei"), notebook.at(10, 10));
  notebook.save();
  // A save does not make the model read at once; the read is put off to the event loop, where one
  // read answers both saves. Reading per save would give a count of 2 below.
  EXPECT_EQ(read.count(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(read.count(), 1);
  EXPECT_EQ(model.activity().todayCount, 2);
}

TEST_F(TrayPanelTest, TheGearMenuLeavesTheWindowOpen) {
  TrayPanelView view(model, {});
  auto* gear = view.findChild<QAbstractButton*>(QStringLiteral("gear"));
  ASSERT_TRUE(gear);
  // The actions are called on the model, as the gear button itself is only checked for presence.
  // Unlike a lookup or a link, they ask for no close, so the counter stays at 0.
  model.openSettings();
  model.checkForUpdates();
  model.quit();
  EXPECT_EQ(routes.calls, (QStringList{QStringLiteral("openSettings (closed 0)"),
                                       QStringLiteral("checkForUpdates (closed 0)"), QStringLiteral("quit (closed 0)")}));
}

TEST(PopupGeometry, CentredUnderTheIconOverItNearTheBottomAndInsideTheScreen) {
  const QRect topBar(0, 28, 1920, 1052);  // under a top bar of 28
  const QRect whole(0, 0, 1280, 1024);
  struct Case {
    const char* name;
    QRect available;
    QSize size;
    std::optional<QRect> icon;
    QPoint pointer;
    QPoint at;
  };
  // The popup goes 4 below the icon, or 4 above it when there is no room, and is then kept inside
  // the available area. In the first case the icon ends at 26, so the top is 30, and its middle
  // 1012 less 190 gives 822. At the right edge 1902 - 190 = 1712 is held to 1920 - 380 = 1540.
  // Above the bottom icon the top is 1050 - 4 - 500 = 546. A pointer counts as one pixel high: 300
  // + 1 + 4 = 305.
  const Case cases[] = {
      {"under a top bar's icon, centred", topBar, {380, 500}, QRect(1000, 2, 24, 24), {}, {822, 30}},
      {"at the right edge", topBar, {380, 500}, QRect(1890, 2, 24, 24), {}, {1540, 30}},
      {"above a bottom panel's icon", topBar, {380, 500}, QRect(500, 1050, 24, 24), {}, {322, 546}},
      {"at the pointer without an icon", topBar, {380, 500}, std::nullopt, {100, 300}, {0, 305}},
      {"an empty icon rectangle counts as none", topBar, {380, 500}, QRect(), {960, 900}, {771, 396}},
      {"a zero-sized icon counts as none", topBar, {380, 500}, QRect(700, 700, 0, 0), {960, 300}, {771, 305}},
      {"item of a panel along the top", whole, {380, 400}, QRect(1000, 0, 24, 24), {}, {822, 28}},
      {"item of a panel along the bottom", whole, {380, 400}, QRect(600, 1000, 24, 24), {}, {422, 596}},
      {"item in the right corner", whole, {380, 400}, QRect(1256, 0, 24, 24), {}, {900, 28}},
      {"item in the left corner", whole, {380, 400}, QRect(0, 0, 24, 24), {}, {0, 28}},
      {"pointer near the top", whole, {380, 400}, std::nullopt, {640, 10}, {451, 15}},
      {"pointer near the bottom", whole, {380, 400}, std::nullopt, {640, 1010}, {451, 606}},
      {"too tall for either side: inside the screen", topBar, {380, 1000}, QRect(1000, 500, 24, 24), {}, {822, 80}},
      {"taller than the screen: its top edge on the screen", whole, {380, 1100}, QRect(1000, 0, 24, 24), {}, {822, 0}},
  };
  // When neither side has room, a height of 1000 is moved up to 1080 - 1000 = 80 and covers the
  // icon. A height of 1100 on a screen of 1024 would start at -76, so the top edge takes
  // precedence and is set to 0.
  for (const Case& c : cases) {
    EXPECT_EQ(popupGeometry(c.icon, c.pointer, c.size, c.available), QRect(c.at, c.size)) << c.name;
  }
}

TEST_F(TrayPanelTest, ThePopupGrowsDownwardWithItsContent) {
  TrayPopup popup(model, {});
  popup.open(QRect(600, 0, 24, 24), QPoint());
  QCoreApplication::processEvents();
  const QRect before = popup.geometry();
  EXPECT_EQ(before.width(), TrayPanelView::kWidth);
  EXPECT_EQ(before.top(), 24 + TrayPopup::kGap);
  EXPECT_EQ(before.height(), popup.panel().height()) << "opened at the panel's height";

  for (int i = 0; i < 5; ++i) notebook.lookup(QStringLiteral("neu%1").arg(i), notebook.at(10, 9, i));
  save();
  // The new rows, their layout and the window's new height may need successive passes of the event
  // loop, so it runs again after the pass in save.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const QRect after = popup.geometry();
  EXPECT_EQ(after.top(), before.top());
  EXPECT_GT(after.height(), before.height());
  EXPECT_EQ(after.height(), popup.panel().sizeHint().height());

  popup.panel().lookupField()->setText(QStringLiteral("chat"));
  QTest::keyClick(popup.panel().lookupField(), Qt::Key_Return);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(routes.calls, QStringList{QStringLiteral("lookUp chat (closed 1)")});
}

TEST_F(TrayPanelTest, LongTextsNeitherWidenThePanelNorGiveTheTitleAThirdLine) {
  const QString title = QStringLiteral("Une très longue histoire de la bibliothèque municipale qui ne fermait "
                                       "jamais ses portes, même pendant les nuits les plus froides de l'hiver");
  notebook.reading(title, notebook.at(9, 9), false);
  notebook.lookup(QStringLiteral("anticonstitutionnellement et ainsi de suite jusqu'au bout de la ligne"),
                  notebook.at(10, 9), test::PanelNotebook::site(QStringLiteral("https://example.org/x"),
                                                               QStringLiteral("Un titre de page beaucoup trop long "
                                                                              "pour tenir sur une seule ligne du panneau")),
                  QStringLiteral("a translation that is also far too long to fit beside its text"));
  save();
  // Signing out swaps the lookup field for the sign-in row, so the width is checked in both
  // layouts. The size hint is checked too: a long text could ask for more than kWidth even while
  // the window holds its width.
  for (const bool signedOut : {false, true}) {
    model.setNeedsSignIn(signedOut);
    TrayPopup popup(model, {});
    popup.open(QRect(600, 0, 24, 24), QPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.panel().width(), TrayPanelView::kWidth) << signedOut;
    EXPECT_EQ(popup.panel().sizeHint().width(), TrayPanelView::kWidth) << signedOut;
    EXPECT_EQ(popup.width(), TrayPanelView::kWidth) << signedOut;
    QLabel* shown = nullptr;
    for (QLabel* label : popup.panel().findChildren<QLabel*>()) {
      if (label->text() == title) shown = label;
    }
    ASSERT_NE(shown, nullptr);
    // Line spacing can be a fraction while heights are whole pixels, so two lines are rounded up
    // before comparing.
    EXPECT_LE(shown->height(), std::ceil(QFontMetricsF(shown->font()).lineSpacing() * 2)) << signedOut;
    EXPECT_LE(shown->geometry().right(), TrayPanelView::kWidth) << signedOut;
  }
}

TEST_F(TrayPanelTest, ASecondTrayClickClosesThePopupAndEveryCloseIsSaid) {
  TrayPopup popup(model, {});
  QSignalSpy closed(&popup, &TrayPopup::closed);
  popup.toggle(std::nullopt, QPoint(300, 20));
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.geometry().top(), 20 + 1 + TrayPopup::kGap) << "under the pointer";
  popup.toggle(std::nullopt, QPoint(300, 20));
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(closed.count(), 1);

  popup.toggle(std::nullopt, QPoint(300, 20));
  // The model is called directly, without a click inside the popup, so its close request is what
  // hides the popup. The signal must be sent here just as after the second tray click, which takes
  // the count from 1 to 2.
  model.openMainWindow();
  EXPECT_FALSE(popup.isVisible()) << "an action closes it first";
  EXPECT_EQ(closed.count(), 2);
}

TEST_F(TrayPanelTest, AGroupsHeadingShowsTheSourcesBadge) {
  const Source site = test::PanelNotebook::site(QStringLiteral("https://www.lemonde.fr/a"), QStringLiteral("Article"));
  const Source iconless = test::PanelNotebook::site(QStringLiteral("https://elpais.com/b"), QStringLiteral("Artículo"));
  Source pdf;
  pdf.app = QStringLiteral("Document Viewer");
  pdf.document = QUrl::fromLocalFile(QStringLiteral("/home/learner/Le Petit Prince.pdf"));
  notebook.lookup(QStringLiteral("lire"), notebook.at(10, 9), site);
  notebook.lookup(QStringLiteral("leer"), notebook.at(10, 10), iconless);
  notebook.lookup(QStringLiteral("mouton"), notebook.at(10, 11), pdf);
  notebook.lookup(QStringLiteral("ailleurs"), notebook.at(10, 12));
  save();
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::blue);
  // Returning nullopt stands for an icon that is not there yet, and the badge then falls back to a
  // lettered tile.
  TrayPanelView view(model, [&](const QUrl& url) -> std::optional<QImage> {
    if (url.host() == QStringLiteral("www.lemonde.fr")) return icon;
    return std::nullopt;
  });
  // The table below relies on the badges coming in group order: mouton, leer, lire, the reverse of
  // how they were added. The letter E comes from elpais.com and not from the title Artículo, and
  // PDF comes from the file's extension and not from the app's name.
  const QList<SourceBadge*> badges = view.findChildren<SourceBadge*>();
  ASSERT_EQ(badges.size(), 3) << "a lookup without a source has no badge";
  struct Case {
    const char* name;
    bool siteIcon;
    QString tile;
  };
  // Newest group first: the document, the site without an icon, the site.
  const Case cases[] = {
      {"a PDF: its extension on a tile", false, QStringLiteral("PDF")},
      {"a site without an icon yet: its letter", false, QStringLiteral("E")},
      {"a site with its icon", true, QString()},
  };
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(badges[i]->showsSiteIcon(), cases[i].siteIcon) << cases[i].name;
    EXPECT_EQ(badges[i]->tileLabel(), cases[i].tile) << cases[i].name;
    EXPECT_EQ(badges[i]->size(), QSize(14, 14)) << cases[i].name;
  }
}

}  // namespace
}  // namespace dravin
