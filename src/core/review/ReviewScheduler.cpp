#include "core/review/ReviewScheduler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_set>
#include <utility>

#include "platform/srs/Fsrs6.h"
#include "platform/store/Context.h"
#include "platform/store/Pages.h"

namespace dravin {

namespace {

// A word captured again is graded at most once in this many milliseconds.
constexpr EpochMs kRecaptureSpacing = 3'600'000;
constexpr qint64 kDaySeconds = 86'400;

EpochMs ms(const QDateTime& t) { return t.toMSecsSinceEpoch(); }
QDateTime fromMs(EpochMs t) { return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC); }

std::optional<QDateTime> validTime(const std::optional<QDateTime>& t) {
  if (t && t->isValid()) return t;
  return std::nullopt;
}

// The start of the day after the day of `t`; `t` plus a day when the
// calendar cannot tell.
QDateTime startOfNextDay(const QDateTime& t, const Calendar& calendar) {
  return calendar.startOfDay(t, 1).value_or(t.addSecs(kDaySeconds));
}

// `Word::senses()` is not empty: the dictionary's meaning once the definition
// is ready, or a meaning the learner added. Asked of every word in the
// notebook, so answered without building the list.
bool hasSense(const Word& word) {
  if (word.definition.meaning && !word.definition.meaning->isEmpty() && word.definitionState() == DefinitionState::Ready) return true;
  return std::any_of(word.addedMeanings.begin(), word.addedMeanings.end(), [](const QString& m) { return !m.isEmpty(); });
}

constexpr size_t kPrefetchAhead = 16;

// Words lie apart in memory and each is read once a pass: asking for the
// fields of a word some places ahead overlaps the waits for memory.
template <class Fields>
void prefetchAhead(const std::vector<store::Ref<Word>>& words, size_t i, Fields fields) {
  if (i + kPrefetchAhead < words.size() && words[i + kPrefetchAhead]) fields(*words[i + kPrefetchAhead]);
}

// What the first pass reads of every word: its due date and state, and the
// capture times of a word never graded.
void dueFields(const Word& word) {
  __builtin_prefetch(&word.review.due);
  __builtin_prefetch(&word.review.stateRaw);
  __builtin_prefetch(&word.firstCapturedAt);
  __builtin_prefetch(&word.lastCapturedAt);
}

// A review word's memory.
void memoryFields(const Word& word) {
  __builtin_prefetch(&word.review.stability);
  __builtin_prefetch(&word.review.lastReview);
}

// How many captures each word has; words of a store are counted there
// together, words outside one (tests, words not inserted yet) one by one.
std::vector<qint64> capturesOf(const std::vector<store::Ref<Word>>& words) {
  for (const auto& word : words) {
    if (word && word->context() != nullptr) return word->context()->countRelated(words, &Word::captures);
  }
  std::vector<qint64> counts;
  counts.reserve(words.size());
  for (const auto& word : words) counts.push_back(qint64(word->captures.size()));
  return counts;
}

enum class Group { Learning, Review, New };

// Groups go by the stored state number: any number but 1, 2 and 3 is new.
Group groupOf(int stateRaw) {
  switch (cardStateFromRaw(stateRaw)) {
    case CardState::Learning:
    case CardState::Relearning:
      return Group::Learning;
    case CardState::Review:
      return Group::Review;
    case CardState::New:
      break;
  }
  return Group::New;
}

// The review fields that go between card and word as they are, both ways;
// the due date, the state and the last review are converted.
constexpr std::array<std::pair<double ReviewCard::*, double WordReview::*>, 4> kRealFields = {{
    {&ReviewCard::stability, &WordReview::stability},
    {&ReviewCard::difficulty, &WordReview::fsrsDifficulty},
    {&ReviewCard::elapsedDays, &WordReview::elapsedDays},
    {&ReviewCard::scheduledDays, &WordReview::scheduledDays},
}};
constexpr std::array<std::pair<int ReviewCard::*, int WordReview::*>, 3> kWholeFields = {{
    {&ReviewCard::learningStep, &WordReview::learningStep},
    {&ReviewCard::reps, &WordReview::reps},
    {&ReviewCard::lapses, &WordReview::lapses},
}};

ReviewCard cardWithDue(const Word& word, EpochMs due) {
  ReviewCard card;
  card.due = due;
  for (const auto& [inCard, inWord] : kRealFields) card.*inCard = word.review.*inWord;
  for (const auto& [inCard, inWord] : kWholeFields) card.*inCard = word.review.*inWord;
  card.state = cardStateFromRaw(word.review.stateRaw);
  if (word.review.lastReview && word.review.lastReview->isValid()) card.lastReview = ms(*word.review.lastReview);
  return card;
}

// Due dates over one list of words. A word never graded is due from the
// start of the day after its first capture in the current calendar; when that
// calendar's zone is the caller's, whether such a word falls before or after
// a day boundary follows from comparing its first capture with the start of
// the day before, with no calendar work per word.
class DueDates {
 public:
  // `reference`: the moment whose next day start is the boundary asked about.
  DueDates(const QDateTime& reference, const Calendar& calendar) : current_(Calendar::current()) {
    if (current_.timeZone() == calendar.timeZone()) {
      if (const auto start = calendar.startOfDay(reference)) referenceDayStart_ = ms(*start);
    }
  }

