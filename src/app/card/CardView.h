#pragma once

#include "app/card/CardBody.h"
#include "app/card/Conversation.h"

namespace dravin {

class Spring;

// The view of one word card over its model: the white rounded card behind
// one body, the one of the model's mode and the text's kind (LookupBody for
// a word or phrase, SentenceBody, AskBody with the conversation, SavedBody),
// built again when what it shows changes; and the card's keys. Floating, it
// is 380 px wide (460 for a sentence or the conversation) with a 20 px
// margin and a hairline border and springs in when it appears; inline (in
// the reader) it takes the width it is given with neither margin nor
// border. Escape closes it in every mode; Return saves, or opens the saved
// item; Tab starts asking; Ctrl+Return saves from the conversation.
class CardView : public QWidget {
  Q_OBJECT

 public:
  using Services = CardBody::Services;

  enum class Body { Lookup, Sentence, Ask, Saved };
  static Body bodyFor(CardModel::Mode mode, Kind kind);
  // The floating card's width.
  static int widthFor(CardModel::Mode mode, Kind kind);
  static constexpr int kPadding = 20;
  // The inline card draws its own ground too, so its text keeps off the edges.
  static constexpr int kInlinePadding = 16;
  static constexpr int kRowSpacing = CardBody::kRowSpacing;
  static constexpr qreal kRadius = 16;
  static constexpr int kConversationHeight = Conversation::kHeight;

  CardView(CardModel& model, Services services, std::function<void()> close, bool inlineCard = false,
           QWidget* parent = nullptr);
  ~CardView() override;

  CardModel& model() const { return context_.model; }
  Body body() const { return body_; }
  bool isInline() const { return context_.inlineCard; }

  // The pieces of the body on show, for tests; null when it has none.
  QLabel* titleLabel() const { return pieces().title; }
  QLabel* translationLabel() const { return pieces().translation; }
  QLabel* sourceLabel() const { return pieces().source; }
  QLabel* countLabel() const { return pieces().count; }
  QLabel* refusalLabel() const { return pieces().refusal; }
  QWidget* pageNudge() const { return pieces().nudge; }
  PillButton* saveButton() const { return pieces().save; }
  PillButton* libraryButton() const { return pieces().library; }
  QAbstractButton* listenButton() const { return pieces().listen; }
  QLineEdit* askField() const { return pieces().field; }
  QAbstractButton* sendButton() const { return pieces().send; }
  QScrollArea* conversation() const { return pieces().conversation; }
  QWidget* suggestions() const { return pieces().suggestions; }
  QWidget* savedItem() const { return pieces().savedItem; }

 signals:
  // The body, its size or what it shows changed.
  void contentChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  const CardBody::Pieces& pieces() const { return content_->pieces(); }
  void rebuild();
  void defaultAction();
  void openSaved();

  CardBody::Context context_;
  Body body_ = Body::Lookup;
  bool appeared_ = false;
  Spring* appear_ = nullptr;

  QVBoxLayout* frame_;
  CardBody* content_ = nullptr;
};

}  // namespace dravin
