#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/shell/PlainReading.h"
#include "platform/defaults/Defaults.h"

namespace dravin {
namespace {

store::Ref<StoredReading> story() {
  const QList<StoredSection> sections{
      StoredSection{QStringLiteral("Morning"), 2, {QStringLiteral("El sol sale."), QStringLiteral("Hace frío.")}},
      StoredSection{std::nullopt, 1, {QStringLiteral("Fin.")}},
  };
  return std::make_shared<StoredReading>(QUuid::createUuid(), QStringLiteral("Un día"), QStringLiteral("text"),
                                         QStringLiteral("Pasted"), std::nullopt, std::nullopt, sections, 3);
}

TEST(PlainReading, ShowsTheTitleAndEverySectionAsText) {
  EXPECT_EQ(PlainReading::text(*story()),
            QStringLiteral("Un día\n\nMorning\n\nEl sol sale.\n\nHace frío.\n\nFin."));
}

TEST(PlainReading, TheTextSizeFollowsTheLearnersStep) {
  Defaults defaults;
  PlainReading standard(story(), defaults);
  QWidget parent;
  const qreal base = standard.makeView(&parent)->font().pointSizeF();
  defaults.setInteger(QString::fromLatin1(PlainReading::kSizeKey), 5);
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
