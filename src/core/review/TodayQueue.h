#pragma once

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/time/Calendar.h"
#include "core/review/ReviewItem.h"
#include "platform/store/Record.h"

namespace dravin {

class ReviewTrack;
class StoredAsk;
class StoredReading;
class StoredReflection;
class Word;
namespace store {
class Context;
}

// What the learner practises today: at most ten items in practice order.
// The due words of the scheduler as four-way questions, with at most two
// items of other families spread among them, the family practised longest
// ago first. Built from the records as they are; never stored.
struct TodayQueue {
  std::vector<ReviewItem> items;

  static constexpr int kLimit = 10;
  static constexpr int kMixed = 2;
  // The order in which the mixed families are offered before they are
  // sorted by last practice.
  static constexpr std::array<ReviewFamily, 5> mixOrder{ReviewFamily::Translate, ReviewFamily::Speak,
                                                        ReviewFamily::Listen, ReviewFamily::Understand,
                                                        ReviewFamily::Reflect};

  struct Input {
    std::vector<store::Ref<Word>> words;  // every word, of any language
    std::vector<store::Ref<StoredReading>> readings;
    std::vector<store::Ref<StoredReflection>> reflections;
    std::vector<store::Ref<ReviewTrack>> tracks;
    bool canSpeak = false;
    std::vector<store::Ref<StoredAsk>> asks;
    QSet<ReviewFamily> paused;
    QString language;        // the learning language: zh/yue codes whole, others their base
    QString nativeLanguage;  // the meaning language's code
    QDateTime now;
    Calendar calendar = Calendar::current();
    // The due words in the scheduler's order when the caller read them
    // already (dueWords() reads them through the store's indexes); none:
    // found among `words`.
    std::optional<std::vector<store::Ref<Word>>> dueWords;
  };

  // The words practice recalls in `language` (as Input::language): the
  // words and phrases of that language and those without one.
  static std::function<bool(const Word&)> recallSource(const QString& language);
  // The scheduler's queue of those words, read through the store's indexes
  // (ReviewScheduler::queue): the due words build() makes questions of.
  static std::vector<store::Ref<Word>> dueWords(store::Context& context, const QString& language, const QDateTime& now,
                                                const Calendar& calendar);

  // Reads the records, never writes them.
  static TodayQueue build(const Input& input, QRandomGenerator& random = *QRandomGenerator::global());

  // Whether `word` on its own gives build() a recall question today,
  // whatever else the notebook holds: a word or phrase of `language`, due
  // before tomorrow and with a meaning, whose question finds its three
  // other meanings among `others` (a few words of the notebook; the whole
  // notebook only holds more). Lets a save of one word settle whether
  // practice is due without building the queue.
  static bool recallsToday(const store::Ref<Word>& word, const std::vector<store::Ref<Word>>& others,
                           const QString& language, const QDateTime& now, const Calendar& calendar);

  int count(ReviewFamily family) const;
  bool isEmpty() const { return items.empty(); }

  // When each family was last practised, read from the start of the track
  // keys; tracks without a last practice and "applied:" tracks are ignored.
  static QHash<ReviewFamily, QDateTime> lastPracticed(const std::vector<store::Ref<ReviewTrack>>& tracks);

  // The mixed items spread evenly among the recall items.
  static std::vector<ReviewItem> interleave(std::vector<ReviewItem> recall, std::vector<ReviewItem> mixed);

  // Whether an item on a review track is owed today, and when it fell due;
  // `since` stands in for an item without a track.
  struct Schedule {
    QHash<QString, store::Ref<ReviewTrack>> tracks;  // by key, the first of a key
    QDateTime startOfToday;
    QDateTime startOfTomorrow;

    Schedule(const std::vector<store::Ref<ReviewTrack>>& tracks, const QDateTime& now, const Calendar& calendar);
    bool owed(const QString& key, const QDateTime& since) const;
    // Whether what falls due at `dueAt` is owed today: the one comparison
    // of every track (a track postponed to tomorrow's midnight is not).
    bool owedAt(const QDateTime& dueAt) const { return dueAt < startOfTomorrow; }
    QDateTime dueDate(const QString& key, const QDateTime& since) const;
    int step(const QString& key) const;  // 0 without a track
  };

  // One sentence of the learning language to rebuild from tiles, from saved
  // sentences, then the sentences of saved words, then asked passages, then
  // started readings; none when no source has one owed today.
  struct TranslateInput {
    const std::vector<store::Ref<Word>>& words;
    const std::vector<store::Ref<StoredReading>>& readings;
    const std::vector<store::Ref<StoredAsk>>& asks;
    const Schedule& schedule;
    const QSet<QString>& excluding;  // "word:…", "ask:…", "reading:…"
    const QString& language;         // for words without a language
    const QString& native;
  };
  static std::optional<BuildSentence> translateItem(const TranslateInput& input);
};

// The first range of `pattern` in `text`, ignoring case and diacritics, as
// (start, length) in UTF-16 units; none when absent.
std::optional<std::pair<qsizetype, qsizetype>> findIgnoringCaseAndAccents(const QString& text, const QString& pattern);

}  // namespace dravin
