#pragma once

#include <QWidget>

#include <functional>

#include "app/card/CardModel.h"
#include "core/notebook/Kind.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace dravin {

class Connectivity;
class PillButton;
class SiteIcon;
class Speaker;
class Spring;
class Store;

// The view of one word card over its model: the white rounded card with
// the body of the model's mode and the text's kind (the lookup body of a
// word or phrase, the sentence body, the conversation, the saved item),
// its buttons and keys. Floating, it is 380 px wide (460 for a sentence or
// the conversation) with a 20 px margin and a hairline border and springs
// in when it appears; inline (in the reader) it takes the width it is given
// with neither margin nor border. Escape closes it in every mode; Return
// saves, or opens the saved item; Tab starts asking; Ctrl+Return saves from
// the conversation.
class CardView : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    Store& store;  // its saved notification redraws a saved word
    const Connectivity& connectivity;
    SiteIcon& sites;
    const Speaker& speaker;
  };

  enum class Body { Lookup, Sentence, Ask, Saved };
  static Body bodyFor(CardModel::Mode mode, Kind kind);
  // The floating card's width.
  static int widthFor(CardModel::Mode mode, Kind kind);
  static constexpr int kPadding = 20;
  static constexpr int kRowSpacing = 14;
  static constexpr qreal kRadius = 16;
  static constexpr int kConversationHeight = 360;

  CardView(CardModel& model, Services services, std::function<void()> close, bool inlineCard = false,
           QWidget* parent = nullptr);
  ~CardView() override;

  CardModel& model() const { return model_; }
  Body body() const { return body_; }
  bool isInline() const { return inline_; }

  // The pieces of the body on show, for tests; null when it has none.
  QLabel* titleLabel() const { return title_; }
  QLabel* translationLabel() const { return translationText_; }
  QLabel* sourceLabel() const { return sourceText_; }
  QLabel* countLabel() const { return countText_; }
  QLabel* refusalLabel() const { return refusal_; }
  QWidget* pageNudge() const { return nudge_; }
  PillButton* saveButton() const { return save_; }
  PillButton* libraryButton() const { return library_; }
  QAbstractButton* listenButton() const { return listen_; }
  QLineEdit* askField() const { return field_; }
  QAbstractButton* sendButton() const { return send_; }
  QScrollArea* conversation() const { return conversation_; }
  QWidget* suggestions() const { return suggestions_; }
  QWidget* savedItem() const { return savedItem_; }

 signals:
  // The body, its size or what it shows changed.
  void contentChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void rebuildConversation();
  void clearPieces();
  QWidget* lookupBody(QWidget* parent);
  QWidget* sentenceBody(QWidget* parent);
  QWidget* askBody(QWidget* parent);
  QWidget* savedBody(QWidget* parent);
  QWidget* translationBlock(qreal size, QWidget* parent);
  QWidget* sourceRow(QWidget* parent);
  QWidget* saveButtonFor(const QString& title, QWidget* parent);
  QWidget* refusalLine(QWidget* parent);
  QWidget* pageNudgeFor(QWidget* parent);
  PillButton* askButtonFor(QWidget* parent);
  PillButton* savedAlready(QWidget* parent);
  QAbstractButton* listenButtonFor(QWidget* parent);
  QAbstractButton* closeButtonFor(QWidget* parent);
  QWidget* divider(QWidget* parent);
  void defaultAction();
  void openSaved();
  void refreshSend();

  CardModel& model_;
  Services services_;
  std::function<void()> close_;
  bool inline_;
  Body body_ = Body::Lookup;
  bool appeared_ = false;
  Spring* appear_ = nullptr;

  QVBoxLayout* frame_;
  QWidget* content_ = nullptr;
  QVBoxLayout* turnsColumn_ = nullptr;

  QLabel* title_ = nullptr;
  QLabel* translationText_ = nullptr;
  QLabel* sourceText_ = nullptr;
  QLabel* countText_ = nullptr;
  QLabel* refusal_ = nullptr;
  QWidget* nudge_ = nullptr;
  PillButton* save_ = nullptr;
  PillButton* library_ = nullptr;
  PillButton* ask_ = nullptr;
  QAbstractButton* listen_ = nullptr;
  QLineEdit* field_ = nullptr;
  QAbstractButton* send_ = nullptr;
  QScrollArea* conversation_ = nullptr;
  QWidget* suggestions_ = nullptr;
  QWidget* savedItem_ = nullptr;
};

}  // namespace dravin