  const Calendar& current() const { return current_; }

  // The stored due date, when there is one.
  static const QDateTime* stored(const Word& word) {
    return word.review.due && word.review.due->isValid() ? &*word.review.due : nullptr;
  }

  QDateTime of(const Word& word) const {
    if (const QDateTime* due = stored(word)) return *due;
    return ReviewScheduler::firstDueDate(word, current_);
  }

  // Whether the word is due before `boundary`, the start of the day after
  // the reference; its due date in milliseconds when that was needed.
  bool before(const Word& word, EpochMs boundary, EpochMs& dueMs) const {
    if (const QDateTime* due = stored(word)) {
      dueMs = ms(*due);
      return dueMs < boundary;
    }
    if (const auto first = firstDueBeforeBoundary(word)) {
      dueMs = kUnknown;
      return *first;
    }
    dueMs = ms(ReviewScheduler::firstDueDate(word, current_));
    return dueMs < boundary;
  }

  static constexpr EpochMs kUnknown = std::numeric_limits<EpochMs>::min();

  // Whether a word never graded comes due before the start of the day after
  // the reference, when that can be told from its first capture alone.
  std::optional<bool> firstDueBeforeBoundary(const Word& word) const {
    if (!referenceDayStart_ || !word.firstCapturedAt.isValid()) return std::nullopt;
    return ms(word.firstCapturedAt) < *referenceDayStart_;
  }

 private:
  Calendar current_;
  std::optional<EpochMs> referenceDayStart_;
};

// One due word of a group with its sort key; the input position breaks ties,
// which makes the order that of a stable sort.
struct Ranked {
  size_t index;
  double key;
  qint64 tie = 0;      // new words: the later capture first
  bool exact = true;   // false while `key` is only an upper bound
};

// Appends up to `count` words of a group to the queue, in the group's order,
// skipping those `accept` refuses. `before(a, b)` orders two entries; an
// entry whose key is only an upper bound gets its exact key from `settle`
// when it reaches the front. So a group yields its first words without
// being sorted whole, and the costlier questions are asked only of the
// words that come to the front.
template <class Before, class Settle, class Accept>
void takeInOrder(std::vector<Ranked>& group, size_t count, Before before, Settle settle, Accept accept,
                 const std::vector<store::Ref<Word>>& words, std::vector<store::Ref<Word>>& out) {
  const auto heapOrder = [&](const Ranked& a, const Ranked& b) { return before(b, a); };
  std::make_heap(group.begin(), group.end(), heapOrder);
  auto end = group.end();
  while (count > 0 && end != group.begin()) {
    std::pop_heap(group.begin(), end, heapOrder);
    Ranked& front = *(end - 1);
    if (!front.exact) {
      settle(front);
      front.exact = true;
      std::push_heap(group.begin(), end, heapOrder);
      continue;
    }
    --end;
    if (!accept(*words[front.index])) continue;
    out.push_back(words[front.index]);
    --count;
  }
}

}  // namespace

