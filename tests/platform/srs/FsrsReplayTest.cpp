/*
 * Drives the fsrs-replay program as a child process: one JSON object per line goes to its standard
 * input, and one line comes back for each, with either the graded cards or an error. The tests
 * gather their lines first, run them as one batch through replay and match answers to input by
 * index. They compare the results with the golden sequences and pin down the printed form, the
 * times accepted and the recovery after a bad line.
 */
#include <QProcess>

#include "GoldenVectors.h"

namespace dravin {
namespace {

using test::golden;
using test::goldenTime;
using test::kGoldenTolerance;

// Runs fsrs-replay with the given lines on standard input; its output lines.
QList<QByteArray> replay(const QList<QByteArray>& lines) {
  QProcess tool;
  tool.start(QStringLiteral(FSRS_REPLAY_PATH), {});
  // EXPECT and not ASSERT, because ASSERT_ returns without a value and this function has to return
  // a list.
  EXPECT_TRUE(tool.waitForStarted()) << FSRS_REPLAY_PATH;
  for (const auto& line : lines) tool.write(line + '\n');
  // Ends the tool's input. Without it, a tool reading up to the end of input would keep waiting
  // until the time limit below.
  tool.closeWriteChannel();
  EXPECT_TRUE(tool.waitForFinished(60'000));
  // Holds for batches with bad lines too: a line in error must not change the exit code.
  EXPECT_EQ(tool.exitCode(), 0);
  QList<QByteArray> out = tool.readAllStandardOutput().split('\n');
  // Output that ends in a line break splits into one empty piece too many, which would spoil the
  // size checks.
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

QByteArray inputLine(const QJsonArray& reviews, bool fuzz) {
  // The compact form has no line breaks, so the object stays one line of input.
  return QJsonDocument(QJsonObject{{QStringLiteral("reviews"), reviews}, {QStringLiteral("fuzz"), fuzz}})
      .toJson(QJsonDocument::Compact);
}

// Text that is not a JSON object gives an empty object, so the checks that follow fail instead of
// crashing.
QJsonObject object(const QByteArray& line) { return QJsonDocument::fromJson(line).object(); }

TEST(FsrsReplay, PrintsTheCardOfTheExample) {
  const auto out = replay({R"({"reviews":[{"at":"2026-01-01T00:00:00.000Z","rating":"good"}],"fuzz":false})"});
  ASSERT_EQ(out.size(), 1);
  // Compared as text, so the order of the keys and the form of the numbers count too. Three
  // scheduled days lead from 1 to 4 January, and with no further review retrievability_next is
  // null.
  EXPECT_EQ(out[0],
            R"({"cards":[{"due":"2026-01-04T00:00:00.000Z","stability":2.3065,"difficulty":2.11810397,"scheduled_days":3,)"
            R"("reps":1,"lapses":0,"state":2,"last_review":"2026-01-01T00:00:00.000Z","retrievability_next":null}]})");
}

TEST(FsrsReplay, ReproducesTheReferenceSequences) {
  QList<QByteArray> lines;
  QList<QJsonObject> sequences;
  for (const auto& item : golden("sequences")) {
    const QJsonObject sequence = item.toObject();
    if (sequence.contains(QStringLiteral("start"))) continue;  // the tool always starts from a new card
    // Both lists grow together and skip the same sequences, so index i means the same one in
    // lines, sequences and out.
    sequences << sequence;
    lines << inputLine(sequence.value(QStringLiteral("reviews")).toArray(), false);
  }
  ASSERT_GT(sequences.size(), 200);
  const auto out = replay(lines);
  ASSERT_EQ(out.size(), lines.size());
  for (qsizetype i = 0; i < sequences.size(); ++i) {
    const std::string name = sequences[i].value(QStringLiteral("name")).toString().toStdString();
    const QJsonArray want = sequences[i].value(QStringLiteral("cards")).toArray();
    const QJsonArray got = object(out[i]).value(QStringLiteral("cards")).toArray();
    // A refused line has no cards and fails here, and the message then shows the tool's own error.
    ASSERT_EQ(got.size(), want.size()) << name << ": " << out[i].toStdString();
    for (qsizetype k = 0; k < want.size(); ++k) {
      const QJsonObject w = want.at(k).toObject();
      const QJsonObject g = got.at(k).toObject();
      SCOPED_TRACE(name + ", review " + std::to_string(k + 1));
      for (const char* key : {"due", "last_review"}) {
        EXPECT_EQ(g.value(QLatin1String(key)).toString(), w.value(QLatin1String(key)).toString()) << key;
      }
      for (const char* key : {"scheduled_days", "reps", "lapses", "state"}) {
        EXPECT_EQ(g.value(QLatin1String(key)).toDouble(), w.value(QLatin1String(key)).toDouble()) << key;
      }
      for (const char* key : {"stability", "difficulty"}) {
        EXPECT_NEAR(g.value(QLatin1String(key)).toDouble(), w.value(QLatin1String(key)).toDouble(), kGoldenTolerance) << key;
      }
      const QJsonValue r = w.value(QStringLiteral("retrievability_next"));
      if (r.isNull()) {
        EXPECT_TRUE(g.value(QStringLiteral("retrievability_next")).isNull());
      } else {
        EXPECT_NEAR(g.value(QStringLiteral("retrievability_next")).toDouble(), r.toDouble(), kGoldenTolerance);
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(FsrsReplay, ALineItCannotReadGivesAnErrorAndTheNextLineStillRuns) {
  const QByteArray good = R"({"reviews":[{"at":"2026-03-01T09:00:00.000Z","rating":"good"}]})";
  struct Case {
    const char* name;
    QByteArray line;
  };
  // The empty line needs an answer as well: skipping it would shift all later answers by one. In
  // the last case the first review is fine, yet the second turns the whole line into an error.
  const Case bad[] = {
      {"not JSON", "reviews: good"},
      {"an empty line", ""},
      {"an array", "[1,2]"},
      {"no reviews", R"({"fuzz":false})"},
      {"an empty review list", R"({"reviews":[]})"},
      {"a time without a zone", R"({"reviews":[{"at":"2026-03-01T09:00:00","rating":"good"}]})"},
      {"a time that is no time", R"({"reviews":[{"at":"yesterday","rating":"good"}]})"},
      {"an unknown rating", R"({"reviews":[{"at":"2026-03-01T09:00:00.000Z","rating":"perfect"}]})"},
      {"fuzz as text", R"({"reviews":[{"at":"2026-03-01T09:00:00.000Z","rating":"good"}],"fuzz":"yes"})"},
      {"a review a day before the one graded", R"({"reviews":[{"at":"2026-03-02T09:00:00.000Z","rating":"good"},)"
                                                R"({"at":"2026-03-01T09:00:00.000Z","rating":"good"}]})"},
  };
  QList<QByteArray> lines;
  // Bad line i is answered at 2 * i and the good line after it at 2 * i + 1, so the third case has
  // its answers at 4 and 5.
  for (const auto& c : bad) lines << c.line << good;
  const auto out = replay(lines);
  ASSERT_EQ(out.size(), lines.size());
  for (qsizetype i = 0; i < std::ssize(bad); ++i) {
    const QJsonObject error = object(out[2 * i]);
    EXPECT_TRUE(error.value(QStringLiteral("error")).isString()) << bad[i].name << ": " << out[2 * i].toStdString();
    EXPECT_FALSE(error.value(QStringLiteral("error")).toString().isEmpty()) << bad[i].name;
    EXPECT_EQ(object(out[2 * i + 1]).value(QStringLiteral("cards")).toArray().size(), 1) << "after " << bad[i].name;
  }
}

TEST(FsrsReplay, TimesAreReadInTheOneFormAndEveryPrintedTimeHasIt) {
  auto line = [](const char* at) {
    return QByteArray(R"({"reviews":[{"at":")") + at + R"(","rating":"good"}]})";
  };
  struct Case {
    const char* name;
    QByteArray line;
    const char* due;  // nullptr: an error line
  };
  // Range is judged in UTC: 23:30 on 31 December 9999 at -01:00 is already 00:30 in year 10000.
  // The due date counts too, as 30 December 9999 plus three days passes the end. The line break is
  // a JSON escape within the time text, so it does not split the input line.
  const Case cases[] = {
      {"fractional seconds in UTC", line("2026-01-01T00:00:00.000Z"), "2026-01-04T00:00:00.000Z"},
      {"whole seconds", line("2026-01-01T00:00:00Z"), "2026-01-04T00:00:00.000Z"},
      {"an offset", line("2026-01-01T01:00:00+01:00"), "2026-01-04T00:00:00.000Z"},
      {"a trailing line break", line(R"(2026-01-01T00:00:00.000Z\n)"), nullptr},
      {"a trailing space", line("2026-01-01T00:00:00.000Z "), nullptr},
      {"a space instead of T", line("2026-01-01 00:00:00.000Z"), nullptr},
      {"past 9999 once in UTC", line("9999-12-31T23:30:00-01:00"), nullptr},
      {"before year 1 once in UTC", line("0001-01-01T00:30:00+01:00"), nullptr},
      {"due after 9999", line("9999-12-30T00:00:00.000Z"), nullptr},
  };
  QList<QByteArray> lines;
  for (const auto& c : cases) lines << c.line;
  const auto out = replay(lines);
  ASSERT_EQ(out.size(), lines.size());
  for (qsizetype i = 0; i < std::ssize(cases); ++i) {
    const QJsonObject result = object(out[i]);
    if (cases[i].due == nullptr) {
      EXPECT_FALSE(result.value(QStringLiteral("error")).toString().isEmpty()) << cases[i].name << ": " << out[i].toStdString();
      continue;
    }
    const QJsonObject card = result.value(QStringLiteral("cards")).toArray().at(0).toObject();
    EXPECT_EQ(card.value(QStringLiteral("due")).toString(), QLatin1String(cases[i].due)) << cases[i].name;
    EXPECT_FALSE(card.value(QStringLiteral("last_review")).toString().isEmpty()) << cases[i].name;
  }
}

TEST(FsrsReplay, FuzzedIntervalsFollowFromTheDueDate) {
  QJsonArray reviews;
  for (int i = 0; i < 8; ++i) {
    // Puts a review on the first of each month from January to August; the fixed 0 before %1 works
    // for months of one digit.
    reviews.append(QJsonObject{{QStringLiteral("at"), QStringLiteral("2026-0%1-01T09:00:00.000Z").arg(i + 1)},
                               {QStringLiteral("rating"), QStringLiteral("good")}});
  }
  const auto out = replay({inputLine(reviews, true)});
  ASSERT_EQ(out.size(), 1);
  const QJsonArray cards = object(out[0]).value(QStringLiteral("cards")).toArray();
  ASSERT_EQ(cards.size(), 8);
  for (const auto& item : cards) {
    const QJsonObject card = item.toObject();
    const EpochMs due = goldenTime(card.value(QStringLiteral("due")));
    const EpochMs last = goldenTime(card.value(QStringLiteral("last_review")));
    // Fuzz moves the interval by whole days, so due must lie exactly scheduled_days after
    // last_review, without a rest of hours.
    EXPECT_EQ(due - last, EpochMs(card.value(QStringLiteral("scheduled_days")).toDouble()) * kMsPerDay);
    EXPECT_GE(card.value(QStringLiteral("scheduled_days")).toDouble(), 1);
  }
}

}  // namespace
}  // namespace dravin
