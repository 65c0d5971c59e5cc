/*
 * Exercises the Defaults store through its JSON file: values are written by one instance and read
 * by a fresh one, or a file is written by hand and then opened. Damage is handled at two levels. A
 * file that is not one JSON object, or is over the size limit, is moved aside and the store starts
 * empty. A single entry that can't be read counts as absent, but its text stays in the file until
 * its key is written or removed. Several tests change a second, sound entry just to make the store
 * write its file again.
 */
#include "platform/defaults/Defaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace dravin {
namespace {

TEST(Defaults, EveryTypeRoundTripsThroughTheFile) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  const QDateTime when = QDateTime::fromString(QStringLiteral("2026-03-01T09:00:00.123Z"), Qt::ISODateWithMs);
  {
    // The scope ends the first store before the second opens the file, so the values checked below
    // come from disk and not from memory.
    Defaults d(path);
    d.setText("dravin.captureLanguage", QStringLiteral("de-DE"));
    // This is 2^53 + 1, which a double can't hold. Stored as a JSON number and read as a double,
    // it would come back as 9007199254740992.
    d.setInteger("dravin.streak.days", 9007199254740993LL);  // past 2^53
    d.setReal("v2.ratio", 0.25);
    d.setBoolean("dravin.mac.launchedBefore", true);
    // The explicit 4 keeps the leading NUL and what follows it; as a plain C string this would be
    // empty.
    d.setBytes("dravin.shortcut", QByteArray("\x00\x01{}", 4));
    d.setDate("dravin.streak.last", when);
    d.setTextList("dravin.streak.studyDays", {QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02")});
    // The later date stands first, so a store that sorted its lists would fail.
    d.setDateList("dravin.streak.frozenDays", {when, when.addDays(-3)});
  }
  Defaults d(path);
  EXPECT_EQ(d.text("dravin.captureLanguage"), QStringLiteral("de-DE"));
  EXPECT_EQ(d.integer("dravin.streak.days"), 9007199254740993LL);
  EXPECT_EQ(d.real("v2.ratio"), 0.25);
  EXPECT_EQ(d.boolean("dravin.mac.launchedBefore"), true);
  EXPECT_EQ(d.bytes("dravin.shortcut"), QByteArray("\x00\x01{}", 4));
  EXPECT_EQ(d.date("dravin.streak.last"), when);
  EXPECT_EQ(d.textList("dravin.streak.studyDays"), (QStringList{"2026-03-01", "2026-03-02"}));
  EXPECT_EQ(d.dateList("dravin.streak.frozenDays"), (QList<QDateTime>{when, when.addDays(-3)}));
  EXPECT_EQ(d.allKeys().size(), 8);
}

TEST(Defaults, AValueOfAnotherTypeReadsAsAbsent) {
  Defaults d;
  d.setInteger("k", 3);
  EXPECT_FALSE(d.text("k"));
  EXPECT_FALSE(d.real("k"));
  EXPECT_FALSE(d.boolean("k"));
  EXPECT_EQ(d.integer("k"), 3);
  // A write of another type replaces the entry, so a key holds one value and the integer 3 is
  // gone.
  d.setText("k", QStringLiteral("3"));
  EXPECT_FALSE(d.integer("k"));
}

TEST(Defaults, ChangeSignalNamesTheKeyAndSkipsNoOps) {
  Defaults d;
  QSignalSpy spy(&d, &Defaults::changed);
  d.setBoolean("a", true);
  d.setBoolean("a", true);  // same value: no signal
  d.setBoolean("a", false);
  d.remove("a");
  d.remove("a");  // already gone: no signal
  // The three signals are the first true, the change to false and the first remove.
  ASSERT_EQ(spy.count(), 3);
  for (const auto& args : spy) EXPECT_EQ(args.at(0).toString(), QStringLiteral("a"));
  EXPECT_FALSE(d.contains("a"));
}

TEST(Defaults, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text breaks off before the value, so the file as a whole is no JSON and no single entry
    // can be rescued from it.
    f.write("{\"dravin.x\": {\"type\": \"text\", \"value\": ");  // cut short
  }
  Defaults d(path);
  EXPECT_TRUE(d.allKeys().isEmpty());
  const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")});
  ASSERT_EQ(aside.size(), 1);
  QFile kept(dir.path(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll().startsWith("{\"dravin.x\""));  // nothing lost

  // The damaged file has left its path, so the store can save there again and a new instance reads
  // the result.
  d.setText("dravin.x", QStringLiteral("again"));
  EXPECT_EQ(Defaults(path).text("dravin.x"), QStringLiteral("again"));
}

TEST(Defaults, AFileOverTheLimitIsKeptAsideUnreadAndOneAtTheLimitIsRead) {
  // One text entry padded to the file size asked for.
  const auto fileOf = [](qint64 size) {
    // head has 36 bytes and tail 3, so a file of size bytes carries a text of size - 39 letters,
    // the number checked below.
    const QByteArray head = R"({"dravin.x":{"type":"text","value":")";
    const QByteArray tail = R"("}})";
    return head + QByteArray(size - head.size() - tail.size(), 'a') + tail;
  };
  // Takes the largest size allowed and one byte more, so an off-by-one in the limit fails on one
  // side or the other.
  for (const qint64 size : {Defaults::kMaxFileBytes, Defaults::kMaxFileBytes + 1}) {
    SCOPED_TRACE(size);
    test::TempDir dir;
    const QString path = dir.path("defaults.json");
    const QByteArray bytes = fileOf(size);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(bytes), size);
    }
    Defaults d(path);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.corrupt-*")});
    if (size <= Defaults::kMaxFileBytes) {
      // value_or turns an absent entry into a size of 0, a plain mismatch instead of an access to
      // an empty optional.
      EXPECT_EQ(d.text("dravin.x").value_or(QString()).size(), size - 39);
      EXPECT_TRUE(aside.isEmpty());
      continue;
    }
    EXPECT_TRUE(d.allKeys().isEmpty());
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.path(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two contents of this size.
    EXPECT_TRUE(kept.readAll() == bytes) << "kept byte for byte";
    d.setText("dravin.x", QStringLiteral("again"));
    EXPECT_EQ(Defaults(path).text("dravin.x"), QStringLiteral("again"));
  }
}

