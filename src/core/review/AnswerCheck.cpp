/*
 * Takes one open answer from its question to what it leaves in the store. loadPassage() can first
 * fetch a question. submit() then passes the guard of canCheck() and starts check(), which waits
 * for the server, sets result_ or failed_ and hands either outcome to keep(). Neither of the two
 * is cleared again, so a finished check refuses a second submit(). The signal changed() follows
 * each change of state, and moveTrack() acts only once result_ is set.
 */
#include "core/review/AnswerCheck.h"

#include "core/language/LearnerLanguage.h"
#include "core/learner/AnswerMeasure.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewPassage.h"
#include "core/review/ReviewRules.h"
#include "platform/store/Context.h"

namespace dravin {

std::shared_ptr<AnswerCheck> AnswerCheck::make(Card card, Parts parts) {
  // The constructor is private, which rules out std::make_shared. The object has to live in a
  // shared pointer, because submit() and loadPassage() call shared_from_this().
  return std::shared_ptr<AnswerCheck>(new AnswerCheck(std::move(card), std::move(parts)));
}

AnswerCheck::AnswerCheck(Card card, Parts parts) : card_(std::move(card)), parts_(std::move(parts)) {}

QString AnswerCheck::shownQuestion() const { return shownQuestion(card_.question, asked_, preparing_); }

QString AnswerCheck::shownQuestion(const QString& own, const std::optional<PassageQuestion>& asked, bool preparing) {
  if (asked && !asked->question.isEmpty()) return asked->question;
  if (preparing) return QString::fromLatin1(kPreparing);
  return own;
}

QString AnswerCheck::answeredQuestion() const {
  if (asked_ && !asked_->question.isEmpty()) return asked_->question;
  return card_.question;
}

bool AnswerCheck::canCheck(const QString& answer) const {
  return !checking_ && !result_ && !failed_ && !answer.trimmed().isEmpty();
}

bool AnswerCheck::submit(const QString& answer, Speech speech) {
  if (!canCheck(answer)) return false;
  // Set before the signal and the coroutine, so that a slot of changed() calling submit() again is
  // turned away by canCheck().
  checking_ = true;
  emit changed();
  // The request holds this object, so its outcome is kept however long it
  // takes and whatever became of the card.
  [](std::shared_ptr<AnswerCheck> self, QString trimmed, Speech said) -> QCoro::Task<> {
    // The pointer is a parameter and not a capture: parameters live in the coroutine's frame,
    // while captures would go with the lambda object at the end of the statement.
    co_await self->check(std::move(trimmed), said);
  }(shared_from_this(), answer.trimmed(), card_.speaking ? speech : Speech{});
  return true;
}

QCoro::Task<> AnswerCheck::check(QString answer, Speech speech) {
  // Read before the wait, so the answer is stored with the question that was sent even if
  // loadPassage() brings another one meanwhile.
  const QString question = answeredQuestion();
  ReflectRequest request{passage_.value_or(card_.text),
                         question,
                         answer,
                         LearnerLanguage::serverCode(parts_.languages.capture().code()),
                         parts_.languages.definition().code(),
                         card_.speaking,
                         true};
  const Result<Reflection::Reply, ReadingFailure> reply = co_await parts_.reading.reflect(std::move(request));
  checking_ = false;
  if (!reply.ok()) {
    failed_ = true;
    keep(question, answer, std::nullopt, speech);
    emit changed();
    co_return;
  }
  result_ = reply.value();
  if (result_->grasp == Reflection::Grasp::Clear) {
    // A grasp that is neither Clear nor Missed makes no sound. The test of the function itself is
    // needed because calling an empty std::function throws.
    if (parts_.sound) parts_.sound(true);
  } else if (result_->grasp == Reflection::Grasp::Missed) {
    if (parts_.sound) parts_.sound(false);
  }
  keep(question, answer, result_, speech);
  emit changed();
}

// The answer is kept whether or not the server could check it: the
// failure text promises it, and the learner's words are theirs. Only a
// checked answer says something about the learner's level.
void AnswerCheck::keep(const QString& question, const QString& answer,
                       const std::optional<Reflection::Reply>& reply, Speech speech) {
  auto stored = std::make_shared<StoredReflection>(question, answer, std::nullopt, card_.subject, card_.readingID);
  stored->graspRaw = std::nullopt;
  stored->spoken = card_.speaking;
  // Practice answers never come back as apply checks.
  stored->applyCheckDue = std::nullopt;
  parts_.context.insert(stored);
  if (reply) {
    const AnswerMeasure measure{answer,
                                reply->rating(),
                                card_.speaking,
                                speech.seconds,
                                speech.pauses,
                                card_.readingID,
                                LearnerLanguage::serverCode(parts_.languages.capture().code())};
    if (store::Ref<LearnerEvidence> evidence = measure.evidence(parts_.now())) parts_.context.insert(evidence);
  }
  // Saved at once: the card may be gone, and with it the run's next save.
  // A failed save keeps the changes for the next one.
  parts_.context.save();
}

QCoro::Task<> AnswerCheck::loadPassage() {
  if (asked_ || preparing_) co_return;
  // Keeps the object alive over the wait below, since its members are written when the reply
  // arrives.
  std::shared_ptr<AnswerCheck> self = shared_from_this();
  QString about;
  QString source;
  if (!card_.reading) {
    about = card_.text;
    source = LearnerLanguage::serverCode(parts_.languages.capture().code());
  } else {
    // A card with a reading asks once at most: its passage stays set even when the request fails.
    // A card without a reading can ask again after a failure.
    if (passage_) co_return;
    std::optional<QString> picked = ReviewPassage::pick(*card_.reading, parts_.context, parts_.now(), parts_.calendar);
    if (!picked) co_return;
    passage_ = std::move(picked);
    about = *passage_;
    source = card_.reading->languageRaw.value_or(QStringLiteral("en"));
  }
  preparing_ = true;
  emit changed();
  const Result<PassageQuestion, ReadingFailure> reply =
      co_await parts_.reading.question(about, true, source, parts_.languages.definition().code());
  preparing_ = false;
  if (reply.ok()) {
    asked_ = reply.value();
  } else {
    asked_ = std::nullopt;
  }
  emit changed();
}

void AnswerCheck::moveTrack(const ReviewRules& rules, const QString& key, const QDateTime& now) const {
  if (!result_) return;
  rules.moveOpen(key, result_->grasp, now);
}

}  // namespace dravin
