// Home's rules: what the add field sends, the practice card's state, minutes
// and lines, the continue card's labels, the streak texts, the shortcut
// step and the width at which the two columns stand side by side.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include "core/capture/Shortcut.h"
#include "core/library/DateWords.h"
#include "core/library/HomeRules.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/review/TodayQueue.h"

namespace dravin {
namespace {

using Kind = NewReadingRequest::Kind;

// Runs each typed field through submit and compares kind and content. Outer blanks are dropped in
// the links that are sent, and a field of blanks alone sends nothing.
TEST(HomeSubmit, LinksAndTexts) {
  struct Case {
    const char* field;
    std::optional<Kind> kind;  // none: nothing is sent
    const char* sent;          // the link or the text
  };
  const std::vector<Case> cases = {
      // Nothing to send.
      {"", std::nullopt, ""},
      {"   \t\n ", std::nullopt, ""},
      // A web address in any case is sent as it stands.
      {"https://example.com/a", Kind::Link, "https://example.com/a"},
      {"  http://example.com  ", Kind::Link, "http://example.com"},
      {"HTTPS://x", Kind::Link, "HTTPS://x"},
      {"Http://Example.com/Path", Kind::Link, "Http://Example.com/Path"},
      // A host with a path, or "www." and a host: "https://" in front.
      {"  www.example.com/news/1  ", Kind::Link, "https://www.example.com/news/1"},
      {"www.example.com", Kind::Link, "https://www.example.com"},
      {"example.com/path", Kind::Link, "https://example.com/path"},
      {"localhost.localdomain:8080/a", Kind::Link, "https://localhost.localdomain:8080/a"},
      {"bücher.de/liste", Kind::Link, "https://bücher.de/liste"},
      // Text: a bare host, a sentence with a slash, the word "http".
      {"example.com", Kind::Text, "example.com"},
      {"either/or is a choice", Kind::Text, "either/or is a choice"},
      {"http requests are slow", Kind::Text, "http requests are slow"},
      {"httpbin", Kind::Text, "httpbin"},
      {"and/or", Kind::Text, "and/or"},
      {"x", Kind::Text, "x"},
      // Another scheme is never a link.
      {"mailto:a@b", Kind::Text, "mailto:a@b"},
      {"ftp://example.com/file", Kind::Text, "ftp://example.com/file"},
      {"javascript:alert(1)/x", Kind::Text, "javascript:alert(1)/x"},
      {"file:///etc/passwd", Kind::Text, "file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    const QString field = QString::fromUtf8(c.field);
    const std::optional<NewReadingRequest> sent = HomeRules::submit(field);
    // An assertion that ends the test is needed here, since the kind is dereferenced below. When
    // both sides are empty the row is done, and the loop moves on.
    ASSERT_EQ(sent.has_value(), c.kind.has_value()) << c.field;
    if (!sent) continue;
    EXPECT_EQ(sent->kind, *c.kind) << c.field;
    // Neither a link nor a text may come back with the start flag set, whatever was typed.
    EXPECT_FALSE(sent->start) << c.field;
    // Only the member that belongs to the kind is compared: the link for a link, the text
    // otherwise.
    EXPECT_EQ(*c.kind == Kind::Link ? sent->link : sent->text, QString::fromUtf8(c.sent)) << c.field;
  }
}

// Words and readings made here are blank and belong to no notebook, which is enough for rules that
// look at item kinds and numbers.
store::Ref<Word> word() { return std::make_shared<Word>(); }
store::Ref<StoredReading> reading() { return std::make_shared<StoredReading>(); }

// A queue of `recall` recall items, `translate` translate items, `listen`
// listen items and `understand` understand items.
TodayQueue queueOf(int recall, int translate, int listen, int understand) {
  // Items go in grouped by kind, in the order of the parameters, and their contents are left at
  // defaults. queueOf(8, 1, 0, 1) gives ten items: eight recall, one translate, one understand.
  TodayQueue queue;
  for (int i = 0; i < recall; ++i) queue.items.push_back(ReviewItem::word(word(), Choices{}));
  for (int i = 0; i < translate; ++i) queue.items.push_back(ReviewItem::translate(BuildSentence{}));
  for (int i = 0; i < listen; ++i) queue.items.push_back(ReviewItem::listen(reading(), StoredCaption{}));
  for (int i = 0; i < understand; ++i) queue.items.push_back(ReviewItem::explainIdea(word()));
  return queue;
}

// Minutes depend on the kinds in the queue and not just on its length: ten recall items take 1
// minute, while eight recall, one translate and one understand, also ten items, take 3. The rows
// with 13 and 14 recall items pin the step from 1 to 2, and a single listen item still shows 1,
// not 0.
TEST(HomePractice, MinutesAndCounts) {
  struct Case {
    const char* name;
    TodayQueue queue;
    int minutes;
    const char* ready;
  };
  const std::vector<Case> cases = {
      {"10 recall", queueOf(10, 0, 0, 0), 1, "10 ready"},
      {"13 recall", queueOf(13, 0, 0, 0), 1, "13 ready"},
      {"14 recall", queueOf(14, 0, 0, 0), 2, "14 ready"},
      {"8 recall, 1 translate, 1 understand", queueOf(8, 1, 0, 1), 3, "10 ready"},
      {"1 listen", queueOf(0, 0, 1, 0), 1, "1 ready"},
      {"2 translate", queueOf(0, 2, 0, 0), 1, "2 ready"},
      {"3 understand", queueOf(0, 0, 0, 3), 3, "3 ready"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HomeRules::practiceMinutes(c.queue), c.minutes) << c.name;
    // The computed minutes are passed on to the text, so this also covers the two functions used
    // together.
    EXPECT_EQ(HomeRules::aboutMinutes(HomeRules::practiceMinutes(c.queue)),
              QStringLiteral("About %1 min").arg(c.minutes))
        << c.name;
    // The ready text takes a bare number, so each item counts as one whatever its kind.
    EXPECT_EQ(HomeRules::readyCount(qsizetype(c.queue.items.size())), QString::fromUtf8(c.ready)) << c.name;
  }
}

// The first argument wins: when it is true the state is Done with three items waiting and with
// none. The queue decides between CaughtUp and Ready only when it is false.
TEST(HomePractice, DoneBeatsTheQueue) {
  using S = HomeRules::PracticeState;
  EXPECT_EQ(HomeRules::practiceState(true, queueOf(3, 0, 0, 0)), S::Done);
  EXPECT_EQ(HomeRules::practiceState(true, TodayQueue{}), S::Done);
  EXPECT_EQ(HomeRules::practiceState(false, TodayQueue{}), S::CaughtUp);
  EXPECT_EQ(HomeRules::practiceState(false, queueOf(1, 0, 0, 0)), S::Ready);
}

TEST(HomePractice, TheThreeCaughtUpLines) {
  const QTimeZone zone("Europe/Berlin");
  // Zone and locale are fixed, so "Mar 5" does not depend on the machine that runs the test. The
  // due time is given in the same zone as the calendar, so its day stays the 5th.
  const DateWords dates(Calendar(zone), QLocale(QLocale::English, QLocale::UnitedStates));
  const QDateTime due(QDate(2026, 3, 5), QTime(9, 0), zone);
  // A due date is passed on purpose: with the first argument false it must not show up in the
  // line.
  EXPECT_EQ(HomeRules::caughtUpLine(false, due, dates),
            QStringLiteral("Words you save and sections you finish come back here."));
  EXPECT_EQ(HomeRules::caughtUpLine(true, std::nullopt, dates), QStringLiteral("Words you saved today come back tomorrow."));
  EXPECT_EQ(HomeRules::caughtUpLine(true, due, dates), QStringLiteral("Next practice Mar 5"));
}

// The word "day" never changes with the number, so 0, 1 and 12 read alike. The accessible name
// differs by its hyphen.
TEST(HomeStreak, Texts) {
  EXPECT_EQ(HomeRules::streakText(0), QStringLiteral("0 day streak"));
  EXPECT_EQ(HomeRules::streakText(1), QStringLiteral("1 day streak"));
  EXPECT_EQ(HomeRules::streakText(12), QStringLiteral("12 day streak"));
  EXPECT_EQ(HomeRules::streakAccessibleName(1), QStringLiteral("1-day streak"));
  EXPECT_EQ(HomeRules::streakAccessibleName(0), QStringLiteral("0-day streak"));
}

TEST(HomeContinue, LabelsAndChip) {
  // Builds a reading with its place in a series, its origin and one section. A count of 0 means it
  // is no part, and then no series is set either.
  const auto partOf = [](int index, int count, const QString& origin, bool finished) {
    auto r = reading();
    r.edit()->title = QStringLiteral("Tides");
    r.edit()->origin = origin;
    r.edit()->partIndex = index;
    r.edit()->partCount = count;
    if (count > 0) r.edit()->seriesID = QStringLiteral("s1");
    // The 7 in this only section is what comes back as "7 min left" while the reading is
    // unfinished.
    r.edit()->sections = {StoredSection{std::nullopt, 7, {}}};
    // The current time will do, because no expected text shows when the reading was finished.
    if (finished) r.edit()->finishedAt = QDateTime::currentDateTimeUtc();
    return r;
  };
  struct Case {
    const char* name;
    store::Ref<StoredReading> r;
    const char* label;
    const char* chip;
  };
  // A finished part points to the next one, so part 2 of 3 gives "Part 3 next", while part 3 of 3
  // has no successor and gives "Finished". The chip ignores whether the reading is finished, and
  // its dot appears only when there is both an origin and a part.
  const std::vector<Case> cases = {
      {"unfinished part 2 of 3", partOf(2, 3, QStringLiteral("The Guardian"), false), "7 min left",
       "The Guardian \u00B7 Part 2 of 3"},
      {"finished part 2 of 3", partOf(2, 3, QStringLiteral("The Guardian"), true), "Part 3 next",
       "The Guardian \u00B7 Part 2 of 3"},
      {"finished part 3 of 3", partOf(3, 3, QStringLiteral("The Guardian"), true), "Finished",
       "The Guardian \u00B7 Part 3 of 3"},
      {"a part with an empty origin", partOf(1, 2, QString(), false), "7 min left", "Part 1 of 2"},
      {"no part", partOf(0, 0, QStringLiteral("YouTube"), false), "7 min left", "YouTube"},
      {"no part, no origin", partOf(0, 0, QString(), true), "Finished", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HomeRules::progressLabel(*c.r), QString::fromUtf8(c.label)) << c.name;
    EXPECT_EQ(HomeRules::originChip(*c.r), QString::fromUtf8(c.chip)) << c.name;
  }
  // The section still holds 7 minutes, but a finished reading must be announced with 0 left.
  EXPECT_EQ(HomeRules::continueAccessibleName(*partOf(3, 3, {}, true)), QStringLiteral("Tides, 0 minutes left"));
  EXPECT_EQ(HomeRules::originSymbol(QStringLiteral("video")), QStringLiteral("play.rectangle.fill"));
  EXPECT_EQ(HomeRules::originSymbol(QStringLiteral("document")), QStringLiteral("doc.text"));
  EXPECT_EQ(HomeRules::originSymbol(QStringLiteral("article")), QStringLiteral("newspaper"));
}

TEST(HomeHowItWorks, TheShortcutStepFollowsTheShortcut) {
  EXPECT_EQ(HomeRules::shortcutStepTitle(Shortcut::standard()), QStringLiteral("Press Ctrl+C twice on any word"));
  // With twice off, the title must lose the word "twice" and show the display text as given.
  Shortcut other{.keyCode = 37, .modifiers = 0, .twice = false, .display = QStringLiteral("Super+Alt+L")};
  EXPECT_EQ(HomeRules::shortcutStepTitle(other), QStringLiteral("Press Super+Alt+L on any word"));
}

// The limit itself counts as wide enough: 772 gives two columns and 771 does not.
TEST(HomeColumns, SideBySideFrom772) {
  EXPECT_TRUE(HomeRules::columnsSideBySide(772));
  EXPECT_FALSE(HomeRules::columnsSideBySide(771));
  EXPECT_TRUE(HomeRules::columnsSideBySide(1400));
  // Every ordered comparison with NaN is false, so a test of the form "width at least 772" gives
  // false here, while a negated "less than" would give true.
  EXPECT_FALSE(HomeRules::columnsSideBySide(std::nan("")));
}

}  // namespace
}  // namespace dravin
