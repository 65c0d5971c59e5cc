/*
 * Builds practice items and answers, for each, its key, its analytics name, its family and whether
 * it is out of date. One table row per kind holds the fixed facts, while the item itself carries
 * one record or a sentence plus what was prepared for it. The tally reads the same table to decide
 * which answers count as checked.
 */
#include "core/review/ReviewItem.h"

#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"

namespace dravin {

namespace {

struct KindRow {
  ReviewItem::Kind kind;
  const char* prefix;
  const char* analyticsType;
  ReviewFamily family;
  bool checked;
};

// The rows stand in the order of ReviewItem::Kind, because row() uses the kind's number as the
// index. A kind added in the middle of the enum needs its row at the same place, or later kinds
// get the wrong prefix and family.
constexpr std::array<KindRow, 10> kKinds{{
    {ReviewItem::Kind::Word, "word:", "word", ReviewFamily::Recall, true},
    {ReviewItem::Kind::Expression, "expression:", "expression", ReviewFamily::Recall, true},
    {ReviewItem::Kind::ExplainIdea, "idea:", "idea_explain", ReviewFamily::Understand, false},
    {ReviewItem::Kind::MainLesson, "content:", "content", ReviewFamily::Understand, false},
    {ReviewItem::Kind::Agree, "agree:", "idea_agree", ReviewFamily::Reflect, false},
    {ReviewItem::Kind::Applied, "applied:", "reflection", ReviewFamily::Reflect, false},
    {ReviewItem::Kind::Listen, "listen:", "dictation", ReviewFamily::Listen, true},
    {ReviewItem::Kind::SpeakIdea, "speak:idea:", "idea_speak", ReviewFamily::Speak, false},
    {ReviewItem::Kind::SpeakLesson, "speak:content:", "content_speak", ReviewFamily::Speak, false},
    {ReviewItem::Kind::Translate, "", "sentence_build", ReviewFamily::Translate, true},
}};

const KindRow& row(ReviewItem::Kind kind) { return kKinds[size_t(kind)]; }

}  // namespace

QString upperId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

ReviewItem ReviewItem::about(Kind kind, store::Ref<Word> word) {
  ReviewItem item(kind);
  item.word_ = std::move(word);
  return item;
}

ReviewItem ReviewItem::about(Kind kind, store::Ref<StoredReading> reading) {
  ReviewItem item(kind);
  item.reading_ = std::move(reading);
  return item;
}

ReviewItem ReviewItem::word(store::Ref<Word> word, Choices choices) {
  ReviewItem item = about(Kind::Word, std::move(word));
  item.choices_ = std::move(choices);
  return item;
}

ReviewItem ReviewItem::expression(store::Ref<Word> word, QString cloze, Choices choices) {
  ReviewItem item = about(Kind::Expression, std::move(word));
  item.cloze_ = std::move(cloze);
  item.choices_ = std::move(choices);
  return item;
}

ReviewItem ReviewItem::explainIdea(store::Ref<Word> word) { return about(Kind::ExplainIdea, std::move(word)); }
ReviewItem ReviewItem::agree(store::Ref<Word> word) { return about(Kind::Agree, std::move(word)); }
ReviewItem ReviewItem::speakIdea(store::Ref<Word> word) { return about(Kind::SpeakIdea, std::move(word)); }
ReviewItem ReviewItem::mainLesson(store::Ref<StoredReading> reading) { return about(Kind::MainLesson, std::move(reading)); }
ReviewItem ReviewItem::speakLesson(store::Ref<StoredReading> reading) {
  return about(Kind::SpeakLesson, std::move(reading));
}

ReviewItem ReviewItem::listen(store::Ref<StoredReading> reading, StoredCaption line) {
  ReviewItem item = about(Kind::Listen, std::move(reading));
  item.line_ = std::move(line);
  return item;
}

ReviewItem ReviewItem::applied(store::Ref<StoredReflection> reflection) {
  ReviewItem item(Kind::Applied);
  item.reflection_ = std::move(reflection);
  return item;
}

ReviewItem ReviewItem::translate(BuildSentence sentence) {
  ReviewItem item(Kind::Translate);
  item.sentence_ = std::move(sentence);
  return item;
}

QString ReviewItem::id() const {
  // The key goes by the record the item holds, not by its kind, so a factory needs a record that
  // is not null. The lemma "run" gives "word:run" for a word item and "expression:run" for an
  // expression; a sentence item has no prefix and uses its own key.
  const QString prefix = QString::fromLatin1(row(kind_).prefix);
  if (word_) return prefix + word_->lemma;
  if (reading_) return prefix + upperId(reading_->id);
  if (reflection_) return prefix + upperId(reflection_->id);
  return sentence_.key;
}

QString ReviewItem::analyticsType() const { return QString::fromLatin1(row(kind_).analyticsType); }

ReviewFamily ReviewItem::family() const { return row(kind_).family; }

// A translate item holds no record and so is never stale.
bool ReviewItem::isStale() const {
  if (word_ && word_->isDeleted()) return true;
  if (reading_ && reading_->isDeleted()) return true;
  if (reflection_ && reflection_->isDeleted()) return true;
  return false;
}

void ReviewTally::note(const ReviewItem& item, std::optional<bool> correct) {
  ++answered;
  ++byFamily[item.family()];
  // An unchecked kind adds only to the answered and family counts, even when a result is passed,
  // and so does a checked kind without one; right therefore never exceeds checked, nor checked
  // answered.
  if (!row(item.kind()).checked || !correct) return;
  ++checked;
  if (*correct) ++right;
}

}  // namespace dravin
