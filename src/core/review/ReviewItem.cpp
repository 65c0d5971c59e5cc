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

constexpr std::array<KindRow, 10> kKinds{{
    {ReviewItem::Kind::word, "word:", "word", ReviewFamily::recall, true},
    {ReviewItem::Kind::expression, "expression:", "expression", ReviewFamily::recall, true},
    {ReviewItem::Kind::explainIdea, "idea:", "idea_explain", ReviewFamily::understand, false},
    {ReviewItem::Kind::mainLesson, "content:", "content", ReviewFamily::understand, false},
    {ReviewItem::Kind::agree, "agree:", "idea_agree", ReviewFamily::reflect, false},
    {ReviewItem::Kind::applied, "applied:", "reflection", ReviewFamily::reflect, false},
    {ReviewItem::Kind::listen, "listen:", "dictation", ReviewFamily::listen, true},
    {ReviewItem::Kind::speakIdea, "speak:idea:", "idea_speak", ReviewFamily::speak, false},
    {ReviewItem::Kind::speakLesson, "speak:content:", "content_speak", ReviewFamily::speak, false},
    {ReviewItem::Kind::translate, "", "sentence_build", ReviewFamily::translate, true},
}};

const KindRow& row(ReviewItem::Kind kind) { return kKinds[size_t(kind)]; }

}  // namespace

QString upperId(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

ReviewFamily familyOf(ReviewItem::Kind kind) { return row(kind).family; }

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
  ReviewItem item = about(Kind::word, std::move(word));
  item.choices_ = std::move(choices);
  return item;
}

ReviewItem ReviewItem::expression(store::Ref<Word> word, QString cloze, Choices choices) {
  ReviewItem item = about(Kind::expression, std::move(word));
  item.cloze_ = std::move(cloze);
  item.choices_ = std::move(choices);
  return item;
}

ReviewItem ReviewItem::explainIdea(store::Ref<Word> word) { return about(Kind::explainIdea, std::move(word)); }
ReviewItem ReviewItem::agree(store::Ref<Word> word) { return about(Kind::agree, std::move(word)); }
ReviewItem ReviewItem::speakIdea(store::Ref<Word> word) { return about(Kind::speakIdea, std::move(word)); }
ReviewItem ReviewItem::mainLesson(store::Ref<StoredReading> reading) { return about(Kind::mainLesson, std::move(reading)); }
ReviewItem ReviewItem::speakLesson(store::Ref<StoredReading> reading) {
  return about(Kind::speakLesson, std::move(reading));
}

ReviewItem ReviewItem::listen(store::Ref<StoredReading> reading, StoredCaption line) {
  ReviewItem item = about(Kind::listen, std::move(reading));
  item.line_ = std::move(line);
  return item;
}

ReviewItem ReviewItem::applied(store::Ref<StoredReflection> reflection) {
  ReviewItem item(Kind::applied);
  item.reflection_ = std::move(reflection);
  return item;
}

ReviewItem ReviewItem::translate(BuildSentence sentence) {
  ReviewItem item(Kind::translate);
  item.sentence_ = std::move(sentence);
  return item;
}

QString ReviewItem::id() const {
  const QString prefix = QString::fromLatin1(row(kind_).prefix);
  if (word_) return prefix + word_->lemma;
  if (reading_) return prefix + upperId(reading_->id);
  if (reflection_) return prefix + upperId(reflection_->id);
  return sentence_.key;
}

QString ReviewItem::analyticsType() const { return QString::fromLatin1(row(kind_).analyticsType); }

ReviewFamily ReviewItem::family() const { return row(kind_).family; }

bool ReviewItem::isStale() const {
  if (word_ && word_->isDeleted()) return true;
  if (reading_ && reading_->isDeleted()) return true;
  if (reflection_ && reflection_->isDeleted()) return true;
  return false;
}

void ReviewTally::note(const ReviewItem& item, std::optional<bool> correct) {
  ++answered;
  ++byFamily[item.family()];
  if (!row(item.kind()).checked || !correct) return;
  ++checked;
  if (*correct) ++right;
}

}  // namespace dravin