const SpacedRepetition& ReviewScheduler::engine() {
  static const Fsrs6 instance = *Fsrs6::create(SchedulerParameters{});
  return instance;
}

ReviewCard ReviewScheduler::card(const Word& word) { return cardWithDue(word, ms(dueDate(word))); }

void ReviewScheduler::store(const ReviewCard& card, Word& word, const QDateTime& gradedAt) {
  word.review.due = fromMs(card.due);
  for (const auto& [inCard, inWord] : kRealFields) word.review.*inWord = card.*inCard;
  for (const auto& [inCard, inWord] : kWholeFields) word.review.*inWord = card.*inCard;
  word.review.stateRaw = raw(card.state);
  word.review.lastReview = card.lastReview ? std::optional<QDateTime>(fromMs(*card.lastReview)) : std::nullopt;
  word.review.lastGradedAt = gradedAt;
}

QDateTime ReviewScheduler::dueDate(const Word& word) {
  if (const QDateTime* due = DueDates::stored(word)) return *due;
  return firstDueDate(word, Calendar::current());
}

QDateTime ReviewScheduler::firstDueDate(const Word& word, const Calendar& calendar) {
  // A new word is not due on the day it was saved; it comes due at midnight.
  return calendar.startOfDay(word.firstCapturedAt, 1).value_or(word.firstCapturedAt);
}

std::vector<store::Ref<Word>> ReviewScheduler::queue(const std::vector<store::Ref<Word>>& words, const QDateTime& now,
                                                     int limit, const Calendar& calendar) {
  std::vector<store::Ref<Word>> out;
  if (limit <= 0) return out;
  const EpochMs tomorrow = ms(startOfNextDay(now, calendar));
  const EpochMs at = ms(now);
  const DueDates due(now, calendar);

  std::vector<Ranked> learning;
  std::vector<Ranked> review;
  std::vector<Ranked> fresh;
  for (size_t i = 0; i < words.size(); ++i) {
    prefetchAhead(words, i, dueFields);
    if (!words[i]) continue;
    const Word* word = &*words[i];
    EpochMs dueMs = 0;
    if (!due.before(*word, tomorrow, dueMs)) continue;
    switch (groupOf(word->review.stateRaw)) {
      case Group::Learning:
        if (dueMs == DueDates::kUnknown) dueMs = ms(due.of(*word));
        learning.push_back({i, double(dueMs)});
        break;
      case Group::Review:
        review.push_back({i, 0});
        break;
      case Group::New:
        // Read while the word is at hand; its captures only if new words get a place.
        fresh.push_back({i, double(word->priorLapses), ms(word->lastCapturedAt), false});
        break;
    }
  }
  // A word without a meaning is never practised, however overdue.
  const auto withSense = [](const Word& word) { return hasSense(word); };
  const auto exactAlready = [](Ranked&) {};
  const auto earlier = [](const Ranked& a, const Ranked& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; };
  const size_t wanted = size_t(limit);
  takeInOrder(learning, wanted, earlier, exactAlready, withSense, words, out);
  // The later groups' keys are worked out only when places are left for them.
  if (out.size() == wanted) return out;
  for (size_t k = 0; k < review.size(); ++k) {
    if (k + kPrefetchAhead < review.size()) memoryFields(*words[review[k + kPrefetchAhead].index]);
    Ranked& entry = review[k];
    // Retrievability reads only the memory state, not the due date.
    const double r = engine().retrievability(cardWithDue(*words[entry.index], 0), at);
    // A card whose memory cannot be read counts as the most forgotten.
    entry.key = std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
  }
  takeInOrder(review, wanted - out.size(), earlier, exactAlready, withSense, words, out);
  if (out.size() == wanted) return out;
  // Interest is the written captures plus the lapses counted before; all
  // captures plus those lapses bound it from above. The captures of every
  // new word are counted together, in the store when they are not read yet.
  std::vector<store::Ref<Word>> owners;
  owners.reserve(fresh.size());
  for (const Ranked& entry : fresh) owners.push_back(words[entry.index]);
  const std::vector<qint64> captureCounts = capturesOf(owners);
  for (size_t k = 0; k < fresh.size(); ++k) fresh[k].key += double(captureCounts[k]);
  const auto moreInteresting = [](const Ranked& a, const Ranked& b) {
    if (a.key != b.key) return a.key > b.key;
    if (a.tie != b.tie) return a.tie > b.tie;
    return a.index < b.index;
  };
  const auto interest = [&](Ranked& entry) {
    const Word& word = *words[entry.index];
    entry.key = double(word.writtenCount()) + double(word.priorLapses);
  };
  takeInOrder(fresh, wanted - out.size(), moreInteresting, interest, withSense, words, out);
  return out;
}

