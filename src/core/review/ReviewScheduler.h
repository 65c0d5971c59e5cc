#pragma once

#include <QDateTime>

#include <functional>
#include <optional>
#include <vector>

#include "core/notebook/Word.h"
#include "core/time/Calendar.h"
#include "platform/srs/SpacedRepetition.h"
#include "platform/store/Record.h"

namespace dravin {

namespace store {
class Context;
}

// Where a saved word meets the spaced-repetition scheduler: the one
// scheduler instance, the mapping between a word's review fields and a
// scheduler card, when a word is due, the words due today in practice order,
// the grading of a word captured again, and the next time practice is due.
//
// A word that was never graded has no stored due date: it comes due at the
// start of the day after its first capture, so a word saved today waits for
// tomorrow. A due date is an instant; whether a word is due today is decided
// against the start of tomorrow. GUI thread only, like the words.
class ReviewScheduler {
 public:
  // FSRS-6, long-term, request retention 0.9, at most 36500 days, fuzz on;
  // made on first use and kept for the life of the process.
  static const SpacedRepetition& engine();

  // The scheduler card of the word's review fields (a stored state outside
  // 0 to 3 reads as new).
  static ReviewCard card(const Word& word);
  // Writes every field of the card into the word and stamps the grading time.
  // The caller saves the context.
  static void store(const ReviewCard& card, Word& word, const QDateTime& gradedAt);

  // The stored due date, else the first due date in the current calendar.
  static QDateTime dueDate(const Word& word);
  // The start of the day after the first capture, in `calendar`.
  static QDateTime firstDueDate(const Word& word, const Calendar& calendar);

  // The words with a meaning due before the start of tomorrow, in practice
  // order: learning and relearning words by due date, then review words
  // least likely recalled first, then new words by interest (captures
  // written here plus lapses counted before), the later capture first on
  // equal interest. At most `limit` of them.
  static std::vector<store::Ref<Word>> queue(const std::vector<store::Ref<Word>>& words, const QDateTime& now, int limit,
                                             const Calendar& calendar);

  // The same queue of the words of `context` that `accept` takes (every
  // word without it), read through the indexes on the review state: the
  // learning words due from the oldest due date and the review words from
  // the least stability and the oldest review, only as far as the places
  // to fill need; the other words are never read, but new words when
  // learning and review words leave places for them (they are ranked on
  // their captures, which no index holds). Ties go by row id, the order
  // of a fetch of every word.
  static std::vector<store::Ref<Word>> queue(store::Context& context, const QDateTime& now, int limit,
                                             const Calendar& calendar,
                                             const std::function<bool(const Word&)>& accept = {});

  // The first places of that queue: its learning and review words only
  // (new words come after them, and are not read).
  static std::vector<store::Ref<Word>> gradedQueue(store::Context& context, const QDateTime& now, int limit,
                                                   const Calendar& calendar,
                                                   const std::function<bool(const Word&)>& accept = {});

  // A word captured again counts as forgotten: it is graded again, at most
  // once an hour, whether it was due or not. A failed grading leaves it as it was.
  static void recordRecapture(Word& word, const QDateTime& now);

  // The earliest due date of a word with a meaning on a later day than
  // `after`; none when there is none. Dates that fall today, overdue ones
  // included, do not count.
  static std::optional<QDateTime> nextDueDate(const std::vector<store::Ref<Word>>& words, const QDateTime& after,
                                              const Calendar& calendar);
};

}  // namespace dravin
