#pragma once

#include <QWidget>

#include <vector>

#include "core/review/ReviewItem.h"

class QTextEdit;

namespace dravin {

class CardKeys;
class PillButton;
class ReviewSession;
struct CardParts;

// A saved idea shown back with "Do you agree with this idea? Why?". Save
// (or Ctrl+Return), with an answer that is not blank, keeps the answer as
// typed as a new reflection, moves the idea's track one step up and goes
// on with "written".
class AgreeCard : public QWidget {
  Q_OBJECT

 public:
  static inline const QString kQuestion = QStringLiteral("Do you agree with this idea? Why?");

  AgreeCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent = nullptr);

  QTextEdit* answer() const { return answer_; }
  PillButton* saveButton() const { return save_; }
  // Saves the answer; false (nothing done) when it is blank.
  bool save();

 private:
  bool canSave() const;

  ReviewItem item_;
  ReviewSession& session_;
  CardParts& parts_;
  QTextEdit* answer_;
  PillButton* save_;
  CardKeys* keys_;
  bool saved_ = false;
};

// A reflection's takeaway shown back with "Have you applied this yet?":
// Yes, Not yet or Doesn't apply (keys 1 to 3) stores the answer on the
// reflection (not yet asks again in a week) and goes on with its key.
class AppliedCard : public QWidget {
  Q_OBJECT

 public:
  struct Answer {
    QString key;
    QString title;
  };
  static const std::vector<Answer>& answers();

  AppliedCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent = nullptr);

  void answer(const QString& key);
  PillButton* button(int index) const { return buttons_.at(size_t(index)); }

 private:
  ReviewItem item_;
  ReviewSession& session_;
  CardParts& parts_;
  std::vector<PillButton*> buttons_;
  CardKeys* keys_;
  bool answered_ = false;
};

}  // namespace dravin