TEST(Defaults, AMalformedEntryIsSkippedAndTheRestKept) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three entries fail, each in its own way: text that is no date, an unknown type, and a list
    // with one bad element, which drops the whole list and not just "soon".
    f.write(R"({"good":{"type":"boolean","value":true},"bad":{"type":"date","value":"yesterday"},)"
            R"("odd":{"type":"colour","value":1},)"
            R"("days":{"type":"dateList","value":["2026-03-01T00:00:00.000Z","soon"]}})");
  }
  Defaults d(path);
  EXPECT_EQ(d.allKeys(), QStringList{"good"});
}

// A defaults file holding one entry of `type` under "key", and "other".
QByteArray fileWith(const char* type, const QJsonValue& value) {
  QJsonObject root;
  root.insert(QStringLiteral("key"), QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), value}});
  // The sound neighbour: reading it shows that a refused "key" did not spoil the load, and
  // changing it makes the store write the file.
  root.insert(QStringLiteral("other"), QJsonObject{{QStringLiteral("type"), QStringLiteral("boolean")}, {QStringLiteral("value"), true}});
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT_TRUE needs a function returning void and leaves just this helper, not the calling test.
  // readFile() returns a value and so uses EXPECT_TRUE.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QJsonObject readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  // Text that does not parse gives an empty object, in which the keys looked up are then missing.
  return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(Defaults, ValuesReadOnlyInTheFormTheStoreWritesThem) {
  struct Case {
    const char* name;
    const char* type;
    QJsonValue value;
    bool reads;
  };
  // Integers are kept as strings, so a JSON number is refused. 9223372036854775808 is 2^63, one
  // past the largest qint64. In "aGVsbG9=" the 9 stands for 61, binary 111101, whose last two bits
  // belong to no byte and must be zero; the 8 of the valid form is 111100. The last of the dates
  // past 9999 is 00:30 on 1 January 10000 once its offset is taken off.
  const Case cases[] = {
      {"an integer", "integer", QStringLiteral("-42"), true},
      {"the least integer", "integer", QStringLiteral("-9223372036854775808"), true},
      {"an integer past the range", "integer", QStringLiteral("9223372036854775808"), false},
      {"an integer with a space before it", "integer", QStringLiteral(" 42"), false},
      {"an integer with a space after it", "integer", QStringLiteral("42 "), false},
      {"an integer with a line break after it", "integer", QStringLiteral("42\n"), false},
      {"an integer cut by a NUL", "integer", QStringLiteral("42") + QChar(0) + QStringLiteral("7"), false},
      {"an integer with a plus", "integer", QStringLiteral("+42"), false},
      {"an integer in hexadecimal", "integer", QStringLiteral("0x2a"), false},
      {"a sign alone", "integer", QStringLiteral("-"), false},
      {"an empty integer", "integer", QStringLiteral(""), false},
      {"an integer as a number", "integer", 42, false},
      {"bytes", "bytes", QStringLiteral("aGVsbG8="), true},
      {"no bytes", "bytes", QStringLiteral(""), true},
      {"bytes that are not base64", "bytes", QStringLiteral("!!not base64!!"), false},
      {"bytes without their padding", "bytes", QStringLiteral("aGVsbG8"), false},
      {"bytes with stray bits", "bytes", QStringLiteral("aGVsbG9="), false},
      {"bytes with a space inside", "bytes", QStringLiteral("aGVs bG8="), false},
      {"bytes in URL-safe base64", "bytes", QStringLiteral("-_8="), false},
      {"bytes with a letter past Latin-1", "bytes", QStringLiteral("aGVsbG8") + QChar(0x3d0), false},
      {"a date", "date", QStringLiteral("2026-03-01T09:00:00.123Z"), true},
      {"a date with an offset", "date", QStringLiteral("2026-03-01T10:00:00.123+01:00"), true},
      {"a date without a zone", "date", QStringLiteral("2026-03-01T09:00:00.123"), false},
      {"a date with a line break after it", "date", QStringLiteral("2026-03-01T09:00:00.123Z\n"), false},
      {"a date past 9999", "date", QStringLiteral("10000-01-01T00:00:00.000Z"), false},
      {"a date past 9999 in UTC", "date", QStringLiteral("9999-12-31T23:30:00.000-01:00"), false},
      {"dates", "dateList", QJsonArray{QStringLiteral("2026-03-01T09:00:00.123Z")}, true},
      {"dates with one without a zone", "dateList",
       QJsonArray{QStringLiteral("2026-03-01T09:00:00.123Z"), QStringLiteral("2026-03-02T09:00:00")}, false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const QString path = dir.path("defaults.json");
    writeFile(path, fileWith(c.type, c.value));
    // Noted before the store opens the file, as the form a refused entry must still have after the
    // rewrite.
    const QJsonObject written = readFile(path).value(QStringLiteral("key")).toObject();
    Defaults d(path);
    EXPECT_EQ(d.contains(QStringLiteral("key")), c.reads) << c.name;
    EXPECT_EQ(d.allKeys().contains(QStringLiteral("key")), c.reads) << c.name;
    EXPECT_EQ(d.boolean(QStringLiteral("other")), true) << c.name;

    // Another key's change rewrites the file: a refused entry stays in it as it was.
    d.setBoolean(QStringLiteral("other"), false);
    if (!c.reads) {
      EXPECT_EQ(readFile(path).value(QStringLiteral("key")).toObject(), written) << c.name;
    }
    // A third instance reads the rewritten file, so the rewrite must neither lose a good entry nor
    // turn a refused one into a readable one.
    EXPECT_EQ(Defaults(path).contains(QStringLiteral("key")), c.reads) << c.name << ", read again";
  }
}

TEST(Defaults, IntegerListsReadEachEntryAsASingleIntegerReads) {
  struct Case {
    const char* name;
    QJsonArray value;
    // nullopt means that the list is refused. An empty array is a value of its own and reads as an
    // empty list, so the two must not be mixed up.
    std::optional<QList<qint64>> read;
  };
  const Case cases[] = {
      {"integers", QJsonArray{QStringLiteral("-42"), QStringLiteral("7")}, QList<qint64>{-42, 7}},
      {"no integers", QJsonArray{}, QList<qint64>{}},
      {"one with a space before it", QJsonArray{QStringLiteral("1"), QStringLiteral(" 2")}, std::nullopt},
      {"one with a line break after it", QJsonArray{QStringLiteral("2\n")}, std::nullopt},
      {"one with a plus", QJsonArray{QStringLiteral("+2")}, std::nullopt},
      {"one past the range", QJsonArray{QStringLiteral("9223372036854775808")}, std::nullopt},
      {"one as a number", QJsonArray{2}, std::nullopt},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const QString path = dir.path("defaults.json");
    writeFile(path, fileWith("integerList", c.value));
    const QJsonObject written = readFile(path).value(QStringLiteral("key")).toObject();
    Defaults d(path);
    // One bad element refuses the list as a whole: "1" before " 2" does not come back as a shorter
    // list.
    EXPECT_EQ(d.integerList(QStringLiteral("key")), c.read) << c.name;
    d.setBoolean(QStringLiteral("other"), false);
    if (!c.read) {
      EXPECT_EQ(readFile(path).value(QStringLiteral("key")).toObject(), written) << c.name << ": left as it was";
    }
  }
}

TEST(Defaults, ARefusedEntryGoesWhenItsKeyIsWrittenOrRemoved) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  // The leading space makes the store refuse this integer, so the key is in the file but reads as
  // absent.
  writeFile(path, fileWith("integer", QStringLiteral(" 7")));
  {
    Defaults d(path);
    EXPECT_FALSE(d.integer(QStringLiteral("key")));
    QSignalSpy changes(&d, &Defaults::changed);
    d.setInteger(QStringLiteral("key"), 8);
    // Counts as a change although the key read as absent before.
    EXPECT_EQ(changes.count(), 1);
  }
  EXPECT_EQ(Defaults(path).integer(QStringLiteral("key")), 8);

  // No zone, so this date is refused too, and the removal below meets an entry that reads as
  // absent.
  writeFile(path, fileWith("date", QStringLiteral("2026-03-01T09:00:00")));
  {
    Defaults d(path);
    QSignalSpy changes(&d, &Defaults::changed);
    d.remove(QStringLiteral("key"));
    // Unlike the removal of a key that is nowhere, this one signals, because it takes an entry out
    // of the file.
    EXPECT_EQ(changes.count(), 1);
  }
  EXPECT_FALSE(readFile(path).contains(QStringLiteral("key")));
  EXPECT_TRUE(readFile(path).contains(QStringLiteral("other")));
}

