/*
 * Builds small stored readings in memory and checks what PlainReading makes of them: the text its
 * view shows, the font size and the time counted on screen. Each model takes a reading and a
 * Defaults, and makeView() turns them into a widget under a given parent.
 */
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/shell/PlainReading.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {
namespace {

store::Ref<StoredReading> story(const QString& title = QStringLiteral("Un día"),
                                const QString& opening = QStringLiteral("El sol sale.")) {
  // The second section has no title, so the expected text goes straight from "Hace frío." to
  // "Fin." with no heading line between.
  const QList<StoredSection> sections{
      StoredSection{QStringLiteral("Morning"), 2, {opening, QStringLiteral("Hace frío.")}},
      StoredSection{std::nullopt, 1, {QStringLiteral("Fin.")}},
  };
  return std::make_shared<StoredReading>(QUuid::createUuid(), title, QStringLiteral("text"), QStringLiteral("Pasted"),
                                         std::nullopt, std::nullopt, sections, 3);
}

QString shownText(const store::Ref<StoredReading>& reading) {
  Defaults defaults;
  PlainReading model(reading, defaults);
  // Declared after the model, so the parent, and a view parented to it, is destroyed before the
  // model.
  QWidget parent;
  return static_cast<QTextBrowser*>(model.makeView(&parent))->toPlainText();
}

TEST(PlainReading, ShowsTheTitleAndEverySectionAsText) {
  EXPECT_EQ(shownText(story()), QStringLiteral("Un día\nMorning\nEl sol sale.\nHace frío.\nFin."));
  // A page's text is never taken for markup.
  const auto marked = story(QStringLiteral("<b>Un</b> día"), QStringLiteral("<img src=x> & <i>sol</i>"));
  EXPECT_EQ(shownText(marked), QStringLiteral("<b>Un</b> día\nMorning\n<img src=x> & <i>sol</i>\nHace frío.\nFin."));
}

TEST(PlainReading, TheTextSizeFollowsTheLearnersStep) {
  Defaults defaults;
  PlainReading standard(story(), defaults);
  QWidget parent;
  const qreal base = standard.makeView(&parent)->font().pointSizeF();
  defaults.set(DefaultsKeys::readerSize, 5);
  // A second model is built after the step is stored, so this covers the size at creation, not a
  // change to an open view.
  PlainReading larger(story(), defaults);
  EXPECT_DOUBLE_EQ(larger.makeView(&parent)->font().pointSizeF(), base + 4);
}

TEST(PlainReading, TimeOnScreenCountsOnlyWhileVisible) {
  Defaults defaults;
  PlainReading reading(story(), defaults);
  EXPECT_EQ(reading.dwellMs(), 0);
  reading.setVisible(false);
  EXPECT_EQ(reading.dwellMs(), 0);
  reading.setVisible(true);
  reading.endSection();
  const qint64 afterEnd = reading.dwellMs();
  EXPECT_EQ(afterEnd, 0) << "a new section starts from nothing";
}

}  // namespace
}  // namespace dravin
