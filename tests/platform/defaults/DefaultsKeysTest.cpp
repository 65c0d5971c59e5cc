/*
 * Keeps three spellings of the settings keys in step: the registry DefaultsKeys::all(), the
 * declarations in DefaultsKeys.h and the tables in README.md. The tests read the source tree as
 * text, pull keys and string literals out with regular expressions and compare them with the
 * registry. The parsing helpers are themselves tested on small made-up inputs, so that a parser
 * which finds nothing cannot pass for agreement. The last two tests use typed keys on a Defaults
 * store and look up sample entries.
 */
#include "platform/defaults/DefaultsKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace dravin {
namespace {

// DRAVIN_SOURCE_DIR must be a string literal, as it is joined to "/" at compile time. An
// unreadable file records a failure and gives an empty text, so the caller goes on and finds no
// keys in it.
QString readSource(const QString& relative) {
  QFile file(QStringLiteral(DRAVIN_SOURCE_DIR "/") + relative);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    ADD_FAILURE() << "cannot read " << relative.toStdString();
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

struct Listed {
  QString type;
  QString fallback;
  bool operator==(const Listed&) const = default;
};

// The rows of every Markdown table headed "| key | type | default | what |",
// by key (the quoted name in the first cell); a key listed twice is a problem.
QMap<QString, Listed> tableKeys(const QString& markdown, QStringList* problems) {
  QMap<QString, Listed> out;
  const QStringList lines = markdown.split(QLatin1Char('\n'));
  // Splits a row and drops what lies outside its outer bars: "| a | b |" splits into "", "a", "b",
  // "" and gives "a", "b".
  const auto cells = [](const QString& line) {
    QStringList parts = line.trimmed().split(QLatin1Char('|'));
    if (parts.size() >= 2) {
      parts.removeFirst();
      parts.removeLast();
    }
    for (QString& part : parts) part = part.trimmed();
    return parts;
  };
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The header must match in full, so a table headed "| key | what |" is passed over.
    if (cells(lines[i]) != QStringList{"key", "type", "default", "what"}) continue;
    // Shares i with the outer loop. The step of 2 skips the header and the dashes below it. The
    // line that ends the table is then skipped by the outer ++i, which loses no row because it
    // does not start with a bar.
    for (i += 2; i < lines.size() && lines[i].trimmed().startsWith(QLatin1Char('|')); ++i) {
      const QStringList row = cells(lines[i]);
      static const QRegularExpression quoted(QStringLiteral(R"re(^"([^"]+)"$)re"));
      // value(0) gives an empty string when the row has no cells, as for a lone "|", where row[0]
      // would be out of range.
      const auto name = quoted.match(row.value(0));
      // Has to come before row[1] and row[2] are read below, since a short row has no such cells.
      if (row.size() != 4 || !name.hasMatch()) {
        problems->append(QStringLiteral("not a key row: ") + lines[i]);
        continue;
      }
      // The later row replaces the earlier one after the report, so a key listed twice still
      // counts once in the size of the result.
      if (out.contains(name.captured(1))) problems->append(QStringLiteral("listed twice: ") + name.captured(1));
      out.insert(name.captured(1), {row[1], row[2]});
    }
  }
  return out;
}

// What differs between the keys of the tables and the registry.
QStringList differences(const QMap<QString, Listed>& listed, const std::vector<DefaultsKeys::Entry>& keys) {
  // Reports come in a fixed order: first the registry's keys in registry order, then the extra
  // table keys sorted by name, as QMap keeps them. The drift test compares the whole list and
  // depends on this.
  QStringList out;
  QSet<QString> known;
  for (const DefaultsKeys::Entry& key : keys) {
    known.insert(key.name);
    const Listed expected{Defaults::typeName(key.type), key.fallback};
    if (!listed.contains(key.name)) {
      out.append(QStringLiteral("not in the README: ") + key.name);
    } else if (listed.value(key.name) != expected) {
      // One arg() call with all five strings fills the places in a single pass, so a "%1" inside a
      // default would not be replaced in turn.
      out.append(QStringLiteral("%1: the README says %2, %3; the code %4, %5")
                     .arg(key.name, listed.value(key.name).type, listed.value(key.name).fallback, expected.type,
                          expected.fallback));
    }
  }
  for (const QString& name : listed.keys()) {
    if (!known.contains(name)) out.append(QStringLiteral("not a key of the code: ") + name);
  }
  return out;
}

TEST(DefaultsKeys, TheReadmeListsEveryKeyWithItsTypeAndDefault) {
  QStringList problems;
  const QMap<QString, Listed> listed = tableKeys(readSource(QStringLiteral("README.md")), &problems);
  problems += differences(listed, DefaultsKeys::all());
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // Catches what differences() can't: a key twice in the registry matches its one table row both
  // times, but makes the registry longer than the table.
  EXPECT_EQ(listed.size(), qsizetype(DefaultsKeys::all().size()));
}

TEST(DefaultsKeys, TheReadmeCheckFindsEveryKindOfDrift) {
  const QString markdown = QStringLiteral(
      "| key | type | default | what |\n"
      "|---|---|---|---|\n"
      "| \"a.flag\" | boolean | true | written as true |\n"
      "| \"a.size\" | text | 3 | of another type |\n"
      "| \"a.gone\" | text | none | no longer a key |\n"
      "| \"a.gone\" | text | none | twice |\n"
      "| a.bare | text | none | not quoted |\n"
      "\n"
      "| key | what |\n"
      "|---|---|\n"
      "| \"a.other\" | another kind of table |\n");
  QStringList problems;
  const QMap<QString, Listed> listed = tableKeys(markdown, &problems);
  const std::vector<DefaultsKeys::Entry> keys{{QStringLiteral("a.flag"), Defaults::Type::Boolean, QStringLiteral("false")},
                                              {QStringLiteral("a.size"), Defaults::Type::Integer, QStringLiteral("3")},
                                              {QStringLiteral("a.missing"), Defaults::Type::Date, QStringLiteral("none")}};
  problems += differences(listed, keys);
  // The parser's problems come first, then those of differences(). a.gone shows up in both, as a
  // repeated row and as a key the code lacks. a.other is missing here because its table has
  // another header.
  EXPECT_EQ(problems, (QStringList{
                          QStringLiteral("listed twice: a.gone"),
                          QStringLiteral("not a key row: | a.bare | text | none | not quoted |"),
                          QStringLiteral("a.flag: the README says boolean, true; the code boolean, false"),
                          QStringLiteral("a.size: the README says text, 3; the code integer, 3"),
                          QStringLiteral("not in the README: a.missing"),
                          QStringLiteral("not a key of the code: a.gone"),
                      }));
}

TEST(DefaultsKeys, EveryDeclaredKeyIsListedOnce) {
  // Each declaration of DefaultsKeys.h, a family by its prefix and pattern.
  static const QRegularExpression declaration(QStringLiteral(
      R"re(inline const DefaultsKey(Family)?<[^{;]*>\s+\w+\{QStringLiteral\("([^"]*)"\)(?:,\s*QStringLiteral\("([^"]*)"\))?)re"));
  QStringList declared;
  // Capture 2 is the name or prefix and capture 3 a second literal. Only a family joins the two;
  // on a plain key a second literal is not part of the name.
  for (const auto& match : declaration.globalMatch(readSource(QStringLiteral("src/platform/defaults/DefaultsKeys.h")))) {
    declared.append(match.captured(2) + (match.captured(1).isEmpty() ? QString() : match.captured(3)));
  }
  QStringList listed;
  for (const DefaultsKeys::Entry& key : DefaultsKeys::all()) listed.append(key.name);
  // Compares the order as well, so a new key has to stand at the same place in the registry as in
  // the header.
  EXPECT_EQ(listed, declared);
  EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size()) << "a key is listed twice";
}

// The string literals of C++ source outside its comments and character
// literals (a digit separator is neither).
QStringList literalsOf(const QString& source) {
  // Comments and character literals are matched but not captured, so a quote inside them can't
  // open a string. The lookbehind keeps the separator of 1'000 from starting a character literal.
  // The dot matches line breaks so that block comments and raw strings may span lines.
  static const QRegularExpression token(
      QStringLiteral(R"re(//[^\n]*|/\*.*?\*/|R"\((.*?)\)"|"((?:[^"\\\n]|\\.)*)"|(?<![0-9A-Za-z_])'(?:[^'\\\n]|\\.)*')re"),
      QRegularExpression::DotMatchesEverythingOption);
  QStringList out;
  for (const auto& match : token.globalMatch(source)) {
    // The start is -1 for a group that took no part in the match. Testing it, and not the text,
    // keeps an empty literal "" in the result.
    if (match.capturedStart(1) >= 0) out.append(match.captured(1));
    if (match.capturedStart(2) >= 0) out.append(match.captured(2));
  }
  return out;
}

TEST(DefaultsKeys, LiteralsAreReadOutsideComments) {
  // The two QLatin1Char('"') are the trap: read as string quotes, they would turn the code between
  // them into a literal. Escapes stay as the source spells them, so \"hi\" keeps its backslashes.
  const QString source = QStringLiteral(
      "// reads \"dravin.shortcut\"\n"
      "const auto a = QStringLiteral(\"dravin.reduceMotion\");  // not \"x\"\n"
      "/* \"v2.startLevel.\" */ call(\"https://example.org/a\", \"say \\\"hi\\\"\");\n"
      "QLatin1Char('\"') + value + QLatin1Char('\"'); n = 1'000; m = R\"(raw \"v2.reader.size\")\";\n");
  EXPECT_EQ(literalsOf(source), (QStringList{"dravin.reduceMotion", "https://example.org/a",
                                             QStringLiteral("say \\\"hi\\\""), QStringLiteral("raw \"v2.reader.size\"")}));
}

TEST(DefaultsKeys, NoOtherSourceSpellsAKey) {
  QSet<QString> names;
  QStringList prefixes{QStringLiteral("dravin-mac-")};
  for (const DefaultsKeys::Entry& key : DefaultsKeys::all()) {
    // A family's entry has its pattern in angle brackets, so "v2.levelMark.<language>.<skill>"
    // gives the prefix "v2.levelMark.".
    const qsizetype part = key.name.indexOf(QLatin1Char('<'));
    if (part < 0) {
      names.insert(key.name);
    } else {
      prefixes.append(key.name.left(part));
    }
  }
  QStringList found;
  const QDir root(QStringLiteral(DRAVIN_SOURCE_DIR));
  QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = root.relativeFilePath(it.next());
    // The one file that has to spell the keys.
    if (path == QLatin1String("src/platform/defaults/DefaultsKeys.h")) continue;
    for (const QString& literal : literalsOf(readSource(path))) {
      // A plain key must equal the whole literal, while a prefix matches at its start, since code
      // could append the rest at run time.
      bool spelt = names.contains(literal);
      for (const QString& prefix : prefixes) spelt = spelt || literal.startsWith(prefix);
      if (spelt) found.append(path + QStringLiteral(": \"") + literal + QLatin1Char('"'));
    }
  }
  EXPECT_TRUE(found.isEmpty()) << "name these keys through DefaultsKeys:\n" << found.join(QLatin1Char('\n')).toStdString();
}

TEST(DefaultsKey, ReadsItsFallbackWhileAbsentOrOfAnotherType) {
  Defaults defaults;
  const DefaultsKey<qint64> size{QStringLiteral("size"), 3};
  const DefaultsKey<std::optional<QString>> language{QStringLiteral("language")};
  EXPECT_EQ(defaults.value(size), 3);
  EXPECT_EQ(defaults.stored(size), std::nullopt);
  EXPECT_EQ(defaults.value(language), std::nullopt);

  // Stores text under the name of an integer key. value() then falls back to 3 and stored() is
  // empty, yet contains() is true, because it asks for the name and not for the type.
  defaults.setText(size.name, QStringLiteral("5"));  // as a damaged file or another version might hold it
  EXPECT_EQ(defaults.value(size), 3);
  EXPECT_FALSE(defaults.stored(size));
  EXPECT_TRUE(defaults.contains(size));

  // Set up after setText() above, so the count of 2 covers just the two typed writes.
  QSignalSpy changed(&defaults, &Defaults::changed);
  defaults.set(size, 5);
  defaults.set(language, QStringLiteral("de-DE"));
  EXPECT_EQ(defaults.value(size), 5);
  EXPECT_EQ(defaults.integer(QStringLiteral("size")), 5) << "a typed key writes its own type";
  EXPECT_EQ(defaults.value(language), QStringLiteral("de-DE"));
  EXPECT_EQ(changed.count(), 2);

  defaults.remove(size);
  EXPECT_FALSE(defaults.contains(size));
  EXPECT_EQ(defaults.value(size), 3);
}

TEST(DefaultsKey, FamiliesAndEntriesNameTheirKeys) {
  EXPECT_EQ(DefaultsKeys::startLevel(QStringLiteral("en")).name, QStringLiteral("v2.startLevel.en"));
  EXPECT_EQ(DefaultsKeys::pausedUntil(QStringLiteral("speak")).name, QStringLiteral("v2.review.pausedUntil.speak"));
  struct Case {
    QString name;
    QString type;
    QString fallback;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("dravin.reduceMotion"), QStringLiteral("boolean"), QStringLiteral("false")},
      {QStringLiteral("v2.reader.size"), QStringLiteral("integer"), QStringLiteral("3")},
      {QStringLiteral("dravin.streak.frozenDays"), QStringLiteral("dateList"), QStringLiteral("empty")},
      {QStringLiteral("v2.levelMark.<language>.<skill>"), QStringLiteral("text"), QStringLiteral("none")},
      {QStringLiteral("dravin-mac-window-width"), QStringLiteral("real"), QStringLiteral("0")},
  };
  // Held in a local so that begin() and end() belong to the same vector.
  const std::vector<DefaultsKeys::Entry> all = DefaultsKeys::all();
  for (const Case& c : cases) {
    const auto entry = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.name == c.name; });
    // Must stop the test here, because the lines below dereference the iterator.
    ASSERT_NE(entry, all.end()) << c.name.toStdString();
    EXPECT_EQ(Defaults::typeName(entry->type), c.type) << c.name.toStdString();
    EXPECT_EQ(entry->fallback, c.fallback) << c.name.toStdString();
  }
}

}  // namespace
}  // namespace dravin