namespace {

using store::Fetch;
using store::Op;
using store::Value;
using WordPages = store::Pages<Word>;

// Rows a page of a group read in order: most queues stop within the first.
constexpr qint64 kPage = 16;

Fetch<Word> inState(Op op, int state) {
  Fetch<Word> fetch;
  fetch.where(&Word::review, &WordReview::stateRaw, op, Value{qint64(state)});
  return fetch;
}

// The words of a state with a stored due date before `tomorrow`, for the
// index on the state and the due date.
Fetch<Word> datedInState(int state, const QDateTime& tomorrow) {
  Fetch<Word> fetch = inState(Op::Equal, state);
  fetch.where(&Word::review, &WordReview::due, Op::Less, Value{tomorrow});
  return fetch;
}

// The words of a state without a stored due date: their first capture
// decides, so they are looked at one by one (a graded word has a due date:
// these are few).
std::vector<store::Ref<Word>> undatedInState(store::Context& context, int state) {
  return context.fetch(inState(Op::Equal, state).where(&Word::review, &WordReview::due, Op::IsNull));
}

// A review word's place: least likely recalled first, then by row id.
struct Recall {
  double r;
  qint64 id;
  store::Ref<Word> word;
  bool operator<(const Recall& other) const { return r != other.r ? r < other.r : id < other.id; }
};

double recallOf(const Word& word, EpochMs at) {
  const double r = ReviewScheduler::engine().retrievability(cardWithDue(word, 0), at);
  return std::isnan(r) ? -std::numeric_limits<double>::infinity() : r;
}

}  // namespace

std::vector<store::Ref<Word>> ReviewScheduler::queue(store::Context& context, const QDateTime& now, int limit,
                                                     const Calendar& calendar,
                                                     const std::function<bool(const Word&)>& accept) {
  std::vector<store::Ref<Word>> out = gradedQueue(context, now, limit, calendar, accept);
  if (limit <= 0 || out.size() == size_t(limit)) return out;
  // New words by interest: on their captures, counted together for the
  // words due (any stored state outside the scale is new).
  const auto takes = [&](const Word& word) { return !accept || accept(word); };
  std::vector<store::Ref<Word>> fresh = context.fetch(inState(Op::Less, int(CardState::Learning)));
  for (auto& word : context.fetch(inState(Op::Greater, int(CardState::Relearning)))) fresh.push_back(std::move(word));
  std::erase_if(fresh, [&](const store::Ref<Word>& word) { return !takes(*word); });
  std::sort(fresh.begin(), fresh.end(),
            [](const auto& a, const auto& b) { return a->persistentId() < b->persistentId(); });
  for (auto& word : queue(fresh, now, limit - int(out.size()), calendar)) out.push_back(std::move(word));
  return out;
}

