/*
 * Chooses a paragraph for a lesson card and words the prompt for leaving early. The choice narrows
 * in steps: paragraphs read so far that are long enough, then those holding a captured sentence,
 * then one picked by the day's number. Nothing is stored, so the same inputs on the same day give
 * the same passage.
 */
#include "core/review/ReviewPassage.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Identifier.h"
#include "core/notebook/StoredReading.h"
#include "core/review/PracticeText.h"
#include "platform/store/Context.h"

namespace dravin {

std::optional<QString> ReviewPassage::pick(const StoredReading& reading, store::Context& context, const QDateTime& now,
                                           const Calendar& calendar) {
  const QString language = reading.languageRaw.value_or(QStringLiteral("en"));
  QStringList long_;
  for (const auto& section : sectionsRead(reading)) {
    for (const QString& paragraph : section.paragraphs) {
      if (LearnerLanguage::wordCount(paragraph, language) >= kFewestWords) long_.append(paragraph);
    }
  }
  if (long_.isEmpty()) return std::nullopt;

  QStringList snippets;
  const auto captures = context.fetch(
      store::Fetch<Capture>{}.where(&Capture::readingID, store::Op::Equal, identifierValue(reading.id)));
  for (const auto& capture : captures) {
    if (!capture->sourceSentence) continue;
    // Only the start of the captured sentence is compared, so a difference further on does not
    // hide the match; very short ones are dropped, as they could match in many places.
    const QString snippet = capture->sourceSentence->left(kSnippetLength);
    if (snippet.size() >= kShortestSnippet) snippets.append(snippet);
  }
  QList<qsizetype> candidates;
  for (qsizetype i = 0; i < long_.size(); ++i) {
    for (const QString& snippet : snippets) {
      if (long_[i].contains(snippet)) {
        candidates.append(i);
        break;
      }
    }
  }
  // Without a match every long paragraph is a candidate, so the list is not empty when its size is
  // the divisor below.
  if (candidates.isEmpty()) {
    for (qsizetype i = 0; i < long_.size(); ++i) candidates.append(i);
  }

  const QDate day = calendar.day(now);
  const qint64 dayNumber = day.isValid() ? std::max<qint64>(day.toJulianDay(), 0) : 0;
  // Day number 2460001 with three candidates takes index 1, the next day index 2, and then it
  // wraps to 0.
  const qsizetype chosen = candidates[qsizetype(dayNumber % candidates.size())];
  QString passage = long_[chosen];
  // The neighbour comes from all long paragraphs, not just the candidates; a passage of 59 words
  // still gets it, one of 60 does not.
  if (LearnerLanguage::wordCount(passage, language) <= kJoinUpTo && chosen + 1 < long_.size()) {
    passage += QStringLiteral("\n\n") + long_[chosen + 1];
  }
  return passage;
}

QString ReviewStopCopy::title(int done, int planned) {
  const int remaining = planned - done;
  const QString almost = QCoreApplication::translate("Practice", "Almost there!");
  const QString halfway = QCoreApplication::translate("Practice", "Over halfway!");
  const QString keepGoing = QCoreApplication::translate("Practice", "Keep going?");
  if (remaining < 0) return almost;
  if (planned < 1) return remaining <= 2 ? almost : keepGoing;
  const double share = double(done) / double(planned);
  // With 10 planned, 5 done is halfway and 7 almost there; with 4 planned, 2 done is already
  // almost there because fewer than three remain.
  if (remaining < 3 || share >= 0.7) return almost;
  if (share >= 0.5) return halfway;
  return keepGoing;
}

QString ReviewStopCopy::line(int done, int planned, const std::optional<QDateTime>& lastReviewDay, const QDateTime& now,
                             const Calendar& calendar) {
  const int left = std::max(planned - done, 0);
  const QString first = left == 1 ? QCoreApplication::translate("Practice", "Just 1 more to go.")
                                  : QCoreApplication::translate("Practice", "Just %1 more to go.").arg(left);
  if (lastReviewDay && calendar.isSameDay(*lastReviewDay, now)) return first;
  return joinedAsSentences({first, QCoreApplication::translate("Practice", "Finish it to keep your streak going.")});
}

}  // namespace dravin
