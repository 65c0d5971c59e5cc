/*
 * Turns the numbers of a practice run into the words and tiles of its summary. A run's tally, its
 * time and, if it was ended early, where it stopped go into make(), which fills one content value
 * without touching stored state. The share of right answers is worked out once and then steers
 * both the headline and the accuracy tile. A small table supplies the wording for each kind of
 * exercise, and its order is the order of the sentence.
 */
#include "app/review/SummaryContent.h"

#include <cmath>

#include "core/text/ListText.h"

namespace dravin {

namespace {

// The phrase of one family's count: singular and plural.
struct Phrase {
  ReviewFamily family;
  // The whole phrase for a count of exactly one, its number already written in.
  const char* one;
  // Begins with a blank because it is appended straight to the digits: 3 and " words" give "3
  // words".
  const char* many;
};

// A family without a row here is left out of the "You practiced" sentence, though its answers may
// still be counted in the tally's total.
constexpr Phrase kPhrases[] = {
    {ReviewFamily::Recall, "1 word", " words"},
    {ReviewFamily::Translate, "1 sentence", " sentences"},
    {ReviewFamily::Understand, "1 written answer", " written answers"},
    {ReviewFamily::Reflect, "1 reflection", " reflections"},
    {ReviewFamily::Listen, "1 line by ear", " lines by ear"},
    {ReviewFamily::Speak, "1 answer out loud", " answers out loud"},
};

}  // namespace

std::optional<double> SummaryContent::accuracy(const ReviewTally& tally) {
  // One checked answer could only give 0% or 100%, so no share is given below two. This also keeps
  // the division clear of zero.
  if (tally.checked < 2) return std::nullopt;
  return double(tally.right) / double(tally.checked);
}

QString SummaryContent::time(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 60 and shows as "1:00", never
  // as "0:60".
  const qint64 whole = std::max<qint64>(0, qint64(std::llround(seconds)));
  // The seconds are padded to two digits: 125 gives 2 and 5, shown as "2:05", and 3700 gives
  // "61:40".
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

SummaryContent SummaryContent::make(const ReviewTally& tally, double seconds,
                                    const std::optional<ReviewSession::Stopped>& stopped, const QLocale& locale) {
  SummaryContent content;
  const std::optional<double> share = accuracy(tally);

  // The order of the cases matters: stopping early wins over any accuracy, and a missing share
  // must be caught before it is dereferenced below. The bounds are inclusive and tested from the
  // top, so 19 right of 20 is 0.95 and takes the first band, while 4 of 5 is 0.8 and takes the
  // second.
  if (stopped) {
    content.headline = QStringLiteral("Nice effort!");
  } else if (!share) {
    content.headline = QStringLiteral("Nicely done!");
  } else if (*share >= 0.95) {
    content.headline = QStringLiteral("Flawless!");
  } else if (*share >= 0.8) {
    content.headline = QStringLiteral("Sharp memory!");
  } else if (*share >= 0.6) {
    content.headline = QStringLiteral("Nicely done!");
  } else {
    content.headline = QStringLiteral("Every bit of practice counts!");
  }

  QStringList phrases;
  for (const Phrase& phrase : kPhrases) {
    const int n = tally.byFamily.value(phrase.family, 0);
    if (n < 1) continue;
    phrases << (n == 1 ? QString::fromLatin1(phrase.one) : QString::number(n) + QLatin1String(phrase.many));
  }
  // With no phrases the field stays unset rather than holding a sentence with nothing in it.
  if (!phrases.isEmpty()) content.practiced = QStringLiteral("You practiced ") + listText(phrases, locale) + u'.';

  if (stopped) {
    const QString ending = QStringLiteral(". Finish today's practice to count it toward your streak.");
    content.stopNotice = stopped->done == 1
                             ? QStringLiteral("You stopped after 1 of %1").arg(stopped->planned) + ending
                             : QStringLiteral("You stopped after %1 of %2").arg(stopped->done).arg(stopped->planned) + ending;
  }

  content.stats.push_back({QStringLiteral("PRACTICED"), QStringLiteral("checkmark.seal.fill"),
                           QString::number(tally.answered), StatTileContent::Tint::Purple});
  if (share) {
    // The bands match the headline's and use the unrounded share: 35 of 37 is about 0.946, so the
    // tile shows 95% under "GREAT".
    const QString title = *share >= 0.95  ? QStringLiteral("PERFECT")
                          : *share >= 0.8 ? QStringLiteral("GREAT")
                          : *share >= 0.6 ? QStringLiteral("GOOD")
                                          : QStringLiteral("ACCURACY");
    content.stats.push_back({title, QStringLiteral("scope"), QString::number(std::llround(*share * 100)) + u'%',
                             StatTileContent::Tint::Green});
  }
  // Fewer than 20 seconds an answer on average: 5 answers in 99 seconds are speedy, in 100 they
  // are not. The count is tested first so that a run without answers does not divide by zero.
  const bool speedy = tally.answered >= 1 && seconds / tally.answered < 20;
  content.stats.push_back({speedy ? QStringLiteral("SPEEDY") : QStringLiteral("TIME"), QStringLiteral("timer"),
                           time(seconds), StatTileContent::Tint::Blue});

  content.button = stopped ? QStringLiteral("Done") : QStringLiteral("Continue");
  return content;
}

}  // namespace dravin
