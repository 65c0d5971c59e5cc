#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace dravin {

class CardModel;

// The follow-up conversation of a card: each question in a bubble with its
// answer (a `MarkdownView`: nothing loaded, a link's address shown before
// it opens), its failure or a
// spinner while it is written, then the suggested questions as chips while
// no answer is being written. As tall as its turns up to 360 px, then it
// scrolls, showing its end. Rebuilt whole when the turns change.
class Conversation : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kHeight = 360;

  // `width`: the width the conversation is laid out at.
  Conversation(CardModel& model, int width, QWidget* parent);

  // The suggested questions; null while an answer is written.
  QWidget* suggestions() const { return suggestions_; }

  void rebuild();
  // Sets the height to the turns' height at the conversation's width, up to
  // `kHeight`.
  void fit();

 signals:
  void rebuilt();

 private:
  CardModel& model_;
  int width_;
  QVBoxLayout* turnsColumn_;
  QWidget* suggestions_ = nullptr;
};

}  // namespace dravin
