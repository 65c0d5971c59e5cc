#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <functional>

#include "app/widgets/Eyebrow.h"
#include "core/review/ReviewItem.h"

namespace dravin {

class AnswerSound;
class ReadingService;
class ReviewRules;
class ReviewSession;
namespace store {
class Context;
}

// How a card tells the run an item went; the run tallies, logs and reports
// the same text ("today_review_answered"'s "outcome"), so these are fixed.
// "skipped" and every "cant_…" outcome leave the tally alone.
namespace Outcome {
inline const QString correct = QStringLiteral("correct");
inline const QString wrong = QStringLiteral("wrong");
inline const QString clear = QStringLiteral("clear");
inline const QString partial = QStringLiteral("partial");
inline const QString missed = QStringLiteral("missed");
// Neither checked nor prepared: the server failed and the learner went on.
inline const QString unchecked = QStringLiteral("unchecked");
inline const QString written = QStringLiteral("written");
inline const QString yes = QStringLiteral("yes");
inline const QString notYet = QStringLiteral("notYet");
inline const QString na = QStringLiteral("na");
inline const QString skipped = QStringLiteral("skipped");
inline const QString cantWrite = QStringLiteral("cant_write");
}  // namespace Outcome

// The small capitals a card opens with, naming its practice family.
class FamilyTag : public Eyebrow {
  Q_OBJECT

 public:
  explicit FamilyTag(const QString& name, QWidget* parent = nullptr) : Eyebrow(name, parent) {}
};

// What the cards use beyond their item and the run.
struct CardParts {
  store::Context& context;
  const ReviewRules& rules;
  AnswerSound& sound;
  ReadingService& reading;
  // The learner's meaning language, which translations are asked in.
  std::function<QString()> meaningCode;
  std::function<QDateTime()> now;
};

// The frame of one practice item's card: it picks the card by the item's
// kind and connects the card's outcome to the run; the kinds whose cards
// this computer does not have yet get a card that says so and moves on.
class ReviewCardFrame : public QWidget {
  Q_OBJECT

 public:
  enum class Card { Recall, Build, Agree, Applied, Unavailable };
  static Card cardOf(ReviewItem::Kind kind);
  // The family name a kind's card opens with ("Recall", "Translate", ...).
  static QString familyName(ReviewItem::Kind kind);
  // The recall question of a word: its lemma exactly as stored, in curly quotes.
  static QString recallPrompt(const QString& lemma);

  ReviewCardFrame(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent = nullptr);

  const ReviewItem& item() const { return item_; }
  Card card() const { return card_; }
  // The card itself (a RecallCard, BuildCard, AgreeCard, AppliedCard or
  // UnavailableCard).
  QWidget* body() const { return body_; }

 private:
  ReviewItem item_;
  Card card_;
  QWidget* body_;
};

// A kind of practice this computer cannot run yet: it says so, and Next
// (or Return) skips the item until tomorrow.
class UnavailableCard : public QWidget {
  Q_OBJECT

 public:
  UnavailableCard(const ReviewItem& item, ReviewSession& session, CardParts& parts, QWidget* parent = nullptr);
  void skip();

 private:
  ReviewItem item_;
  ReviewSession& session_;
  CardParts& parts_;
  bool done_ = false;
};

}  // namespace dravin
