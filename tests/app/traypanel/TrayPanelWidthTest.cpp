/*
 * Opens the popup on a notebook whose unfinished reading has a long title, then checks that popup
 * and panel keep the fixed width and that the reading's row ends at the right margin.
 */
#include <QAbstractButton>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPanelView.h"
#include "app/traypanel/TrayPopup.h"
#include "core/capture/Shortcut.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "support/PanelNotebook.h"
#include "support/RecordingRoutes.h"

namespace dravin {
namespace {

// A reading whose title needs two lines does not widen the panel past its
// window: every row stays inside the popup, none is cut at the right.
TEST(TrayPanelWidth, ALongReadingTitleWrapsInsideThePanelsWidth) {
  test::PanelNotebook notebook;
  notebook.reading(QStringLiteral("The night the library stayed open: how a small town kept reading"),
                   notebook.at(9, 0), false);
  notebook.save();
  KeyTriggerState trigger{true, Shortcut::standard()};
  FakeClipboard clipboard;
  test::RecordingRoutes routes;
  // The model works on the notebook, trigger, clipboard and routes, so these locals come first and
  // outlive it.
  TrayPanelModel model{*notebook.store, trigger, clipboard, routes, [&] { return notebook.at(10, 15); },
                       notebook.calendar()};
  TrayPopup popup(model, {});
  popup.open(QRect(600, 0, 24, 24), QPoint());
  QCoreApplication::processEvents();
  EXPECT_EQ(popup.width(), TrayPanelView::kWidth);
  EXPECT_EQ(popup.panel().width(), TrayPanelView::kWidth) << "the panel is the popup's width";
  QAbstractButton* row = nullptr;
  for (QAbstractButton* shown : popup.panel().findChildren<QAbstractButton*>(QStringLiteral("continueRow"))) {
    // A row hidden inside the panel may have no meaningful geometry, so just a visible one is
    // measured.
    if (shown->isVisibleTo(&popup.panel())) row = shown;
  }
  ASSERT_NE(row, nullptr);
  const QRect inPanel(row->mapTo(&popup.panel(), QPoint()), row->size());
  // QRect::right() is left + width - 1, the last column inside the rectangle, hence the extra 1
  // beside the margin of 16.
  EXPECT_EQ(inPanel.right(), TrayPanelView::kWidth - 16 - 1) << "16 points from the right edge, like the others";
}

}  // namespace
}  // namespace dravin
