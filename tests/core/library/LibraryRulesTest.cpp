// The library's rules over a real notebook file: the sidebar's places, the
// search key, the revisit rule, day headings, the selection rule, which
// detail a selection shows, and which source addresses may be opened.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/library/DateWords.h"
#include "core/library/ItemDetail.h"
#include "core/library/LibraryTexts.h"
#include "core/library/Places.h"
#include "core/library/SavedRows.h"
#include "core/library/SourceLink.h"
#include "core/text/TextKey.h"
#include "support/PanelNotebook.h"

namespace dravin {
namespace {

// Each page gets the same title, so tests that use this helper vary nothing but the address.
Source web(const QString& url) { return test::PanelNotebook::site(url, QStringLiteral("A page")); }

// Sets the app name alone, so a place made from this source can take its name from nowhere else.
Source app(const QString& name) {
  Source source;
  source.app = name;
  return source;
}

// Keeps the order of the places, so comparing the result checks the ranking as well as the names.
std::vector<QString> names(const std::vector<Place>& places) {
  std::vector<QString> out;
  for (const Place& place : places) out.push_back(place.name);
  return out;
}

// ---- the sidebar's places ----

struct PlacesCase {
  // Also becomes the name of the generated test, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  std::function<void(test::PanelNotebook&)> fill;
  std::vector<QString> expected;
  // Left empty, the counts are not compared and the case checks names and order alone.
  std::vector<qint64> counts;
};

// Holds no state: each case builds its own notebook in the test body, so no lookups carry over
// from one case to the next.
class PlacesTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(PlacesTest, OrderedByNewestLookupAtMostTwelve) {
  test::PanelNotebook notebook;
  GetParam().fill(notebook);
  notebook.save();
  const std::vector<Place> places = readPlaces(notebook.context());
  EXPECT_EQ(names(places), GetParam().expected);
  if (!GetParam().counts.empty()) {
    std::vector<qint64> counts;
    for (const Place& place : places) counts.push_back(place.count);
    EXPECT_EQ(counts, GetParam().counts);
  }
}

std::vector<QString> appNames(int from, int to) {
  // Counts down because the places are expected newest first: appNames(1, 12) starts with "App 12"
  // and ends with "App 1".
  std::vector<QString> out;
  for (int i = to; i >= from; --i) out.push_back(QStringLiteral("App %1").arg(i));
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Library, PlacesTest,
    ::testing::Values(
        PlacesCase{"ThirteenDropsTheOldestWhateverItsCount",
                   [](test::PanelNotebook& n) {
                     // Each app is looked up one day later than the one before, so App 12 is the
                     // newest and App 0 the oldest of thirteen.
                     for (int i = 0; i < 13; ++i) {
                       n.lookup(QStringLiteral("t%1").arg(i), n.at(1 + i, 10), app(QStringLiteral("App %1").arg(i)));
                     }
                     // The oldest place has the most lookups, and still goes.
                     for (int k = 0; k < 5; ++k) {
                       // These are an hour earlier than App 0's first lookup, so they raise its
                       // count to six without making it any newer.
                       n.lookup(QStringLiteral("old%1").arg(k), n.at(1, 9), app(QStringLiteral("App 0")));
                     }
                   },
                   appNames(1, 12),
                   {}},
        PlacesCase{"OneSiteOneRowCountingRecordsNotTheirCounts",
                   [](test::PanelNotebook& n) {
                     n.lookup(QStringLiteral("a"), n.at(9, 10), web(QStringLiteral("https://www.lemonde.fr/one")));
                     auto again = n.lookup(QStringLiteral("b"), n.at(9, 11), web(QStringLiteral("https://lemonde.fr/two")));
                     // The place still counts 2, one for each lookup record. Adding up the
                     // records' own counts would give at least 7.
                     again.edit()->count = 7;
                     n.lookup(QStringLiteral("c"), n.at(9, 12), app(QStringLiteral("Typed")));
                   },
                   {QStringLiteral("Typed"), QStringLiteral("lemonde.fr")},
                   {1, 2}},
        PlacesCase{"UndecodableOrMissingSourceIsSkipped",
                   [](test::PanelNotebook& n) {
                     auto broken = n.lookup(QStringLiteral("x"), n.at(10, 12), app(QStringLiteral("Broken")));
                     // This is the newest lookup, so it would head the list if its source could be
                     // read. The next one has no source at all, and neither may stop the third
                     // from being listed.
                     broken.edit()->sourceData = QByteArray("{not json");
                     n.lookup(QStringLiteral("y"), n.at(10, 11));
                     n.lookup(QStringLiteral("z"), n.at(10, 10), app(QStringLiteral("Writer")));
                   },
                   {QStringLiteral("Writer")},
                   {1}},
        PlacesCase{"TiesAtTheSameTimeGoToTheLaterRow",
                   [](test::PanelNotebook& n) {
                     // Both places have the same newest time, so the lookup added later, Second,
                     // puts its place in front. First has two lookups, and that does not help it.
                     n.lookup(QStringLiteral("a"), n.at(10, 10), app(QStringLiteral("First")));
                     n.lookup(QStringLiteral("b"), n.at(10, 10), app(QStringLiteral("Second")));
                     n.lookup(QStringLiteral("c"), n.at(9, 10), app(QStringLiteral("First")));
                   },
                   {QStringLiteral("Second"), QStringLiteral("First")},
                   {1, 2}},
        PlacesCase{"TiesAtTheTwelfthPlaceAreToldApartByRow",
                   [](test::PanelNotebook& n) {
                     // Eleven places take days 20 down to 10, which leaves a single slot of the
                     // twelve.
                     for (int i = 0; i < 11; ++i) {
                       n.lookup(QStringLiteral("t%1").arg(i), n.at(20 - i, 10), app(QStringLiteral("App %1").arg(i)));
                     }
                     // Early and Late share one time and compete for that last slot. Late was
                     // added second, so it stays and Early is dropped.
                     n.lookup(QStringLiteral("u"), n.at(1, 10), app(QStringLiteral("Early")));
                     n.lookup(QStringLiteral("v"), n.at(1, 10), app(QStringLiteral("Late")));
                   },
                   [] {
                     std::vector<QString> out;
                     for (int i = 0; i < 11; ++i) out.push_back(QStringLiteral("App %1").arg(i));
                     out.push_back(QStringLiteral("Late"));
                     return out;
                   }(),
                   {}},
        PlacesCase{"NoReadableSourceNoPlaces", [](test::PanelNotebook& n) { n.lookup(QStringLiteral("a"), n.at(9, 9)); },
                   {},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both lookups start at Writer. Moving one must leave a count of 1 at each place, not 2 at Writer.
TEST(LibraryPlaces, ALookupMovedToAnotherPlaceMovesItsCount) {
  test::PanelNotebook notebook;
  auto lookup = notebook.lookup(QStringLiteral("a"), notebook.at(9, 9), app(QStringLiteral("Writer")));
  notebook.lookup(QStringLiteral("b"), notebook.at(9, 8), app(QStringLiteral("Writer")));
  notebook.save();
  lookup.edit()->setSource(app(QStringLiteral("Reader")));
  // The newer time puts Reader, at hour 10, ahead of Writer, whose remaining lookup is from hour
  // 8, so the order does not rest on a tie.
  lookup.edit()->lastAt = notebook.at(9, 10);
  // Unsaved changes are seen, and the saved file says the same.
  EXPECT_EQ(names(readPlaces(notebook.context())), (std::vector<QString>{QStringLiteral("Reader"), QStringLiteral("Writer")}));
  notebook.save();
  const std::vector<Place> places = readPlaces(notebook.context());
  // Stops the test before the two places are indexed if there are fewer or more.
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].count, 1);
  EXPECT_EQ(places[1].count, 1);
}

// ---- the search key and the revisit rule ----

TEST(LibrarySearch, TrimsSpacesAndTabsOnlyThenLowerCases) {
  // Line breaks at the ends stay, while the no-break space and the em space count as spaces and
  // are trimmed. A space between letters is kept, and a field with just a space becomes the empty
  // key.
  const struct {
    const char* typed;
    const char* key;
  } cases[] = {
      {"  Étoile\t", "étoile"}, {"\t\tLE RAYON ", "le rayon"}, {" ", ""},
      {"\nmot\n", "\nmot\n"},   {"a b", "a b"},               {"\u00A0Nbsp\u2003", "nbsp"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LibraryTexts::searchKey(QString::fromUtf8(c.typed)), QString::fromUtf8(c.key)) << c.typed;
  }
}

TEST(LibrarySearch, SavedRowsMatchTextOrGlossLookupsKeyOrTranslation) {
  // Both rows are filled in by hand, since matching needs no notebook. Text and gloss differ so
  // that each search shows which field it hit.
  SavedRow row;
  row.textKey = QStringLiteral("apprivoiser");
  row.gloss = QStringLiteral("to tame");
  row.glossKey = QStringLiteral("to tame");
  LookupRow lookup;
  lookup.key = QStringLiteral("une étoile");
  lookup.translation = QStringLiteral("a star");
  lookup.translationKey = QStringLiteral("a star");
  // A search matches anywhere inside a field: "privo" is found in the middle of "apprivoiser". The
  // empty search matches every row, so a cleared search field hides nothing.
  const struct {
    const char* search;
    bool saved, looked;
  } cases[] = {{"", true, true}, {"privo", true, false}, {"tame", true, false}, {"étoile", false, true},
               {"star", false, true}, {"zzz", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(row.matches(QString::fromUtf8(c.search)), c.saved) << c.search;
    EXPECT_EQ(lookup.matches(QString::fromUtf8(c.search)), c.looked) << c.search;
  }
}

TEST(LibraryRevisits, ThreeOrMoreAndNotSaved) {
  // The step lies between 2 and 3, and being saved outweighs the count: 3 lookups of a saved text
  // are no revisit.
  const struct {
    qint64 count;
    bool saved, revisit;
  } cases[] = {{1, false, false}, {2, false, false}, {3, false, true}, {9, false, true}, {3, true, false}};
  for (const auto& c : cases) EXPECT_EQ(isRevisit(c.count, c.saved), c.revisit) << c.count << c.saved;
}

TEST(LibraryRevisits, ReadFromTheNotebookNewestFirstLeavingSavedTexts) {
  test::PanelNotebook notebook;
  // Two rows should remain. "twice" is below three, "saved" is ruled out by a saved word, and
  // "capture" by a word saved from that form, although it is the newest and has the highest count.
  const struct {
    const char* text;
    int hour, count;
  } looked[] = {{"often", 10, 3}, {"twice", 11, 2}, {"saved", 12, 5}, {"newest", 13, 4}, {"capture", 14, 6}};
  for (const auto& l : looked) {
    notebook.lookup(QString::fromLatin1(l.text), notebook.at(9, l.hour)).edit()->count = l.count;
  }
  // Differs from the lookup in its capital letter, so the match has to work on keys and not on the
  // text as typed.
  notebook.word(QStringLiteral("Saved"), notebook.at(8, 10));
  // The word itself is "capturing", which matches no lookup. Only its capture ties it to the
  // lookup "capture".
  notebook.word(QStringLiteral("capturing"), notebook.at(8, 10), {QStringLiteral("Capture")});
  notebook.save();
  std::vector<QString> texts;
  for (const LookupRow& row : readRevisits(notebook.context())) texts.push_back(row.text);
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("newest"), QStringLiteral("often")}));
}

TEST(LibraryRevisits, BroughtUpToDateFromWhatASaveWroteAsIfReadAgain) {
  test::PanelNotebook notebook;
  std::vector<store::Ref<Lookup>> looked;
  for (int i = 0; i < 8; ++i) {
    auto lookup = notebook.lookup(QStringLiteral("text %1").arg(i), notebook.at(9, 8 + i));
    // Counts alternate between 3 and 4, so all eight lookups start out as revisits, each an hour
    // newer than the last.
    lookup.edit()->count = 3 + i % 2;
    looked.push_back(lookup);
  }
  notebook.save();
  std::vector<LookupRow> rows = readRevisits(notebook.context());
  ASSERT_EQ(rows.size(), 8u);
  // Updates the same rows in place on each call, so the second step starts from the result of the
  // first. The ids name what the last save touched, and the word ids are turned into lookup keys.
  // The updated rows must then equal a full read, in content and order.
  const auto refreshed = [&](const QSet<qint64>& lookups, const QSet<qint64>& words) {
    refreshRevisits(rows, notebook.context(), lookups, lookupKeysOf(notebook.context(), words, {}));
    EXPECT_EQ(rows, readRevisits(notebook.context()));
  };
  // A word saved for one of them, through one of its captures.
  auto word = notebook.word(QStringLiteral("texts"), notebook.at(10, 9), {QStringLiteral("Text 2")});
  notebook.save();
  // No lookup changed here, so the word's id alone must lead to "text 2" and remove it: 8 rows
  // become 7.
  refreshed({}, {word->persistentId()});
  EXPECT_EQ(rows.size(), 7u);
  // One looked up again (newest now), one below the count, one new.
  looked[0].edit()->count = 5;
  // A row that is already listed must move, not appear twice. It would lead the list but for the
  // new lookup one hour later.
  looked[0].edit()->lastAt = notebook.at(10, 12);
  looked[5].edit()->count = 2;
  auto fresh = notebook.lookup(QStringLiteral("new"), notebook.at(10, 13));
  fresh.edit()->count = 3;
  notebook.save();
  refreshed({looked[0]->persistentId(), looked[5]->persistentId(), fresh->persistentId()}, {});
  EXPECT_EQ(rows.front().text, QStringLiteral("new"));
  // One row left and one came in, so 7 - 1 + 1 is 7 again. The lookup with the raised count was in
  // the list before and changes nothing here.
  EXPECT_EQ(rows.size(), 7u);
}

// ---- day headings ----

TEST(LibraryDays, HeadingsAroundMidnightAndAcrossSummerTime) {
  // Paris is set here and in the times below, so day borders do not follow the zone of the
  // machine.
  const Calendar paris(QTimeZone(QByteArrayLiteral("Europe/Paris")));
  const DateWords words(paris, QLocale(QLocale::English, QLocale::UnitedStates));
  const QTimeZone zone(QByteArrayLiteral("Europe/Paris"));
  // Takes wall clock time in Paris in 2026. The real time between two such values can differ from
  // their clock difference when summer time starts or ends.
  const auto at = [&](int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), zone);
  };
  // Headings go by calendar day, not by hours passed. One minute across midnight is already
  // "Yesterday". From 28 March 23:30 to 30 March 0:30 only 24 hours pass, yet the date is two days
  // back. On 25 October, 0:05 to 23:50 is 24 hours and 45 minutes, and still "Today".
  const struct {
    QDateTime now, date;
    const char* title;
  } cases[] = {
      {at(3, 10, 0, 0), at(3, 10, 0, 0), "Today"},
      {at(3, 10, 0, 0), at(3, 9, 23, 59), "Yesterday"},
      {at(3, 10, 23, 59), at(3, 10, 0, 0), "Today"},
      {at(3, 10, 0, 1), at(3, 8, 23, 59), "Sunday, Mar 8"},
      // Summer time starts on 29 March at 2:00: that day has 23 hours.
      {at(3, 30, 0, 30), at(3, 29, 0, 30), "Yesterday"},
      {at(3, 30, 0, 30), at(3, 28, 23, 30), "Saturday, Mar 28"},
      // And ends on 25 October: 25 hours.
      {at(10, 26, 0, 10), at(10, 25, 0, 5), "Yesterday"},
      {at(10, 25, 23, 50), at(10, 25, 0, 5), "Today"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words.dayTitle(c.date, c.now), QString::fromLatin1(c.title)) << qPrintable(c.date.toString(Qt::ISODate));
  }
  // The dates go in newest first, and each group gives its title, the index of its first date and
  // how many follow from there. "Yesterday" starts at 1 and has 2, so it covers indexes 1 and 2,
  // and Saturday starts at 3.
  const std::vector<DayGroup> groups =
      dayGroups({at(3, 30, 0, 10), at(3, 29, 23, 0), at(3, 29, 0, 30), at(3, 28, 23, 59)}, at(3, 30, 1, 0), words);
  EXPECT_EQ(groups, (std::vector<DayGroup>{{QStringLiteral("Today"), 0, 1},
                                           {QStringLiteral("Yesterday"), 1, 2},
                                           {QStringLiteral("Saturday, Mar 28"), 3, 1}}));
}