std::vector<store::Ref<Word>> ReviewScheduler::gradedQueue(store::Context& context, const QDateTime& now, int limit,
                                                           const Calendar& calendar,
                                                           const std::function<bool(const Word&)>& accept) {
  std::vector<store::Ref<Word>> out;
  if (limit <= 0) return out;
  const size_t wanted = size_t(limit);
  const QDateTime tomorrowDate = startOfNextDay(now, calendar);
  const EpochMs tomorrow = ms(tomorrowDate);
  const EpochMs at = ms(now);
  const DueDates due(now, calendar);
  // A word without a meaning is never practised, however overdue.
  const auto takes = [&](const Word& word) { return hasSense(word) && (!accept || accept(word)); };
  // The due date of an undated word, when it falls before tomorrow.
  const auto undatedDue = [&](const Word& word) -> std::optional<EpochMs> {
    EpochMs dueMs = 0;
    if (!due.before(word, tomorrow, dueMs)) return std::nullopt;
    return dueMs == DueDates::kUnknown ? ms(due.of(word)) : dueMs;
  };

  // Learning and relearning words by due date, then row id: each state's
  // dated words in the index's order, merged with the few undated ones.
  {
    struct Head {
      store::Ref<Word> word;
      EpochMs due = 0;
    };
    std::vector<std::pair<store::Ref<Word>, EpochMs>> undated;
    for (int state : {int(CardState::Learning), int(CardState::Relearning)}) {
      for (const auto& word : undatedInState(context, state)) {
        if (const auto dueMs = undatedDue(*word)) undated.emplace_back(word, *dueMs);
      }
    }
    std::sort(undated.begin(), undated.end(), [](const auto& a, const auto& b) {
      return a.second != b.second ? a.second < b.second : a.first->persistentId() < b.first->persistentId();
    });
    std::vector<WordPages> dated;
    for (int state : {int(CardState::Learning), int(CardState::Relearning)}) {
      Fetch<Word> fetch = datedInState(state, tomorrowDate);
      fetch.orderBy(&Word::review, &WordReview::due).orderBy(&Word::persistentId);
      dated.emplace_back(context, std::move(fetch), kPage);
    }
    const auto nextDated = [](WordPages& pages) {
      for (store::Ref<Word> word = pages.next(); word; word = pages.next()) {
        if (const QDateTime* stored = DueDates::stored(*word)) return Head{word, ms(*stored)};
      }
      return Head{};
    };
    std::vector<Head> heads;
    for (auto& pages : dated) heads.push_back(nextDated(pages));
    size_t nextUndated = 0;
    while (out.size() < wanted) {
      // The earliest of the heads and the next undated word.
      std::optional<size_t> best;
      const auto earlier = [](const Head& a, const Head& b) {
        return a.due != b.due ? a.due < b.due : a.word->persistentId() < b.word->persistentId();
      };
      for (size_t i = 0; i < heads.size(); ++i) {
        if (heads[i].word && (!best || earlier(heads[i], heads[*best]))) best = i;
      }
      const bool undatedFirst =
          nextUndated < undated.size() &&
          (!best || earlier(Head{undated[nextUndated].first, undated[nextUndated].second}, heads[*best]));
      store::Ref<Word> word;
      if (undatedFirst) {
        word = undated[nextUndated++].first;
      } else if (best) {
        word = heads[*best].word;
        heads[*best] = nextDated(dated[*best]);
      } else {
        break;
      }
      if (takes(*word)) out.push_back(word);
    }
  }
  if (out.size() == wanted) return out;

  // Review words least likely recalled. How likely a word is recalled
  // grows with its stability and falls with the time since its last
  // review; the words are read from two indexes at once, by stability
  // upwards and by last review from the oldest, until a word not read yet
  // (with at least the stability and at most the time since its review of
  // the last ones read) cannot come before the last of those kept: the
  // threshold algorithm, which reads as far as the places to fill need.
  {
    const size_t count = wanted - out.size();
    std::priority_queue<Recall> kept;  // the last of those kept on top
    std::unordered_set<qint64> seen;
    const auto consider = [&](const store::Ref<Word>& word) {
      if (!seen.insert(word->persistentId()).second || !takes(*word)) return;
      const QDateTime* stored = DueDates::stored(*word);
      if (stored == nullptr ? !undatedDue(*word) : ms(*stored) >= tomorrow) return;
      Recall entry{recallOf(*word, at), word->persistentId(), word};
      if (kept.size() < count) {
        kept.push(std::move(entry));
      } else if (entry < kept.top()) {
        kept.pop();
        kept.push(std::move(entry));
      }
    };
    const int review = int(CardState::Review);
    for (const auto& word : undatedInState(context, review)) consider(word);
    // The due date is asked of the words read, not of the file: with it in
    // the query, SQLite takes the index on the state and the due date and
    // sorts every review word due to give the first few in the order asked.
    Fetch<Word> byStability = inState(Op::Equal, review);
    byStability.orderBy(&Word::review, &WordReview::stability).orderBy(&Word::persistentId);
    Fetch<Word> byReview = inState(Op::Equal, review);
    byReview.orderBy(&Word::review, &WordReview::lastReview).orderBy(&Word::persistentId);
    WordPages stable(context, std::move(byStability), kPage);
    WordPages reviewed(context, std::move(byReview), kPage);
    for (;;) {
      const store::Ref<Word> a = stable.next();
      const store::Ref<Word> b = reviewed.next();
      // Either order read to its end has given every word of the group.
      if (!a || !b) {
        if (a) consider(a);
        if (b) consider(b);
        WordPages& rest = a ? stable : reviewed;
        if (a || b) {
          for (store::Ref<Word> w = rest.next(); w; w = rest.next()) consider(w);
        }
        break;
      }
      consider(a);
      consider(b);
      if (kept.size() < count) continue;
      // The least a word not read yet can have: the stability read last by
      // stability, reviewed when the word read last by review was. Without
      // a readable memory on either side there is no such bound yet.
      if (!b->review.lastReview || !b->review.lastReview->isValid()) continue;
      ReviewCard bound;
      bound.state = CardState::Review;
      bound.stability = a->review.stability;
      bound.lastReview = ms(*b->review.lastReview);
      const double least = ReviewScheduler::engine().retrievability(bound, at);
      if (!(least > 0)) continue;
      // Strictly: a word of the same recall and a lower row id comes first.
      if (least > kept.top().r) break;
    }
    std::vector<Recall> ranked;
    ranked.reserve(kept.size());
    for (; !kept.empty(); kept.pop()) ranked.push_back(kept.top());
    std::sort(ranked.begin(), ranked.end());
    for (auto& entry : ranked) out.push_back(std::move(entry.word));
  }
  return out;
}

