#include "core/sync/AccountSettings.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/defaults/DefaultsKeys.h"

namespace dravin {
namespace {

using Row = AccountSettings::Row;

QDateTime at(int minute) { return QDateTime(QDate(2025, 3, 14), QTime(9, minute), Qt::UTC); }

class AccountSettingsTest : public ::testing::Test {
 protected:
  Defaults defaults;
  AccountSettings settings{defaults};
  const QString learning = QString::fromLatin1(AccountSettings::kLearningLanguage);
  const QString mark = QStringLiteral("levelMark.es.reading");
  const QString markKey = DefaultsKeys::levelMark(QStringLiteral("es.reading")).name;
};

TEST_F(AccountSettingsTest, TheSettingsAndWhereThisComputerKeepsThem) {
  EXPECT_EQ(AccountSettings::field(learning)->defaultsKey, DefaultsKeys::captureLanguage.name);
  EXPECT_EQ(AccountSettings::field(QStringLiteral("language.meaning"))->defaultsKey, DefaultsKeys::definitionLanguage.name);
  EXPECT_EQ(AccountSettings::field(QStringLiteral("streak.goal"))->defaultsKey, DefaultsKeys::streakGoal.name);
  EXPECT_EQ(AccountSettings::field(mark)->defaultsKey, markKey);
  EXPECT_EQ(AccountSettings::field(mark)->merge, AccountSettings::Merge::Highest);
  EXPECT_FALSE(AccountSettings::field(QStringLiteral("levelMark.") + QString(71, QLatin1Char('x'))));  // 81 characters
  EXPECT_TRUE(AccountSettings::field(QStringLiteral("levelMark.") + QString(70, QLatin1Char('x'))));
  EXPECT_FALSE(AccountSettings::field(QStringLiteral("LevelMark.es.reading")));
  EXPECT_FALSE(AccountSettings::field(QStringLiteral("theme")));
}

TEST_F(AccountSettingsTest, TheLatestChangeWinsAgainstWhatWasAgreed) {
  QSignalSpy changed(&settings, &AccountSettings::didChange);
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
  // No agreed value yet: the row wins whatever the local value's age.
  EXPECT_EQ(settings.merge({{learning, QStringLiteral("fr-FR"), at(10)}}, true), QStringList{DefaultsKeys::captureLanguage.name});
  EXPECT_EQ(defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("fr-FR"));
  // Older than the agreed change: ignored. The same time: applied.
  EXPECT_TRUE(settings.merge({{learning, QStringLiteral("de-DE"), at(9)}}, true).isEmpty());
  EXPECT_EQ(defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("fr-FR"));
  EXPECT_EQ(settings.merge({{learning, QStringLiteral("es-ES"), at(10)}}, true).size(), 1);
  // The same value: nothing written, but agreed.
  EXPECT_TRUE(settings.merge({{learning, QStringLiteral("es-ES"), at(20)}}, true).isEmpty());
  EXPECT_TRUE(settings.merge({{learning, QStringLiteral("it-IT"), at(15)}}, true).isEmpty());
  EXPECT_EQ(changed.size(), 2);
}

TEST_F(AccountSettingsTest, AHigherMarkStaysAndAMissingOneIsMade) {
  EXPECT_EQ(settings.merge({{mark, QStringLiteral("B1.1"), at(1)}}, false), QStringList{markKey});
  EXPECT_EQ(defaults.text(markKey), QStringLiteral("B1.1"));
  EXPECT_TRUE(settings.merge({{mark, QStringLiteral("A2.3"), at(2)}}, false).isEmpty());  // lower: kept
  EXPECT_EQ(defaults.text(markKey), QStringLiteral("B1.1"));
  EXPECT_EQ(settings.merge({{mark, QStringLiteral("B2.1"), at(0)}}, false).size(), 1);  // higher, whatever its time
}

TEST_F(AccountSettingsTest, AGoalThatIsNoWholeNumberOfOneOrMoreIsNotStored) {
  const QString goal = QStringLiteral("streak.goal");
  EXPECT_EQ(settings.merge({{goal, QStringLiteral("+7"), at(1)}}, false), QStringList{DefaultsKeys::streakGoal.name});
  EXPECT_EQ(defaults.value(DefaultsKeys::streakGoal), std::optional<qint64>(7));
  for (const char* text : {"0", "-3", "seven", "9999999999999999999999", " 5"}) {
    SCOPED_TRACE(text);
    // Written (the local value differs) but not stored.
    EXPECT_EQ(settings.merge({{goal, QString::fromLatin1(text), at(2)}}, false).size(), 1);
    EXPECT_EQ(defaults.value(DefaultsKeys::streakGoal), std::optional<qint64>(7));
  }
}

TEST_F(AccountSettingsTest, ALocalTextOverItsLimitIsNoValueAndTheAgreedMapSurvivesAnEmptyMerge) {
  defaults.set(DefaultsKeys::captureLanguage, QString(65, QLatin1Char('x')));
  EXPECT_FALSE(settings.localValue(*AccountSettings::field(learning)));
  EXPECT_EQ(settings.merge({{learning, QStringLiteral("fr-FR"), at(1)}}, false).size(), 1);

  defaults.set(DefaultsKeys::accountSettingsAgreed, QByteArray("not json"));
  QSignalSpy changed(&settings, &AccountSettings::didChange);
  EXPECT_TRUE(settings.merge({}, true).isEmpty());
  EXPECT_TRUE(changed.isEmpty());
  EXPECT_EQ(QJsonDocument::fromJson(*defaults.value(DefaultsKeys::accountSettingsAgreed)).object(), QJsonObject());
}

TEST_F(AccountSettingsTest, AnAgreedTimeIsKeptAsSecondsSince2001) {
  settings.merge({{learning, QStringLiteral("fr-FR"), QDateTime(QDate(2001, 1, 1), QTime(0, 1, 30, 500), Qt::UTC)}}, false);
  const QJsonObject agreed = QJsonDocument::fromJson(*defaults.value(DefaultsKeys::accountSettingsAgreed)).object();
  EXPECT_EQ(agreed.value(learning).toObject().value("value").toString(), QStringLiteral("fr-FR"));
  EXPECT_DOUBLE_EQ(agreed.value(learning).toObject().value("changedAt").toDouble(), 90.5);
}

TEST(AccountSettingsRow, AnAccountSettingsRowWithAReadableTimeIsARow) {
  EXPECT_EQ(AccountSettings::fromPayload({{"key", "language.meaning"}, {"value", "ko"}, {"changed_at", "2026-03-14T09:26:53.589123+00:00"}}),
            (Row{QStringLiteral("language.meaning"), QStringLiteral("ko"),
                 QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC)}));
  EXPECT_TRUE(AccountSettings::fromPayload({{"key", "k"}, {"value", "v"}, {"changed_at", "2026-03-14T09:26:53Z"}}));
  EXPECT_FALSE(AccountSettings::fromPayload({{"key", "k"}, {"value", "v"}, {"changed_at", "yesterday"}}));
  EXPECT_FALSE(AccountSettings::fromPayload({{"key", "k"}, {"changed_at", "2026-03-14T09:26:53Z"}}));
}

}  // namespace
}  // namespace dravin