// ---- the selection rule and the detail ----

TEST(LibrarySelectionRule, KeepsAListedSelectionElseTakesTheFirst) {
  const auto a = LibrarySelection::saved(QStringLiteral("w:a"));
  const auto b = LibrarySelection::lookup(QStringLiteral("b"));
  // A listed selection stays even when another item is first. One that is no longer listed gives
  // way to the first item, or to no selection when the list is empty.
  const struct {
    std::optional<LibrarySelection> current;
    bool listed;
    std::optional<LibrarySelection> first, expected;
  } cases[] = {
      {std::nullopt, false, a, a},   {b, true, a, b},           {b, false, a, a},
      {b, false, std::nullopt, std::nullopt}, {std::nullopt, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(settledSelection(c.current, c.listed, c.first), c.expected);
}

TEST(LibraryItemDetail, SavedOwningTheKeyWinsElseTheLookupElseThePlaceholder) {
  test::PanelNotebook notebook;
  // This text is a capture of the word saved next, so the word and the lookup must both lead to
  // the same saved page.
  auto tameLookup = notebook.lookup(QStringLiteral("apprivoise"), notebook.at(9, 10));
  notebook.word(QStringLiteral("apprivoiser"), notebook.at(9, 11), {QStringLiteral("Apprivoise")});
  auto star = notebook.lookup(QStringLiteral("une étoile"), notebook.at(9, 12));
  auto sentence = notebook.sentence(QStringLiteral("Une phrase entière."), notebook.at(9, 13));
  // The same text as the saved sentence, so the sentence's page should find this lookup too.
  auto sentenceLookup = notebook.lookup(QStringLiteral("Une phrase entière."), notebook.at(9, 13));
  notebook.save();

  using Page = ItemDetail::Page;
  // A selection that points to nothing, or whose key has no known form, ends at the placeholder
  // and is not listed. Saved pages also carry the matching lookup, whichever of the two was
  // selected.
  const struct {
    const char* name;
    std::optional<LibrarySelection> selection;
    Page page;
    QString savedKey;
    store::Ref<Lookup> lookup;
    bool listed;
  } cases[] = {
      {"none", std::nullopt, Page::Placeholder, {}, nullptr, false},
      {"saved word", LibrarySelection::saved(QStringLiteral("w:apprivoiser")), Page::Saved,
       QStringLiteral("w:apprivoiser"), tameLookup, true},
      {"lookup of a saved capture", LibrarySelection::lookup(QStringLiteral("apprivoise")), Page::Saved,
       QStringLiteral("w:apprivoiser"), tameLookup, true},
      {"lookup never saved", LibrarySelection::lookup(textKey(QStringLiteral("une étoile"))), Page::Lookup, {}, star,
       true},
      {"saved sentence", LibrarySelection::saved(QStringLiteral("s:") + sentence->key), Page::Saved,
       QStringLiteral("s:") + sentence->key, sentenceLookup, true},
      {"gone word", LibrarySelection::saved(QStringLiteral("w:nothing")), Page::Placeholder, {}, nullptr, false},
      {"gone lookup", LibrarySelection::lookup(QStringLiteral("nothing")), Page::Placeholder, {}, nullptr, false},
      {"bad key", LibrarySelection::saved(QStringLiteral("x")), Page::Placeholder, {}, nullptr, false},
  };
  for (const auto& c : cases) {
    const ItemDetail detail = itemDetail(notebook.context(), c.selection);
    EXPECT_EQ(detail.page, c.page) << c.name;
    // No saved item is turned into an empty string, which equals the empty key in the rows that
    // expect none.
    EXPECT_EQ(detail.saved ? detail.saved->key() : QString(), c.savedKey) << c.name;
    EXPECT_EQ(detail.lookup, c.lookup) << c.name;
    EXPECT_EQ(isListed(notebook.context(), c.selection), c.listed) << c.name;
  }
}

// ---- which source addresses the desktop is handed ----

TEST(LibrarySourceLink, OnlyWebPagesAndPlainLocalDocuments) {
  // The folder and what is in it are removed when the test ends, so the files need no cleanup of
  // their own.
  QTemporaryDir dir;
  const auto file = [&](const QString& name, QFileDevice::Permissions permissions) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // This lambda returns a path, and the ASSERT macros work only in functions that return
    // nothing, hence EXPECT.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("content");
    f.close();
    f.setPermissions(permissions);
    return path;
  };
  const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const QString document = file(QStringLiteral("Le Petit Prince.pdf"), plain);
  const QString program = file(QStringLiteral("run.sh"), plain | QFileDevice::ExeOwner);
  // Has the same permissions as the PDF, without the execute bit, so it must be refused for being
  // a desktop entry.
  const QString entry = file(QStringLiteral("launcher.desktop"), plain);
  const QString link = dir.filePath(QStringLiteral("innocent.pdf"));
  // The target comes first and the new link second. If the link were not made, its row would pass
  // as a missing file and prove nothing, so the test stops here.
  ASSERT_TRUE(QFile::link(program, link));

  // Fills the web address alone. The row with a file address shows that this member accepts no
  // local path, even though a document may have one.
  const auto webSource = [](const char* url) {
    Source s;
    s.web = QUrl(QString::fromLatin1(url));
    return s;
  };
  const auto documentSource = [](const QUrl& url) {
    Source s;
    s.document = url;
    return s;
  };
  // Accepted addresses come back just as they went in. A document has to exist as a regular file
  // on this machine, so a folder, a missing file and a network share give no link. The link to a
  // program is judged by its target and not by its own name, which ends in ".pdf".
  const struct {
    const char* name;
    Source source;
    std::optional<QUrl> link;
  } cases[] = {
      {"https", webSource("https://elpais.com/cultura"), QUrl(QStringLiteral("https://elpais.com/cultura"))},
      {"http", webSource("http://example.org/a"), QUrl(QStringLiteral("http://example.org/a"))},
      {"javascript", webSource("javascript:alert(1)"), std::nullopt},
      {"custom scheme", webSource("steam://run/42"), std::nullopt},
      {"file as web", webSource("file:///etc/passwd"), std::nullopt},
      {"regular file", documentSource(QUrl::fromLocalFile(document)), QUrl::fromLocalFile(document)},
      {"executable", documentSource(QUrl::fromLocalFile(program)), std::nullopt},
      {"desktop entry", documentSource(QUrl::fromLocalFile(entry)), std::nullopt},
      {"link to a program", documentSource(QUrl::fromLocalFile(link)), std::nullopt},
      {"missing file", documentSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.pdf")))), std::nullopt},
      {"folder", documentSource(QUrl::fromLocalFile(dir.path())), std::nullopt},
      {"remote document", documentSource(QUrl(QStringLiteral("smb://host/share/a.pdf"))), std::nullopt},
      {"nothing", Source{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sourceLink(c.source), c.link) << c.name;
}

}  // namespace
}  // namespace dravin