TEST(Defaults, AnEntryOfAnUnknownTypeStaysInTheFile) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  writeFile(path, fileWith("colour", QStringLiteral("red")));
  Defaults d(path);
  EXPECT_FALSE(d.contains(QStringLiteral("key")));
  d.setBoolean(QStringLiteral("other"), false);
  // Read from the file and not through the store, which does not show entries of unknown type.
  EXPECT_EQ(readFile(path).value(QStringLiteral("key")).toObject().value(QStringLiteral("type")).toString(),
            QStringLiteral("colour"));
}

// Entries this version does not read, in forms another writer may use:
// their text reaches the file again exactly as it was, many of them.
TEST(Defaults, UnreadEntriesStayByteForByteThroughEveryWrite) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  const QByteArray odd[] = {
      R"({"type":"colour","value":1.0})",
      R"({ "value" : [1, 2.50, {"a":null}], "type" : "shape" })",
      R"({"type":"integer","value":" 7"})",
      R"({"type":"text","value":5,"note":"\u00e9t\u00E9"})",
      R"("not an entry at all")",
      R"(12e3)",
  };
  QByteArray file = "{\n";
  // The six forms take turns by i % 6, so entry 7 has the second one.
  for (int i = 0; i < 20000; ++i) {
    file += "  \"odd." + QByteArray::number(i) + "\" : " + odd[i % 6] + ",\n";
  }
  file += R"(  "known": {"type":"boolean","value":true})";
  file += "\n}\n";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(file);
  f.close();

  Defaults d(path);
  EXPECT_EQ(d.boolean(QStringLiteral("known")), true);
  EXPECT_EQ(d.allKeys(), QStringList{QStringLiteral("known")});
  // Two writes, one adding a key and one changing a key, so the odd entries have to survive being
  // carried over more than once.
  d.setInteger(QStringLiteral("written"), 3);
  d.setBoolean(QStringLiteral("known"), false);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  f.close();
  // 997 leaves 1 when divided by 6, so successive samples step through all six forms; 21 entries
  // are looked at.
  for (int i = 0; i < 20000; i += 997) {
    // The file had spaces around this colon and the expected text has none: the store writes the
    // key and colon its own way, and the value's text is what stays as it was.
    const QByteArray member = "\"odd." + QByteArray::number(i) + "\":" + odd[i % 6];
    EXPECT_TRUE(written.contains(member)) << member.toStdString();
  }
  Defaults again(path);
  EXPECT_EQ(again.integer(QStringLiteral("written")), 3);
  EXPECT_EQ(again.boolean(QStringLiteral("known")), false);
  EXPECT_TRUE(QJsonDocument::fromJson(written).isObject()) << "still one JSON object";
}

