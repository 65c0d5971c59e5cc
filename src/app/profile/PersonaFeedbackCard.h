#pragma once

#include <QWidget>

#include "app/profile/PersonaFeedbackModel.h"

class QVBoxLayout;

namespace dravin {

class PillButton;

// The card under the story that asks whether the newest chapter sounds
// like the learner: "Spot on" answers at once; "Partly" and "Not really"
// open what felt off, which part and the share box, which "Send" submits
// once a reason is ticked. Afterwards it thanks the learner and offers
// "Change answer". Hidden without a chapter that says something.
class PersonaFeedbackCard : public QWidget {
  Q_OBJECT

 public:
  PersonaFeedbackCard(PersonaStoryStore& store, SyncRequester& sync, Analytics& analytics,
                      std::optional<PersonaChapter> preview, const std::optional<QString>& preselected,
                      QWidget* parent = nullptr);

  PersonaFeedbackModel& model() { return model_; }
  PillButton* sendButton() const { return send_; }

 private:
  void rebuild();
  void ask(QVBoxLayout* column);
  void thanks(QVBoxLayout* column);

  PersonaFeedbackModel model_;
  QWidget* body_ = nullptr;
  PillButton* send_ = nullptr;
};

}  // namespace dravin
