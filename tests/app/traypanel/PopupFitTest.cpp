/*
 * Feeds measured content heights to a PopupFit and reads the resulting geometry of a frameless
 * window back. The fixture ties window, content and fit together, and the tests let the event loop
 * settle before they look. The top edge must stay at 30 whatever the height does.
 */
#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/traypanel/PopupFit.h"

namespace dravin {
namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class Panel : public ::testing::Test {
 protected:
  // The window is declared first because the content becomes its child and the fit takes both.
  Panel() : content(new QWidget(&window)), fit(window, *content) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window.setGeometry(400, 30, 360, 300);
  }

  QWidget window{nullptr, Qt::Tool | Qt::FramelessWindowHint};
  QWidget* content;
  PopupFit fit;
};

TEST_F(Panel, GrowingContentExtendsTheWindowDownward) {
  window.show();
  settle();
  fit.setMeasuredHeight(420);
  settle();
  EXPECT_EQ(window.geometry(), QRect(400, 30, 360, 420)) << "the top edge stays";
  fit.setMeasuredHeight(250);
  settle();
  EXPECT_EQ(window.geometry(), QRect(400, 30, 360, 250));
}

TEST_F(Panel, AChangeUnderOnePixelResizesNothing) {
  window.show();
  settle();
  // 300.6 and 299.2 lie 0.6 and 0.8 from the present 300, so neither may round to 301 or 299.
  for (const qreal height : {300.0, 300.6, 299.2}) {
    fit.setMeasuredHeight(height);
    settle();
    EXPECT_EQ(window.geometry(), QRect(400, 30, 360, 300)) << height;
  }
}

TEST_F(Panel, AChangeWhileHiddenWaitsForTheNextShowing) {
  fit.setMeasuredHeight(380);
  settle();
  EXPECT_EQ(window.geometry().height(), 300);
  window.show();
  settle();
  EXPECT_EQ(window.geometry(), QRect(400, 30, 360, 380));
}

TEST_F(Panel, NoMeasureNoFit) {
  window.show();
  settle();
  fit.setMeasuredHeight(0);
  settle();
  EXPECT_EQ(window.geometry().height(), 300);
}

}  // namespace
}  // namespace dravin
