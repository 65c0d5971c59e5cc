/*
 * Fills small notebooks at fixed times and checks what DayActivity::read makes of them: today's
 * lookups grouped by source, a list with a limit and an overflow count, and the totals of the last
 * seven days. The result is a picture of one moment, so a test that adds a lookup has to save and
 * read again. Now is fixed at day 10, 15:00, which puts the edges of the day and the week at exact
 * minutes. The plain functions that choose the reading to continue, accept a copied link and pick
 * a library page are tested beside it.
 */
#include "core/activity/DayActivity.h"

#include <gtest/gtest.h>

#include "core/reading/ReadingSeries.h"
#include "core/text/TextKey.h"
#include "support/PanelNotebook.h"
#include "support/QueryPlans.h"

namespace dravin {
namespace {

class DayActivityTest : public ::testing::Test {
 protected:
  // Takes the time and the calendar from the notebook, not from the machine, so the results do not
  // depend on when or where the tests run.
  DayActivity read() { return DayActivity::read(notebook.context(), now, notebook.calendar()); }

  // Has to stay above now, whose initial value is computed from it; members are initialised in the
  // order of declaration.
  test::PanelNotebook notebook;
  QDateTime now = notebook.at(10, 15);
};

TEST_F(DayActivityTest, NoLookupTodayMeansNoGroupsAndNoOverflow) {
  // Yesterday's lookup keeps the notebook from being empty, so the zeroes below come from the
  // choice of day.
  notebook.lookup(QStringLiteral("gestern"), notebook.at(9, 12));
  notebook.save();
  const DayActivity activity = read();
  EXPECT_EQ(activity.todayCount, 0);
  EXPECT_TRUE(activity.groups.empty());
  EXPECT_EQ(activity.overflow(), 0);
}

TEST_F(DayActivityTest, EightLookupsAreAllListedAndNineOverflowByOne) {
  // One minute apart, 08:00 to 08:07, so newest first has a single right answer.
  for (int i = 0; i < 8; ++i) notebook.lookup(QStringLiteral("word%1").arg(i), notebook.at(10, 8, i));
  notebook.save();
  DayActivity activity = read();
  EXPECT_EQ(activity.todayCount, 8);
  ASSERT_EQ(activity.groups.size(), 1u);
  EXPECT_EQ(activity.groups[0].items.size(), 8u);
  EXPECT_EQ(activity.overflow(), 0);

  notebook.lookup(QStringLiteral("word8"), notebook.at(10, 9));
  notebook.save();
  // The value read earlier does not follow the notebook, so the ninth lookup shows up only in a
  // new read.
  activity = read();
  EXPECT_EQ(activity.todayCount, 9);
  // The count goes on to 9 while the list stops at 8, and the overflow is the difference, 9 - 8 =
  // 1. word0, looked up at 08:00, is the one that drops out.
  EXPECT_EQ(activity.groups[0].items.size(), 8u);
  EXPECT_EQ(activity.groups[0].items.front()->text, QStringLiteral("word8"));  // the newest first
  EXPECT_EQ(activity.groups[0].items.back()->text, QStringLiteral("word1"));   // the oldest left out
  EXPECT_EQ(activity.overflow(), 1);
}

TEST_F(DayActivityTest, SourcesABAMakeTwoGroupsWithTheNewestFirst) {
  const Source a = test::PanelNotebook::site(QStringLiteral("https://lemonde.fr/a"), QStringLiteral("Article A"));
  const Source b = test::PanelNotebook::site(QStringLiteral("https://elpais.com/b"), QStringLiteral("Artículo B"));
  // By time the sources run a, b, a. Grouping only neighbours would make three groups, where two
  // are expected.
  notebook.lookup(QStringLiteral("oldest"), notebook.at(10, 9), a);
  notebook.lookup(QStringLiteral("middle"), notebook.at(10, 10), b);
  notebook.lookup(QStringLiteral("newest"), notebook.at(10, 11), a);
  notebook.save();
  const DayActivity activity = read();
  ASSERT_EQ(activity.groups.size(), 2u);
  // Groups stand in the order of their newest lookup: a has one at 11:00 and b at 10:00, although
  // a also holds the oldest at 09:00.
  EXPECT_EQ(activity.groups[0].key, a.groupKey());
  EXPECT_EQ(activity.groups[0].title, a.longTitle());
  ASSERT_EQ(activity.groups[0].items.size(), 2u);
  EXPECT_EQ(activity.groups[0].items[0]->text, QStringLiteral("newest"));
  EXPECT_EQ(activity.groups[0].items[1]->text, QStringLiteral("oldest"));
  EXPECT_EQ(activity.groups[1].key, b.groupKey());
  EXPECT_EQ(activity.groups[1].items[0]->text, QStringLiteral("middle"));
}

TEST_F(DayActivityTest, ALookupAt2359YesterdayIsNotTodays) {
  notebook.lookup(QStringLiteral("late"), notebook.at(9, 23, 59));
  auto again = notebook.lookup(QStringLiteral("again"), notebook.at(8, 10));
  // Midnight itself belongs to today, and the last lookup counts, not the first: this one was made
  // on day 8 and is today's from 00:00 on.
  again.edit()->lastAt = notebook.at(10, 0, 0);  // looked up before and once more today
  notebook.save();
  const DayActivity activity = read();
  EXPECT_EQ(activity.todayCount, 1);
  ASSERT_EQ(activity.groups.size(), 1u);
  EXPECT_EQ(activity.groups[0].items[0]->text, QStringLiteral("again"));
}

TEST_F(DayActivityTest, ALookupIsSavedThroughALemmaACapturesRawTextOrASentence) {
  struct Case {
    const char* name;
    QString looked;
    bool saved;
  };
  // The lemma and the captured text differ on purpose. "running" is not the lemma, so it can match
  // only through the capture, once that is trimmed and lower-cased.
  notebook.word(QStringLiteral("run"), notebook.at(1, 10), {QStringLiteral("  Running\n")});
  notebook.sentence(QStringLiteral("Where is the station?"), notebook.at(2, 10));
  const Case cases[] = {
      {"the lemma", QStringLiteral("Run"), true},
      {"a capture's raw text, trimmed and lower-cased", QStringLiteral("running"), true},
      {"a saved sentence", QStringLiteral("where is the station?"), true},
      {"nothing saved", QStringLiteral("walk"), false},
  };
  int minute = 0;
  // Each row gets its own minute from 09:00 on. The four texts stay within the list's limit of
  // eight.
  for (const Case& c : cases) notebook.lookup(c.looked, notebook.at(10, 9, minute++));
  notebook.save();
  const DayActivity activity = read();
  for (const Case& c : cases) {
    // Lookups are found by their key and not by the text as typed, so "Run" has to go through
    // textKey first.
    const store::Ref<Lookup> lookup = notebook.store->lookup(textKey(c.looked));
    // Stops here if the lookup is missing, since the next line reads through the reference.
    ASSERT_TRUE(lookup) << c.name;
    EXPECT_EQ(activity.isSaved(*lookup), c.saved) << c.name;
  }
}

TEST_F(DayActivityTest, AnUndecodableSourceGroupsAsSomewhere) {
  auto lookup = notebook.lookup(QStringLiteral("odd"), notebook.at(10, 9));
  // Bytes that cannot be read as a source. The second lookup has no source at all, and the two
  // must end up in one group, not in two that look alike.
  lookup.edit()->sourceData = QByteArray("not json");
  notebook.lookup(QStringLiteral("plain"), notebook.at(10, 8));
  notebook.save();
  const DayActivity activity = read();
  ASSERT_EQ(activity.groups.size(), 1u);
  EXPECT_EQ(activity.groups[0].key, QStringLiteral("-"));
  EXPECT_EQ(activity.groups[0].title, QStringLiteral("Somewhere"));
  // The group keeps no source, so its key "-" and its title are all a caller has to go by.
  EXPECT_FALSE(activity.groups[0].source);
  EXPECT_EQ(activity.groups[0].items.size(), 2u);
}

TEST_F(DayActivityTest, TheWeekCountsLookupsWordsByFirstCaptureAndSentencesByCreation) {
  // The week is the seven days before now and not a calendar week. It begins on day 3 at 15:00,
  // that minute included, so 14:59 is already out.
  notebook.lookup(QStringLiteral("this week"), notebook.at(4, 15));      // 6 days ago
  notebook.lookup(QStringLiteral("just in"), notebook.at(3, 15));        // exactly 7 days ago
  notebook.lookup(QStringLiteral("too old"), notebook.at(3, 14, 59));    // a minute earlier
  auto old = notebook.word(QStringLiteral("alt"), notebook.at(2, 15));  // 8 days ago, captured again today
  // A new capture does not make an old word new: its first one, on day 2, is what counts.
  old.edit()->lastCapturedAt = notebook.at(10, 9);
  notebook.word(QStringLiteral("neu"), notebook.at(9, 9));
  notebook.sentence(QStringLiteral("A new sentence."), notebook.at(8, 9));
  notebook.sentence(QStringLiteral("An old sentence."), notebook.at(1, 9));
  notebook.save();
  const DayActivity activity = read();
  EXPECT_EQ(activity.weekLookedUp, 2);
  // One word and one sentence, "neu" and "A new sentence."; the older word and the older sentence
  // fall outside the week.
  EXPECT_EQ(activity.weekSaved, 2);
  EXPECT_EQ(weekLine(activity.weekLookedUp, activity.weekSaved),
            QStringLiteral("This week \u00B7 2 looked up \u00B7 2 saved"));
}

TEST_F(DayActivityTest, AnEmptyWeekCountsZeroes) {
  const DayActivity activity = read();
  // An empty notebook still gets the whole line with zeroes, not an empty text.
  EXPECT_EQ(weekLine(activity.weekLookedUp, activity.weekSaved),
            QStringLiteral("This week \u00B7 0 looked up \u00B7 0 saved"));
}

TEST_F(DayActivityTest, TheContinueRowSkipsTheFinishedNewestReading) {
  EXPECT_FALSE(readingToContinue(notebook.context()));
  notebook.reading(QStringLiteral("Finished"), notebook.at(10, 9), true);
  // A finished reading is no reason for a row, even when it is the only one there is.
  EXPECT_FALSE(readingToContinue(notebook.context()));
  notebook.reading(QStringLiteral("Older"), notebook.at(8, 9), false, 1);
  notebook.reading(QStringLiteral("Oldest"), notebook.at(7, 9), false);
  notebook.save();
  const store::Ref<StoredReading> reading = readingToContinue(notebook.context());
  ASSERT_TRUE(reading);
  // Among unfinished readings the later one wins, day 8 before day 7. The finished one of day 10
  // is newer than both and is passed over.
  EXPECT_EQ(reading->title, QStringLiteral("Older"));
  EXPECT_EQ(minutesLeft(*reading), 8);
}

// The panel reads its figures each time it opens and after every capture:
// on a notebook of half a million words a table read row by row holds the
// GUI thread for a tenth of a second.
TEST_F(DayActivityTest, ThePanelsFiguresAndItsContinueRowReadEveryGrowingTableByAnIndex) {
  for (int i = 0; i < 40; ++i) {
    // The days run from 1 to 10 with four rows of each kind on each day, all at 09:00.
    notebook.lookup(QStringLiteral("looked%1").arg(i), notebook.at(1 + i % 10, 9));
    notebook.word(QStringLiteral("wort%1").arg(i), notebook.at(1 + i % 10, 9));
    notebook.sentence(QStringLiteral("Sentence number %1.").arg(i), notebook.at(1 + i % 10, 9));
    notebook.reading(QStringLiteral("Reading %1").arg(i), notebook.at(1 + i % 10, 9), i % 2 == 0);
  }
  notebook.save();
  // Made after save(), so that the statements it gathers are those of the reads below and not the
  // inserts.
  test::QueryPlans plans(notebook.store->container().database().handle(), notebook.store->container().path());
  const DayActivity activity = read();
  // The week begins on day 3 at 15:00, so the rows of day 3 at 09:00 are out and days 4 to 10
  // remain: 7 x 4 = 28 words and as many sentences.
  EXPECT_EQ(activity.weekSaved, 2 * 28);
  ASSERT_TRUE(readingToContinue(notebook.context()));
  // Guards the check below: with no statements gathered, the list of scans would be empty as well.
  EXPECT_GE(plans.statements().size(), 5u);
  // These are the tables that grow with use. A table missing from this list could be read row by
  // row without failing the test.
  const QStringList scans = plans.scansOf(
      {QStringLiteral("Word"), QStringLiteral("Capture"), QStringLiteral("Lookup"), QStringLiteral("SavedSentence"),
       QStringLiteral("StoredReading")});
  EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

TEST(CopiedLink, OnlyHttpAndHttpsAddressesInAnyCase) {
  struct Case {
    const char* name;
    QString text;
    // No value means the text must be refused. Otherwise this is the address after trimming, with
    // scheme and host in lower case as QUrl writes them.
    std::optional<QString> link;
  };
  const Case cases[] = {
      {"plain", QStringLiteral("https://example.com/a"), QStringLiteral("https://example.com/a")},
      {"spaces and a line break around it", QStringLiteral("  https://example.com/a \n"),
       QStringLiteral("https://example.com/a")},
      {"a scheme in capitals", QStringLiteral("HTTPS://Example.com/a"), QStringLiteral("https://example.com/a")},
      {"http", QStringLiteral("http://example.com"), QStringLiteral("http://example.com")},
      {"a scheme that only begins with http", QStringLiteral("httpfoo://example.com"), std::nullopt},
      {"another scheme", QStringLiteral("ftp://example.com"), std::nullopt},
      {"not an address", QStringLiteral("just some words"), std::nullopt},
      {"no host", QStringLiteral("https:///path"), std::nullopt},
      {"empty", QString(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<QUrl> link = copiedLink(c.text);
    EXPECT_EQ(link.has_value(), c.link.has_value()) << c.name;
    // A disagreement is already reported above; this only keeps the comparison from reading an
    // empty optional.
    if (link && c.link) {
      EXPECT_EQ(link->toString(), *c.link) << c.name;
    }
  }
}

TEST(LookupPlace, SavedGoesToSavedASourceToItsPageAndNeitherToSaved) {
  // Looked up as "Haus" and expected below under the key "haus": a place carries the lookup's key,
  // not its text.
  Lookup fromSite(QStringLiteral("Haus"),
                  test::PanelNotebook::site(QStringLiteral("https://www.spiegel.de/x"), QStringLiteral("Titel")));
  Lookup nowhere(QStringLiteral("Baum"), std::nullopt);

  // Being saved comes first: this lookup has a source too, and still leads to the saved page.
  const LibraryPlace saved = lookupPlace(fromSite, true);
  EXPECT_EQ(saved.section, LibraryPage::Saved);
  EXPECT_EQ(saved.selected, LibraryPlace::Selected::Lookup);
  EXPECT_EQ(saved.key, QStringLiteral("haus"));

  const LibraryPlace source = lookupPlace(fromSite, false);
  EXPECT_EQ(source.section, LibraryPage::Source);
  EXPECT_EQ(source.sourceName, fromSite.source()->shortName());
  EXPECT_EQ(source.key, QStringLiteral("haus"));

  // Without a source there is no source page to open, so the saved page is used although the
  // lookup is not saved.
  const LibraryPlace neither = lookupPlace(nowhere, false);
  EXPECT_EQ(neither.section, LibraryPage::Saved);
  EXPECT_EQ(neither.key, QStringLiteral("baum"));
}

TEST(SectionNamed, FourPagesByNameAndTheReadingsForAnythingElse) {
  EXPECT_EQ(sectionNamed(QStringLiteral("home")), LibraryPage::Home);
  EXPECT_EQ(sectionNamed(QStringLiteral("profile")), LibraryPage::Profile);
  EXPECT_EQ(sectionNamed(QStringLiteral("review")), LibraryPage::Review);
  EXPECT_EQ(sectionNamed(QStringLiteral("saved")), LibraryPage::Saved);
  // Names are matched with their letter case, so "Saved" is as unknown as any other text.
  EXPECT_EQ(sectionNamed(QStringLiteral("Saved")), LibraryPage::Readings);
  EXPECT_EQ(sectionNamed(QStringLiteral("library")), LibraryPage::Readings);
}

}  // namespace
}  // namespace dravin
