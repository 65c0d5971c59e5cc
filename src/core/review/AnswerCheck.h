#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/reading/PassageQuestion.h"
#include "core/reading/ReflectionReply.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class LearnerLanguage;
class ReadingService;
class ReviewRules;
class StoredReading;
namespace store {
class Context;
}

// The question and the check of one open answer on a write-or-speak card:
// the question the API server writes for the card's material, and the
// server's check of the learner's answer with what it leaves behind (the
// stored answer, its sound, its evidence for the learner model). It is held
// by a shared pointer, and a request in flight holds it too, so a check
// that ends after the learner moved on still stores its result, once.
// GUI thread only.
class AnswerCheck : public QObject, public std::enable_shared_from_this<AnswerCheck> {
  Q_OBJECT

 public:
  // The card's material, as the practice card hands it over.
  struct Card {
    QString question;  // the card's own, shown while no other is asked
    QString subject;
    QString text;  // the idea, or the reading read so far
    std::optional<QUuid> readingID;
    store::Ref<StoredReading> reading;  // the lesson kinds only
    bool speaking = false;
  };
  // The services a check uses; they outlive every check.
  struct Parts {
    ReadingService& reading;
    store::Context& context;
    const LearnerLanguage& languages;
    std::function<void(bool correct)> sound;  // the answer sound
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    Calendar calendar = Calendar::current();
  };
  // How a spoken answer was said (a typed one leaves both 0).
  struct Speech {
    double seconds = 0;
    int pauses = 0;
  };

  static constexpr const char* kPreparing = "Preparing a question...";

  static std::shared_ptr<AnswerCheck> make(Card card, Parts parts);

  const Card& card() const { return card_; }
  bool checking() const { return checking_; }
  bool failed() const { return failed_; }
  const std::optional<Reflection::Reply>& result() const { return result_; }
  const std::optional<QString>& passage() const { return passage_; }
  const std::optional<PassageQuestion>& asked() const { return asked_; }
  bool preparing() const { return preparing_; }

  // The question on screen: the asked one when it has a text, "Preparing a
  // question..." while one is being asked, else the card's own.
  QString shownQuestion() const;
  static QString shownQuestion(const QString& own, const std::optional<PassageQuestion>& asked, bool preparing);
  // The question an answer answers: the asked one when it has a text, else
  // the card's own (never the placeholder shown while one is asked).
  QString answeredQuestion() const;

  // Whether an answer can be sent now: no check ran yet and the trimmed
  // answer is not empty.
  bool canCheck(const QString& answer) const;
  // Sends the answer to the server's check. Returns at once; the outcome
  // shows in checking(), result() and failed(). False when nothing was sent
  // (canCheck is false).
  bool submit(const QString& answer, Speech speech);
  bool submit(const QString& answer) { return submit(answer, Speech{}); }
  // Asks the server for a question about the card's material (a lesson
  // card picks its passage first); a question that arrived stays.
  QCoro::Task<> loadPassage();

  // Moves the card's review track for the check's outcome: by the grasp
  // after a check; not at all after a failed one, whose answer was kept
  // and whose card comes back when it is due anyway.
  void moveTrack(const ReviewRules& rules, const QString& key, const QDateTime& now) const;

 signals:
  void changed();

 private:
  AnswerCheck(Card card, Parts parts);
  QCoro::Task<> check(QString answer, Speech speech);
  void keep(const QString& question, const QString& answer, const std::optional<Reflection::Reply>& reply,
            Speech speech);

  Card card_;
  Parts parts_;
  bool checking_ = false;
  bool failed_ = false;
  std::optional<Reflection::Reply> result_;
  std::optional<QString> passage_;
  std::optional<PassageQuestion> asked_;
  bool preparing_ = false;
};

}  // namespace dravin
