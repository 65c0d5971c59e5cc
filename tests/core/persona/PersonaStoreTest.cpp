/*
 * Exercises how persona chapters are turned into JSON, stored, trimmed, merged and marked as
 * pushed, and how a greeting is built from a name and a language code. The store tests share one
 * fixture, a store over a defaults file in a temporary folder. They change state through the store
 * or by setting raw bytes under a key, then compare what the store returns with what a second
 * Defaults reads from the file. Two stored values matter throughout: the list of chapters and the
 * single current story, which the store keeps in step under rules checked here.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Stories.h"
#include "core/persona/LearnerName.h"
#include "core/persona/PersonaStoryStore.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/PrintTo.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::story;

// The store over a real defaults file, read back by a second Defaults on
// the same file where a test checks what was written.
class PersonaStore : public ::testing::Test {
 protected:
  QString file() const { return dir.path(QStringLiteral("defaults.json")); }
  // A fresh Defaults has only the file to answer from, so the value must have reached the disk by
  // the time of the call. A missing key comes back as empty bytes, so a test that must tell absent
  // from empty asks `defaults.contains` instead.
  QByteArray raw(const DefaultsKey<std::optional<QByteArray>>& key) {
    Defaults again(file());
    return again.stored(key).value_or(QByteArray());
  }
  // Bytes that are not JSON, or not an array, also give an empty array here, so an empty result
  // alone does not prove that an empty list was stored.
  QJsonArray storedChapters() { return QJsonDocument::fromJson(raw(DefaultsKeys::personaChapters)).array(); }
  // Goes past the store, so a test can start from states such as a lone story or a broken list.
  void storeRaw(const DefaultsKey<std::optional<QByteArray>>& key, const QByteArray& bytes) { defaults.set(key, bytes); }

  // The order of these three matters: `defaults` calls file(), which uses `dir`, and `store` is
  // built from `defaults`.
  test::TempDir dir;
  Defaults defaults{file()};
  PersonaStoryStore store{defaults};
};

TEST_F(PersonaStore, RecordsReadBackAsTheyWereWritten) {
  // Six digits after the point, so any rounding on the way through JSON would break the equalities
  // below.
  PersonaStory s = story(789'123'456.123456);
  s.habitKind = QStringLiteral("unpractised");
  PersonaChapter c = PersonaChapter::of(s, QStringLiteral("v7"));
  c.rating = PersonaChapter::Rating::Partly;
  c.reasons = {PersonaChapter::Reason::Facts, PersonaChapter::Reason::Tone};
  c.parts = {QStringLiteral("voice"), QStringLiteral("name")};
  c.sharedForReview = true;
  const QJsonObject json = c.toJson();
  // QUuid prints its hex digits in lower case, hence the toUpper: the stored id is upper case
  // without braces.
  EXPECT_EQ(json.value(QLatin1String("id")).toString(), c.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(json.value(QLatin1String("story")).toObject().value(QLatin1String("generatedAt")).toDouble(), 789'123'456.123456);
  // The trip goes through JSON text and not just through the object, so number formatting and
  // parsing are tested too.
  const auto back = PersonaChapter::fromJson(QJsonDocument::fromJson(QJsonDocument(json).toJson()).object());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);  // the time is the same double, bit for bit

  // Absent optionals are left out, not written as null.
  const QJsonObject bare = PersonaChapter::of(story(1), std::nullopt).toJson();
  EXPECT_FALSE(bare.contains(QLatin1String("version")));
  EXPECT_FALSE(bare.contains(QLatin1String("rating")));
  EXPECT_FALSE(bare.value(QLatin1String("story")).toObject().contains(QLatin1String("habitKind")));
}

// Each case breaks one thing in a chapter that otherwise reads. An unknown value refuses the whole
// chapter; it is not replaced by a default or skipped.
TEST_F(PersonaStore, AChapterMissingAKeyOrWithAnUnknownValueDoesNotRead) {
  const QJsonObject good = PersonaChapter::of(story(1), std::nullopt).toJson();
  struct Case {
    const char* what;
    std::function<void(QJsonObject&)> change;
  };
  const std::vector<Case> cases{
      {"no reasons", [](QJsonObject& o) { o.remove(QStringLiteral("reasons")); }},
      {"no needsPush", [](QJsonObject& o) { o.remove(QStringLiteral("needsPush")); }},
      {"unknown rating", [](QJsonObject& o) { o.insert(QStringLiteral("rating"), QStringLiteral("meh")); }},
      {"unknown reason", [](QJsonObject& o) { o.insert(QStringLiteral("reasons"), QJsonArray{QStringLiteral("length")}); }},
      {"id in braces", [](QJsonObject& o) { o.insert(QStringLiteral("id"), QUuid::createUuid().toString()); }},
      {"story without fingerprint",
       [](QJsonObject& o) {
         // value() hands out a copy of the nested object, so the changed story has to be inserted
         // again or `o` would keep the old one.
         QJsonObject s = o.value(QLatin1String("story")).toObject();
         s.remove(QStringLiteral("fingerprint"));
         o.insert(QStringLiteral("story"), s);
       }},
      {"part without basis",
       [](QJsonObject& o) {
         QJsonObject s = o.value(QLatin1String("story")).toObject();
         // The habit now has a text but no basis. That refuses the chapter as a whole, not just
         // the one part.
         s.insert(QStringLiteral("habit"), QJsonObject{{QStringLiteral("text"), QStringLiteral("x")}});
         o.insert(QStringLiteral("story"), s);
       }},
  };
  for (const Case& c : cases) {
    // A new copy for each case; otherwise the changes would pile up and a later case could fail
    // for an earlier one's reason.
    QJsonObject bad = good;
    c.change(bad);
    QString why;
    EXPECT_FALSE(PersonaChapter::fromJson(bad, &why)) << c.what;
    // A refusal must also give a reason, though its wording is left open.
    EXPECT_FALSE(why.isEmpty()) << c.what;
  }
}

TEST_F(PersonaStore, NothingStoredGivesNothingAndWritesNothing) {
  EXPECT_FALSE(store.load());
  EXPECT_TRUE(store.chapters().isEmpty());
  EXPECT_TRUE(store.pending().isEmpty());
  // Asking for chapters can write, since a lone story is moved into the list. With no story
  // either, not even an empty list may be left behind.
  EXPECT_FALSE(defaults.contains(DefaultsKeys::personaChapters));
}

// A current story without a chapter list is turned into a list of one by the first chapters()
// call, marked as still to be pushed. The second call has to find that list: converting the story
// again would make a new id and break the equality.
TEST_F(PersonaStore, ALoneStoryBecomesChapterOneOnceAndStaysCurrent) {
  const QByteArray current = QJsonDocument(story(100).toJson()).toJson(QJsonDocument::Compact);
  storeRaw(DefaultsKeys::personaStory, current);
  const QList<PersonaChapter> first = store.chapters();
  ASSERT_EQ(first.size(), 1);
  EXPECT_TRUE(first[0].needsPush);
  EXPECT_EQ(first[0].story, story(100));
  EXPECT_EQ(store.chapters(), first);  // the same id the second time
  // The conversion adds the list but leaves the bytes of the current story as they were.
  EXPECT_EQ(raw(DefaultsKeys::personaStory), current);
  EXPECT_EQ(storedChapters().size(), 1);
}

// Story 100 reads, story 200 carries an unknown reason, and story 300 is the current one. If a
// partly unreadable list were treated as absent, story 300 would be turned into chapter one and
// the list overwritten.
TEST_F(PersonaStore, AnUnreadableChapterIsKeptAsideAndTheRestStillRead) {
  const PersonaChapter good = PersonaChapter::of(story(100), std::nullopt);
  QJsonObject newer = PersonaChapter::of(story(200), std::nullopt).toJson();
  newer.insert(QStringLiteral("reasons"), QJsonArray{QStringLiteral("length")});  // a reason of a later version
  const QByteArray list = QJsonDocument(QJsonArray{good.toJson(), newer}).toJson(QJsonDocument::Compact);
  storeRaw(DefaultsKeys::personaChapters, list);
  storeRaw(DefaultsKeys::personaStory, QJsonDocument(story(300).toJson()).toJson(QJsonDocument::Compact));

  EXPECT_EQ(store.chapters(), QList<PersonaChapter>{good});
  // The current story is 300, in the same language, yet the answer is story 100: previous() works
  // from the chapter list and not from the current story.
  EXPECT_EQ(store.previous(QStringLiteral("en")), good.story);
  // Reading wrote nothing back (no migration over the list either) ...
  EXPECT_EQ(raw(DefaultsKeys::personaChapters), list);
  // ... but kept the unreadable chapter, once however often it is read.
  store.chapters();
  EXPECT_EQ(QJsonDocument::fromJson(raw(DefaultsKeys::personaChaptersUnreadable)).array(), QJsonArray{newer});

  // A change writes the readable chapters; the other stays kept aside.
  store.save(story(400), std::nullopt);
  // These are stories 100 and 400. Story 200 has now left the main list, so the kept-aside copy is
  // the one that remains.
  EXPECT_EQ(storedChapters().size(), 2);
  EXPECT_EQ(QJsonDocument::fromJson(raw(DefaultsKeys::personaChaptersUnreadable)).array(), QJsonArray{newer});

  // A list that is not JSON at all is kept whole and never migrated over.
  storeRaw(DefaultsKeys::personaChapters, QByteArrayLiteral("not json"));
  // A current story is still stored here, but the list stays empty: conversion needs the list to
  // be absent, and an unreadable list is not absent.
  EXPECT_TRUE(store.chapters().isEmpty());
  EXPECT_EQ(raw(DefaultsKeys::personaChapters), QByteArrayLiteral("not json"));
  // Bytes that do not parse cannot be kept as an object, so they are added as a JSON string after
  // the chapter kept earlier.
  EXPECT_EQ(QJsonDocument::fromJson(raw(DefaultsKeys::personaChaptersUnreadable)).array().last(), QJsonValue(QStringLiteral("not json")));
}

TEST_F(PersonaStore, WriteKeepsTheNewestThirtyInStableOrder) {
  QList<PersonaChapter> many;
  // The times run 310, 300 down to 10, the reverse of the stored order, so the test fails if
  // write() does not sort. The twins at 155 belong between 150 and 160.
  for (int i = 31; i >= 1; --i) many.append(PersonaChapter::of(story(i * 10.0), std::nullopt));  // newest first
  const PersonaChapter twinA = PersonaChapter::of(story(155, QStringLiteral("en"), QStringLiteral("twin a")), std::nullopt);
  const PersonaChapter twinB = PersonaChapter::of(story(155, QStringLiteral("en"), QStringLiteral("twin b")), std::nullopt);
  many.append(twinA);
  many.append(twinB);
  many.last().needsPush = true;
  store.write(many, true);
  const QList<PersonaChapter> kept = store.chapters();
  ASSERT_EQ(kept.size(), 30);
  // 33 handed over: the three oldest (10, 20, 30) go, even with needsPush set.
  EXPECT_EQ(kept.first().story.generatedAt, 40);
  EXPECT_EQ(kept.last().story.generatedAt, 310);
  // Less or equal, because the twins share one time.
  for (qsizetype i = 1; i < kept.size(); ++i) EXPECT_LE(kept[i - 1].story.generatedAt, kept[i].story.generatedAt);
  const auto a = std::find(kept.begin(), kept.end(), twinA);
  const auto b = std::find(kept.begin(), kept.end(), twinB);
  ASSERT_NE(a, kept.end());
  // The loop above compares times alone and would not notice the twins swapped by an unstable
  // sort; this does.
  EXPECT_EQ(b, a + 1);  // equal times keep the order handed over
  // The second argument of write() was true, so the story of the newest chapter also became the
  // current one.
  EXPECT_EQ(store.load(), story(310));

  // Equal times at the top: the later one handed over becomes current; without touchLatest it does not change.
  store.write({PersonaChapter::of(story(900, QStringLiteral("en"), QStringLiteral("first")), std::nullopt),
               PersonaChapter::of(story(900, QStringLiteral("en"), QStringLiteral("second")), std::nullopt)},
              true);
  EXPECT_EQ(store.load()->line, QStringLiteral("second"));
  // An empty list has no newest chapter, so even with the flag set there is nothing to make
  // current and the old story stays.
  store.write({}, true);
  EXPECT_EQ(storedChapters(), QJsonArray{});
  EXPECT_EQ(store.load()->line, QStringLiteral("second"));
}

// The language is matched first, the newest chapter in it is taken, and only then is it asked
// whether it says anything. For ko that gives 20, although 30 is newer overall; for en it gives
// the empty 30, and so no story.
TEST_F(PersonaStore, PreviousIsTheNewestStoryThatSaysSomethingInThatLanguage) {
  store.write({PersonaChapter::of(story(10, QStringLiteral("en")), std::nullopt),
               PersonaChapter::of(story(20, QStringLiteral("ko")), std::nullopt),
               PersonaChapter::of(test::emptyStory(30, QStringLiteral("en")), std::nullopt)},
              true);
  EXPECT_EQ(store.previous(QStringLiteral("ko")), story(20, QStringLiteral("ko")));
  EXPECT_FALSE(store.previous(QStringLiteral("en")));  // the older English one is not looked at
}

TEST_F(PersonaStore, SaveAppendsAndTheSignalsFollowTheKeys) {
  // A spy records from its construction on, so both must exist before the save. One save changes
  // the list and the current story, and each signal must come once.
  QSignalSpy storyChanged(&store, &PersonaStoryStore::storyChanged);
  QSignalSpy chaptersChanged(&store, &PersonaStoryStore::chaptersChanged);
  const PersonaChapter saved = store.save(story(50), QStringLiteral("v1"));
  EXPECT_TRUE(saved.needsPush);
  EXPECT_EQ(saved.version, QStringLiteral("v1"));
  EXPECT_EQ(store.chapters(), QList<PersonaChapter>{saved});
  EXPECT_EQ(store.load(), story(50));
  EXPECT_EQ(storyChanged.count(), 1);
  EXPECT_EQ(chaptersChanged.count(), 1);
}

TEST_F(PersonaStore, MarkPushedClearsOnlyWhatIsUnchangedSinceTheUpload) {
  const PersonaChapter one = store.save(story(10), std::nullopt);
  const PersonaChapter two = store.save(story(20), std::nullopt);
  // This is the snapshot an upload would send. markPushed() takes these whole chapters and not
  // just ids, which lets it see whether a chapter has changed in the meantime.
  const QList<PersonaChapter> pending = store.pending();
  ASSERT_EQ(pending.size(), 2);
  // Rated while the upload ran.
  QList<PersonaChapter> list = store.chapters();
  list[1].rating = PersonaChapter::Rating::Right;
  store.write(list, false);
  store.markPushed(pending);
  const QList<PersonaChapter> after = store.chapters();
  // The first chapter still equals its snapshot and is cleared. The second gained a rating after
  // the snapshot, so it keeps its flag; clearing it would leave the rating out of the next upload.
  EXPECT_FALSE(after[0].needsPush);
  EXPECT_TRUE(after[1].needsPush);
  EXPECT_EQ(store.pending().size(), 1);
  EXPECT_EQ(after[0].id, one.id);
  EXPECT_EQ(after[1].id, two.id);
  // Nothing left to clear writes nothing.
  const QByteArray before = raw(DefaultsKeys::personaChapters);
  store.markPushed({after[0]});
  EXPECT_EQ(raw(DefaultsKeys::personaChapters), before);
}

TEST_F(PersonaStore, MergeAppendsReplacesAndKeepsLocalChanges) {
  PersonaChapter local = store.save(story(10), std::nullopt);
  PersonaChapter clean = store.save(story(20), std::nullopt);
  store.markPushed({clean});
  // `clean` is the copy save() returned, from before the push, so its flag is cleared by hand to
  // match what is stored.
  clean.needsPush = false;

  // Copying keeps the id, so this stands for the same chapter as it comes from the server, with
  // another rating. merge() has to pair the two by id.
  PersonaChapter theirLocal = local;
  theirLocal.rating = PersonaChapter::Rating::Wrong;
  theirLocal.needsPush = false;
  PersonaChapter theirClean = clean;
  theirClean.rating = PersonaChapter::Rating::Right;
  PersonaChapter older = PersonaChapter::of(story(5), std::nullopt);
  older.needsPush = false;
  PersonaChapter newest = PersonaChapter::of(story(99, QStringLiteral("en"), QStringLiteral("from the phone")), std::nullopt);
  newest.needsPush = false;

  const QByteArray before = raw(DefaultsKeys::personaStory);
  store.merge({});
  EXPECT_EQ(raw(DefaultsKeys::personaStory), before);

  // By time the result must be 5, 10, 20, 99, although the chapters are handed over in another
  // order.
  store.merge({theirLocal, theirClean, older, newest});
  const QList<PersonaChapter> kept = store.chapters();
  ASSERT_EQ(kept.size(), 4);
  EXPECT_EQ(kept[0], older);       // sorted into its place
  EXPECT_EQ(kept[1], local);       // still to go up: the local copy stays
  EXPECT_EQ(kept[2], theirClean);  // replaced in place
  EXPECT_EQ(kept[3], newest);
  // Before the merge the current story was the one of 20; the merged chapter of 99 is newer and
  // takes its place.
  EXPECT_EQ(store.load()->line, QStringLiteral("from the phone"));
}

// The code is split at the hyphens and its first piece that is not empty decides, compared with
// case: "ko-KR" and "-ja" count as ko and ja, while "KO" matches nothing. No match, or no piece at
// all as in "---", gives the plain comma.
TEST(LearnerName, TheGreetingFollowsTheLanguagesFirstPiece) {
  const QString ana = QStringLiteral("Ana");
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("ko-KR"), QStringLiteral("Ana님,")},  {QStringLiteral("ja"), QStringLiteral("Anaさん、")},
      {QStringLiteral("zh-Hant"), QStringLiteral("Ana，")}, {QStringLiteral("en"), QStringLiteral("Ana,")},
      {QStringLiteral("en-US"), QStringLiteral("Ana,")},    {QStringLiteral("KO"), QStringLiteral("Ana,")},
      {QStringLiteral("-ja"), QStringLiteral("Anaさん、")}, {QString(), QStringLiteral("Ana,")},
      {QStringLiteral("---"), QStringLiteral("Ana,")},
  };
  for (const auto& [language, greeting] : cases) EXPECT_EQ(LearnerName::greeting(ana, language), greeting) << language.toStdString();
  // The name goes in as it stands: an empty one leaves just the ending, and spaces around it are
  // not trimmed.
  EXPECT_EQ(LearnerName::greeting(QString(), QStringLiteral("ko")), QStringLiteral("님,"));
  EXPECT_EQ(LearnerName::greeting(QStringLiteral(" Ana "), QStringLiteral("en")), QStringLiteral(" Ana ,"));
}

}  // namespace
}  // namespace dravin
