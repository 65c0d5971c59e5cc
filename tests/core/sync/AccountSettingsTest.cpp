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
  // 80 characters in all are a key, 81 are not.
  EXPECT_TRUE(AccountSettings::field(QStringLiteral("levelMark.") + QString(62, QLatin1Char('x')) +
                                     QStringLiteral(".reading")));
  EXPECT_FALSE(AccountSettings::field(QStringLiteral("levelMark.") + QString(63, QLatin1Char('x')) +
                                      QStringLiteral(".reading")));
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

namespace dravin {
namespace {

class AccountSettingsPendingTest : public AccountSettingsTest {
 protected:
  const QDateTime now = at(30);
  const QDateTime beginning = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
  const QUuid account = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
};

TEST_F(AccountSettingsPendingTest, OnlyALanguageAndASkillMayFollowTheLevelMarkPrefix) {
  struct Case {
    const char* key;
    bool isSetting;
  };
  const Case cases[] = {
      {"levelMark.es.reading", true},
      {"levelMark.zh-Hans.overall", true},
      {"levelMark.en.vocabulary", true},
      {"levelMark.es.cooking", false},
      {"levelMark.es.Reading", false},
      {"levelMark.es", false},
      {"levelMark..reading", false},
      {"levelMark.es.reading.x", false},
      {"levelMark.e s.reading", false},
      {"levelMark.es/../reading", false},
      {"levelMark.es.reading\n", false},
      {"levelMark.é.reading", false},
      {"levelmark.es.reading", false},
  };
  for (const auto& c : cases) EXPECT_EQ(AccountSettings::field(QString::fromUtf8(c.key)).has_value(), c.isSetting) << c.key;

  // A refused key from the account writes nothing and is not agreed.
  const QStringList written = settings.merge({Row{QStringLiteral("levelMark.es.cooking"), QStringLiteral("B2"), at(1)},
                                             Row{QStringLiteral("theme"), QStringLiteral("dark"), at(1)}},
                                            true);
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(defaults.contains(QStringLiteral("v2.levelMark.es.cooking")));
  EXPECT_EQ(QJsonDocument::fromJson(*defaults.value(DefaultsKeys::accountSettingsAgreed)).object().size(), 0);
}

TEST_F(AccountSettingsPendingTest, FieldsAreTheFixedOnesThenTheLocalLevelMarksInOrder) {
  defaults.setText(QStringLiteral("v2.levelMark.es.writing"), QStringLiteral("B1.1"));
  defaults.setText(QStringLiteral("v2.levelMark.de.reading"), QStringLiteral("A2.3"));
  defaults.setText(QStringLiteral("v2.levelMark.") + QString(71, QLatin1Char('x')), QStringLiteral("C1"));
  defaults.setText(QStringLiteral("v2.startLevel.es"), QStringLiteral("B1"));
  QStringList keys;
  for (const auto& f : settings.fields()) keys << f.key;
  EXPECT_EQ(keys, (QStringList{learning, QStringLiteral("language.meaning"), QStringLiteral("streak.goal"),
                               QStringLiteral("levelMark.de.reading"), QStringLiteral("levelMark.es.writing")}));
}

TEST_F(AccountSettingsPendingTest, PendingIsEveryLocalValueThatDiffersFromTheAgreedOne) {
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("es"));
  defaults.set(DefaultsKeys::definitionLanguage, QString(65, QLatin1Char('x')));  // too long to share
  defaults.set(DefaultsKeys::streakGoal, 3);
  defaults.setText(markKey, QStringLiteral("B1.2"));

  // Not live: the language and the goal change at the start of 1970, the
  // mark now.
  EXPECT_FALSE(settings.isLive(account));
  EXPECT_EQ(settings.pending(false, now),
            (QList<Row>{Row{learning, QStringLiteral("es"), beginning},
                        Row{QStringLiteral("streak.goal"), QStringLiteral("3"), beginning},
                        Row{mark, QStringLiteral("B1.2"), now}}));
  settings.markLive(account);
  ASSERT_TRUE(settings.isLive(account));
  EXPECT_EQ(settings.pending(true, now).first(), (Row{learning, QStringLiteral("es"), now}));

  // Agreed values are not pending; a greater local mark stays pending.
  settings.merge({Row{learning, QStringLiteral("es"), at(2)}, Row{QStringLiteral("streak.goal"), QStringLiteral("3"), at(2)},
                  Row{mark, QStringLiteral("A2.3"), at(2)}},
                 false);
  EXPECT_EQ(defaults.text(markKey), QStringLiteral("B1.2"));
  EXPECT_EQ(settings.pending(false, now), (QList<Row>{Row{mark, QStringLiteral("B1.2"), now}}));
  defaults.set(DefaultsKeys::streakGoal, 5);
  EXPECT_EQ(settings.pending(true, now).first(), (Row{QStringLiteral("streak.goal"), QStringLiteral("5"), now}));
}

TEST_F(AccountSettingsPendingTest, ForgettingMakesEveryValuePendingAgainAndDropsTheMarks) {
  defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("es"));
  const QString longMark = QStringLiteral("v2.levelMark.") + QString(71, QLatin1Char('x'));
  defaults.setText(longMark, QStringLiteral("C1"));
  defaults.setText(markKey, QStringLiteral("B1.2"));
  settings.merge({Row{learning, QStringLiteral("es"), at(2)}}, false);
  settings.markLive(account);
  EXPECT_FALSE(settings.isLive(QUuid::createUuid()));
  EXPECT_EQ(settings.pending(true, now).size(), 1);  // the mark

  settings.forget();
  EXPECT_FALSE(settings.isLive(account));
  EXPECT_FALSE(defaults.contains(DefaultsKeys::accountSettingsAgreed));
  EXPECT_FALSE(defaults.contains(markKey));
  EXPECT_FALSE(defaults.contains(longMark));
  EXPECT_EQ(defaults.value(DefaultsKeys::captureLanguage), QStringLiteral("es"));  // its owner clears it
  EXPECT_EQ(settings.pending(false, now), (QList<Row>{Row{learning, QStringLiteral("es"), beginning}}));

  // The identifier is compared as this computer wrote it.
  defaults.set(DefaultsKeys::accountSettingsLiveFor, account.toString(QUuid::WithoutBraces));
  EXPECT_FALSE(settings.isLive(account));
}

}  // namespace
}  // namespace dravin