void ReviewScheduler::recordRecapture(Word& word, const QDateTime& now) {
  if (!now.isValid()) return;
  if (const auto graded = validTime(word.review.lastGradedAt); graded && ms(now) - ms(*graded) < kRecaptureSpacing) {
    return;  // graded within the hour, or by a device whose clock runs ahead
  }
  const GradeResult result = engine().grade(card(word), ms(now), Rating::Again);
  if (!result) return;  // a card that cannot be graded stays as it is
  store(result.card, word, now);
}

std::optional<QDateTime> ReviewScheduler::nextDueDate(const std::vector<store::Ref<Word>>& words,
                                                      const QDateTime& after, const Calendar& calendar) {
  const QDateTime bound = startOfNextDay(after, calendar);
  const DueDates due(after, calendar);
  std::optional<QDateTime> best;
  const auto consider = [&](const QDateTime& date) {
    if (date >= bound && (!best || date < *best)) best = date;
  };
  // Never-graded words whose day is told by the first capture: the earliest
  // capture has the earliest first due date.
  const Word* earliestNew = nullptr;
  for (const auto& ref : words) {
    if (!ref || !hasSense(*ref)) continue;
    const Word* word = &*ref;
    if (const QDateTime* stored = DueDates::stored(*word)) {
      consider(*stored);
    } else if (const auto before = due.firstDueBeforeBoundary(*word)) {
      if (!*before && (earliestNew == nullptr || word->firstCapturedAt < earliestNew->firstCapturedAt)) {
        earliestNew = word;
      }
    } else {
      consider(firstDueDate(*word, due.current()));
    }
  }
  if (earliestNew != nullptr) consider(firstDueDate(*earliestNew, due.current()));
  return best;
}

}  // namespace dravin