TEST(Defaults, LoadingStoppedPartWayWritesNothing) {
  test::TempDir dir;
  const QString path = dir.path("defaults.json");
  QByteArray before = "{";
  for (int i = 0; i < 10000; ++i)
    before += (i ? "," : "") + QByteArray("\"key.") + QByteArray::number(i) + "\":{\"type\":\"integer\",\"value\":\"" +
              QByteArray::number(i) + "\"}";
  before += "}";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(before);
  f.close();
  int asked = 0;
  // The third argument is asked during loading whether to go on. It says yes at the first call and
  // no at the second, so loading stops with the file partly read.
  Defaults d(path, nullptr, [&] { return ++asked < 2; });
  EXPECT_TRUE(d.loadStopped());
  // Exactly 2 shows that loading asked more than once on this file and did not ask again after the
  // no.
  EXPECT_EQ(asked, 2);
  // Would normally rewrite the file. With part of the entries unread, that would drop them, so the
  // bytes must stay as they were.
  d.setInteger(QStringLiteral("key.0"), -1);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before) << "a store that did not load all of the file never writes it";
  // The same file with a callback that never says no: loading ends with all 10000 keys, which also
  // shows the earlier store left the file intact.
  Defaults whole(path, nullptr, [] { return true; });
  EXPECT_FALSE(whole.loadStopped());
  EXPECT_EQ(whole.allKeys().size(), 10000);
}

TEST(Defaults, TextThatIsNotOneJsonObjectIsKeptAside) {
  // Each text breaks one rule of JSON or of the store, such as a comma before the closing brace,
  // an array at the top, text after the object, an unknown escape or a number with a leading zero.
  // Those after the first are not cut short, so checking for an early end of the text would not be
  // enough.
  const char* broken[] = {"{", "{\"a\":}", "{\"a\":1,}", "[1]", "{\"a\":1} x", "{\"a\":\"\\q\"}",
                          "{\"a\":01}", "{\"a\":[1 2]}"};
  for (const char* text : broken) {
    test::TempDir dir;
    const QString path = dir.path("defaults.json");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    Defaults d(path);
    EXPECT_TRUE(d.allKeys().isEmpty()) << text;
    // The path itself must be free again: the file was moved and not copied, and no empty one was
    // written in its place.
    EXPECT_FALSE(QFile::exists(path)) << text << ": kept aside";
  }
}

}  // namespace
}  // namespace dravin
