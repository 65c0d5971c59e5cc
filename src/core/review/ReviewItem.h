#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <optional>

#include "core/notebook/RawEnum.h"
#include "core/notebook/StoredCaption.h"
#include "core/review/Choices.h"
#include "core/review/WordBank.h"
#include "platform/store/Record.h"

namespace dravin {

class StoredReading;
class StoredReflection;
class Word;

// The six families that practice items count under. The raw value is what
// analytics, the pause keys and the tally report.
enum class ReviewFamily { Recall, Translate, Understand, Reflect, Listen, Speak };

template <>
struct RawValues<ReviewFamily> {
  static constexpr std::array<RawValue<ReviewFamily>, 6> table{{
      {ReviewFamily::Recall, "recall"},
      {ReviewFamily::Translate, "translate"},
      {ReviewFamily::Understand, "understand"},
      {ReviewFamily::Reflect, "reflect"},
      {ReviewFamily::Listen, "listen"},
      {ReviewFamily::Speak, "speak"},
  }};
};

inline size_t qHash(ReviewFamily family, size_t seed = 0) { return ::qHash(int(family), seed); }

// One practice item of the day. The records in it are the store's live
// records, so an item shows their current state; the choices, cloze, caption
// line and sentence are fixed when the item is made.
class ReviewItem {
 public:
  enum class Kind { Word, Expression, ExplainIdea, MainLesson, Agree, Applied, Listen, SpeakIdea, SpeakLesson, Translate };

  static ReviewItem word(store::Ref<Word> word, Choices choices);
  static ReviewItem expression(store::Ref<Word> word, QString cloze, Choices choices);
  static ReviewItem explainIdea(store::Ref<Word> word);
  static ReviewItem mainLesson(store::Ref<StoredReading> reading);
  static ReviewItem agree(store::Ref<Word> word);
  static ReviewItem applied(store::Ref<StoredReflection> reflection);
  static ReviewItem listen(store::Ref<StoredReading> reading, StoredCaption line);
  static ReviewItem speakIdea(store::Ref<Word> word);
  static ReviewItem speakLesson(store::Ref<StoredReading> reading);
  static ReviewItem translate(BuildSentence sentence);

  Kind kind() const { return kind_; }
  // The stable identifier, also the key of the item's review track: a
  // prefix for the kind followed by the lemma or the upper-case record id.
  QString id() const;
  QString analyticsType() const;
  ReviewFamily family() const;

  // The payload; what the kind does not carry is empty.
  const store::Ref<Word>& wordRecord() const { return word_; }
  const store::Ref<StoredReading>& reading() const { return reading_; }
  const store::Ref<StoredReflection>& reflection() const { return reflection_; }
  const Choices& choices() const { return choices_; }
  const QString& cloze() const { return cloze_; }
  const StoredCaption& line() const { return line_; }
  const BuildSentence& sentence() const { return sentence_; }

  // Whether the item's record was deleted since the item was made (a sync
  // run can delete a word or a reading while the learner practises).
  bool isStale() const;

 private:
  explicit ReviewItem(Kind kind) : kind_(kind) {}
  static ReviewItem about(Kind kind, store::Ref<Word> word);
  static ReviewItem about(Kind kind, store::Ref<StoredReading> reading);

  Kind kind_;
  store::Ref<Word> word_;
  store::Ref<StoredReading> reading_;
  store::Ref<StoredReflection> reflection_;
  Choices choices_;
  QString cloze_;
  StoredCaption line_;
  BuildSentence sentence_;
};

// A record id as stored in keys: 36 characters, upper-case hexadecimal.
QString upperId(const QUuid& id);

// The answer counts of one practice run.
struct ReviewTally {
  int answered = 0;
  int checked = 0;
  int right = 0;
  QHash<ReviewFamily, int> byFamily;

  // Counts one answer; `correct` is none for answers without a right or
  // wrong result. Only word, expression, listen and translate items count
  // as checked.
  void note(const ReviewItem& item, std::optional<bool> correct);
};

}  // namespace dravin
