/*
 * Lays out the conversation view once, from the model as it stands, then keeps two parts live: the
 * turns and the follow-up field. Typing goes into the model's question, and the model's signals
 * come back to update the field, the send button and the conversation. Asking is left to
 * CardModel::ask, whose turnsChanged signal makes the conversation rebuild, which in turn
 * refreshes the suggestions and tells the card that its content changed.
 */
#include "app/card/AskBody.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/card/CardPieces.h"
#include "app/card/Conversation.h"
#include "app/card/WordEntry.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// The follow-up field's capsule outline.
class Capsule : public QWidget {
 public:
  explicit Capsule(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::field(), 1));
    p.setBrush(Qt::NoBrush);
    // A pen 1 px wide is centred on its path, so the path is moved in by half a pixel to keep the
    // stroke inside the widget. At 200 by 40 the outline is 199 by 39 with a corner radius of
    // 19.5, which makes the ends half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// The follow-up field: Return asks; Ctrl+Return is left to the card (save).
class FollowUpField : public QLineEdit {
 public:
  explicit FollowUpField(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // QLineEdit would take this as a plain Return and ask the question. Ignoring the event passes
    // it up to the parent widgets instead.
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

AskBody::AskBody(const Context& context, int conversationWidth, QWidget* parent) : CardBody(context, parent) {
  QVBoxLayout* column = this->column();
  auto* header = card::row(8);
  auto* about = new QVBoxLayout;
  about->setSpacing(6);
  const bool sentence = model_.kind() == Kind::Sentence;
  pieces_.title = card::lines(model_.selection().text, Typography::display(sentence ? 17 : 22), Palette::ink(),
                              sentence ? 3 : 2, this);
  about->addWidget(pieces_.title);
  if (model_.translation()) {
    pieces_.translation = card::lines(*model_.translation(), Typography::sans(14), Palette::ink(), 2, this);
    about->addWidget(pieces_.translation);
  }
  pieces_.source = card::oneLine(CardTexts::fromLine(model_.selection().source), Typography::sans(12),
                                 Palette::inkSoft(), this);
  about->addWidget(pieces_.source);
  header->addLayout(about, 1);
  header->addSpacing(8);
  // Tested once, while building: this body does not take the button away after a save.
  if (!model_.saved()) {
    auto* save = new PillButton(QStringLiteral("Save"), PillButton::Kind::Primary, 32, this);
    save->setTrailing(new KeyHint(QStringLiteral("Ctrl+\u23CE"), true));
    // Without a focus policy a click on the button leaves the keyboard in the field.
    save->setFocusPolicy(Qt::NoFocus);
    connect(save, &QAbstractButton::clicked, &model_, &CardModel::save);
    pieces_.save = save;
    header->addWidget(save, 0, Qt::AlignTop);
  }
  header->addWidget(closeButton(), 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(card::divider(this));

  conversation_ = new Conversation(model_, conversationWidth, this);
  pieces_.conversation = conversation_;
  column->addWidget(conversation_);

  auto* input = new QVBoxLayout;
  input->setSpacing(8);
  // The paragraph named here is the one CardModel::ask sends along as the context of the question.
  if (model_.selection().paragraph) {
    input->addWidget(plainLabel(QStringLiteral("Dravin read the paragraph around your selection"), Typography::sans(12),
                                Palette::inkMuted(), this));
  }
  auto* capsule = new Capsule(this);
  auto* fieldRow = new QHBoxLayout(capsule);
  fieldRow->setContentsMargins(18, 4, 4, 4);
  fieldRow->setSpacing(8);
  auto* field = new FollowUpField(capsule);
  field->setPlaceholderText(QStringLiteral("Ask a follow-up"));
  field->setFont(Typography::sans(14));
  field->setFrame(false);
  field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  // The question lives in the model, so a half-typed one is still there when a new body is built.
  field->setText(model_.question());
  // textEdited fires for the learner's edits but not for setText, so a change coming from the
  // model is not sent back to it.
  connect(field, &QLineEdit::textEdited, &model_, &CardModel::setQuestion);
  // Return does not depend on the send button being enabled; ask itself turns away a blank
  // question or a second one while an answer is awaited.
  connect(field, &QLineEdit::returnPressed, this, [this] { model_.ask(); });
  fieldRow->addWidget(field, 1);
  pieces_.field = field;
  pieces_.send = new card::SymbolButton(QStringLiteral("arrow.up"), 13, Qt::white, Palette::ink(), 30,
                                        QStringLiteral("Send"), capsule);
  connect(pieces_.send, &QAbstractButton::clicked, this, [this] { model_.ask(); });
  fieldRow->addWidget(pieces_.send);
  input->addWidget(capsule);
  column->addLayout(input);

  // A rebuild may replace the suggestions widget, so the pointer is fetched again. The send button
  // is refreshed too, as the turns decide whether an answer is awaited.
  connect(conversation_, &Conversation::rebuilt, this, [this] {
    pieces_.suggestions = conversation_->suggestions();
    refreshSend();
    emit contentChanged();
  });
  connect(&model_, &CardModel::turnsChanged, conversation_, &Conversation::rebuild);
  connect(&model_, &CardModel::questionChanged, this, [this] {
    // After a keystroke the two texts are already equal, and calling setText anyway would throw
    // the caret to the end. They differ when the model changes the question itself, as when ask
    // clears it or a failed question comes back.
    if (pieces_.field->text() != model_.question()) pieces_.field->setText(model_.question());
    refreshSend();
  });
  // Comes after the connections, so that the handler above also runs for the first build and sets
  // the send button's state.
  conversation_->rebuild();
}

void AskBody::refreshSend() {
  // A question of spaces and tabs alone counts as empty.
  const bool empty = trimSpacesAndTabs(model_.question()).isEmpty();
  pieces_.send->setEnabled(!empty && !model_.isAnswering());
}

}  // namespace dravin
