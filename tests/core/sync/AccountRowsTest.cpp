#include "core/sync/AccountRows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "core/notebook/NotebookStore.h"
#include "core/notebook/WordExposure.h"
#include "core/sync/AccountDevice.h"
#include "core/sync/NotebookRows.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/TempDir.h"
#include "core/sync/Rows.h"

namespace dravin {
namespace {

using store::Ref;
using test::at;
using test::object;
using test::kUser;

const QString kMine = QStringLiteral("0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01");
const QString kOther = QStringLiteral("7C1D0E2F-0000-4000-8000-000000000002");

TEST(AccountRows, SettingAndStudyDayRows) {
  const AccountSettings::Row setting{QStringLiteral("language.learning"), QStringLiteral("es"),
                                     at("2025-03-14T09:26:53.589Z")};
  const AccountSettingPayload row(setting, kUser);
  EXPECT_EQ(row.toJson().toStdString(),
            R"({"user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","key":"language.learning","value":"es",)"
            R"("changed_at":"2025-03-14T09:26:53.589Z"})");
  EXPECT_EQ(AccountSettingPayload::fromJson(object(row.toJson()))->row(), setting);

  struct Case {
    const char* name;
    const char* changedAt;
    std::optional<QDateTime> read;
  };
  const Case cases[] = {
      {"whole seconds", "2025-03-14T09:26:53Z", at("2025-03-14T09:26:53Z")},
      {"the backend's form", "2025-03-14T09:26:53.589123+00:00", at("2025-03-14T09:26:53.589Z")},
      {"a date only is dropped", "2025-03-14", std::nullopt},
  };
  for (const auto& c : cases) {
    AccountSettingPayload pulled = row;
    pulled.changedAt = QString::fromLatin1(c.changedAt);
    const auto read = pulled.row();
    EXPECT_EQ(read.has_value(), c.read.has_value()) << c.name;
    if (read && c.read) {
      EXPECT_EQ(read->changedAt, *c.read) << c.name;
    }
  }
  QString why;
  EXPECT_FALSE(AccountSettingPayload::fromJson(QJsonObject{{QStringLiteral("user_id"), rowIdentifier(kUser)}, {QStringLiteral("key"), QStringLiteral("k")}}, &why));
  EXPECT_NE(why.indexOf(QLatin1String("value")), -1) << why.toStdString();

  const StudyDayPayload day(QStringLiteral("2025-03-14"), kUser, at("2025-03-14T20:00:00Z"));
  EXPECT_EQ(day.toJson().toStdString(),
            R"({"user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","day":"2025-03-14","first_at":"2025-03-14T20:00:00.000Z"})");
  QJsonObject pulled = object(day.toJson());
  pulled.insert(QStringLiteral("updated_at"), QStringLiteral("2025-03-15T00:00:00.123456+00:00"));
  EXPECT_EQ(StudyDayPayload::fromJson(pulled)->updatedAt, QStringLiteral("2025-03-15T00:00:00.123456+00:00"));
  pulled.insert(QStringLiteral("day"), 20250314);
  EXPECT_FALSE(StudyDayPayload::fromJson(pulled));
}

TEST(AccountDevice, MadeOnceAndKeptAcrossStarts) {
  test::TempDir dir;
  const QString path = dir.path(QStringLiteral("defaults.json"));
  QString first;
  {
    Defaults defaults(path);
    first = AccountDevice::id(defaults);
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(AccountDevice::id(defaults), first);
  }
  {
    Defaults defaults(path);
    EXPECT_EQ(AccountDevice::id(defaults), first) << "the same after a restart";
  }
  Defaults empty;
  empty.set(DefaultsKeys::deviceID, QString(""));
  EXPECT_EQ(AccountDevice::id(empty), QString("")) << "what is stored is the identifier";
}

class WordExposureRowsTest : public ::testing::Test {
 protected:
  Ref<WordExposure> tally(const QString& word, int seen, int looked, const std::optional<QString>& device) {
    auto t = std::make_shared<WordExposure>(word, CEFRLevel::B2);
    t->seen = seen;
    t->looked = looked;
    t->lastSeen = at("2026-03-10T10:00:00Z");
    t->deviceID = device;
    return ctx().insert(t);
  }
  QHash<QString, Ref<WordExposure>> existing() {
    QHash<QString, Ref<WordExposure>> map;
    for (const auto& t : ctx().fetch<WordExposure>()) map.insert(WordExposurePayload::tallyKey(*t), t);
    return map;
  }
  WordExposurePayload row(const QString& word, const QString& device, int seen, int looked, const char* lastSeen,
                          const char* level = "B2") {
    WordExposurePayload r;
    r.userID = kUser;
    r.deviceID = device;
    r.word = word;
    r.level = QString::fromLatin1(level);
    r.seen = seen;
    r.looked = looked;
    r.lastSeen = QString::fromLatin1(lastSeen);
    return r;
  }
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(WordExposureRowsTest, TheRowOfAnOwnTally) {
  auto own = tally(QStringLiteral("harbour"), 3, 1, std::nullopt);
  EXPECT_EQ(WordExposurePayload(*own, kMine, kUser).toJson().toStdString(),
            R"({"user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","device_id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01",)"
            R"("word":"harbour","level":"B2","seen":3,"looked":1,"last_seen":"2026-03-10T10:00:00.000Z"})");
}

TEST_F(WordExposureRowsTest, ApplyingPulledTallies) {
  tally(QStringLiteral("harbour"), 5, 1, std::nullopt);
  tally(QStringLiteral("harbour"), 2, 0, kOther);
  ASSERT_TRUE(ctx().save());
  auto map = existing();

  // Fewer sightings change nothing; as many bring the time (even an earlier
  // one) and the greater look-ups; this computer's own row lands on its own tally.
  row(QStringLiteral("harbour"), kMine, 3, 9, "2026-03-12T10:00:00Z").apply(ctx(), map, kMine);
  row(QStringLiteral("harbour"), kMine, 5, 4, "2026-03-01T10:00:00Z").apply(ctx(), map, kMine);
  row(QStringLiteral("harbour"), kOther, 6, 0, "not a time").apply(ctx(), map, kMine);
  // Words never seen here: a tally of the other computer, at the row's level
  // or B1, not to be uploaded.
  row(QStringLiteral("quay"), kOther, 2, 1, "2026-03-11T10:00:00Z", "C1").apply(ctx(), map, kMine);
  row(QStringLiteral("pier"), kOther, 1, 0, "", "C2").apply(ctx(), map, kMine);
  row(QStringLiteral("pier"), kOther, 4, 0, "2026-03-13T10:00:00Z", "C2").apply(ctx(), map, kMine);
  ASSERT_TRUE(ctx().save());
  notebook.reopen();

  const auto stored = existing();
  ASSERT_EQ(stored.size(), 4);
  const auto own = stored.value(QStringLiteral("|harbour"));
  ASSERT_TRUE(own);
  EXPECT_EQ(own->seen, 5);
  EXPECT_EQ(own->looked, 4);
  EXPECT_EQ(own->lastSeen, at("2026-03-01T10:00:00Z"));
  EXPECT_TRUE(own->needsPush) << "a tally's upload state is its own";
  const auto theirs = stored.value(kOther + QStringLiteral("|harbour"));
  EXPECT_EQ(theirs->seen, 6);
  EXPECT_EQ(theirs->lastSeen, at("2026-03-10T10:00:00Z"));
  const auto quay = stored.value(kOther + QStringLiteral("|quay"));
  ASSERT_TRUE(quay);
  EXPECT_EQ(quay->levelRaw, QStringLiteral("C1"));
  EXPECT_EQ(quay->deviceID, kOther);
  EXPECT_EQ(quay->seen, 2);
  EXPECT_FALSE(quay->needsPush);
  const auto pier = stored.value(kOther + QStringLiteral("|pier"));
  ASSERT_TRUE(pier);
  EXPECT_EQ(pier->levelRaw, QStringLiteral("B1"));
  EXPECT_EQ(pier->seen, 4);
  EXPECT_EQ(pier->lastSeen, at("2026-03-13T10:00:00Z"));
}

}  // namespace
}  // namespace dravin
