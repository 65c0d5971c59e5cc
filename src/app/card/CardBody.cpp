/*
 * Supplies the parts that the card's bodies are put together from. Each builder reads the model at
 * the moment it is called, makes its widgets, notes the important ones in pieces_ and, apart from
 * addActions, leaves placing them to the caller. Clicks go either to the model, which saves or
 * starts asking, or to the callbacks in the context, which close the card or open the library. Of
 * these parts only the listen button adjusts itself later.
 */
#include "app/card/CardBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/card/CardPieces.h"
#include "app/card/WordEntry.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Offline.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/speech/Speaker.h"

namespace dravin {

// The context is held by reference, not copied, and click handlers read it long after
// construction, so the caller's Context must live as long as the body.
CardBody::CardBody(const Context& context, QWidget* parent)
    : QWidget(parent), context_(context), model_(context.model), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(kRowSpacing);
}

QAbstractButton* CardBody::listenButton() {
  auto* button = new card::SymbolButton(QStringLiteral("speaker.wave.2"), 13, Palette::ink(), Palette::fill(), 32,
                                        QStringLiteral("Listen"), this);
  // No voice for the text's language: no button. The engine may still be
  // loading when the card opens; the button follows once its voices are known.
  button->setVisible(context_.services.speaker.canSay(model_.selection().text));
  // Voices can also go away, so the handler works in both directions.
  context_.services.speaker.onVoicesChanged(button, [this, button] {
    const bool can = context_.services.speaker.canSay(model_.selection().text);
    // Nothing to do when the button is already right. Hidden with a voice found gives true and
    // true, so it goes on and shows the button; hidden without a voice gives true and false, so it
    // returns. isHidden is used because isVisible would also be false while the card itself is not
    // yet on screen.
    if (button->isHidden() != can) return;
    button->setVisible(can);
    emit contentChanged();  // the header row gained or lost the button
  });
  connect(button, &QAbstractButton::clicked, this, [this] { context_.services.speaker.say(model_.selection().text); });
  pieces_.listen = button;
  return button;
}

QAbstractButton* CardBody::closeButton() {
  auto* button = new card::SymbolButton(QStringLiteral("xmark"), 12, Palette::inkMuted(), Qt::transparent, 32,
                                        QStringLiteral("Close"), this);
  connect(button, &QAbstractButton::clicked, this, [this] { context_.close(); });
  return button;
}

// The click only switches the model to the asking mode; the conversation is another body.
PillButton* CardBody::askButton() {
  auto* button = new PillButton(QStringLiteral("Ask Dravin"), PillButton::Kind::Secondary, 40, this);
  button->setSymbol(QStringLiteral("sparkles"));
  button->setTrailing(new KeyHint(QStringLiteral("Tab"), false));
  // The buttons here refuse focus so that clicking one does not take the keyboard from the widget
  // that handles the card's keys.
  button->setFocusPolicy(Qt::NoFocus);
  needsNetwork(button, context_.services.connectivity);
  connect(button, &QAbstractButton::clicked, &model_, &CardModel::startAsking);
  pieces_.ask = button;
  return button;
}

// One call fills either pieces_.library or pieces_.save, and the other stays as it was, so whoever
// reads them must expect null.
QWidget* CardBody::saveButton(const QString& title) {
  if (model_.alreadySaved()) {
    auto* button = new PillButton(QStringLiteral("In your Library"), PillButton::Kind::Outline, 40, this);
    button->setSymbol(QStringLiteral("checkmark"));
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [this] { context_.openSaved(); });
    pieces_.library = button;
    return button;
  }
  auto* button = new PillButton(title, PillButton::Kind::Primary, 40, this);
  button->setTrailing(new KeyHint(QStringLiteral("\u23CE"), true));
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QAbstractButton::clicked, &model_, &CardModel::save);
  pieces_.save = button;
  return button;
}

// Returns null when there is nothing to say, and the caller must test for it. The text is set when
// CardModel::save is refused and goes again with a later save that succeeds.
QWidget* CardBody::refusalLine() {
  if (!model_.refusal()) return nullptr;
  pieces_.refusal = plainLabel(*model_.refusal(), Typography::sans(12), Palette::red(), this);
  return pieces_.refusal;
}

// The language note stands apart from the translation and can appear above any of the three
// outcomes below it.
QWidget* CardBody::translationBlock(qreal size) {
  auto* block = new QWidget(this);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (model_.languageNote()) {
    auto* noteRow = card::row(6);
    noteRow->addWidget(new card::SymbolMark(QStringLiteral("info.circle"), 12, Palette::inkMuted(), block), 0,
                       Qt::AlignTop);
    noteRow->addWidget(plainLabel(*model_.languageNote(), Typography::sans(12), Palette::inkMuted(), block), 1);
    column->addLayout(noteRow);
    column->addSpacing(4);
  }
  // A translation wins over a note if the model has both. With neither, the spinner shows, even if
  // no translation has been started yet. Only the first case sets pieces_.translation.
  if (model_.translation()) {
    QLabel* translation = plainLabel(*model_.translation(), Typography::sans(size, QFont::Medium), Palette::ink(), block);
    translation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(translation);
    column->addWidget(plainLabel(QStringLiteral("On-device translation"), Typography::sans(12), Palette::inkMuted(), block));
    pieces_.translation = translation;
  } else if (model_.translationNote()) {
    column->addWidget(plainLabel(*model_.translationNote(), Typography::sans(14), Palette::inkSoft(), block));
  } else {
    column->addWidget(card::spinnerRow(QStringLiteral("Translating"), block));
  }
  return block;
}

QWidget* CardBody::sourceRow() {
  auto* holder = new QWidget(this);
  auto* layout = card::row(8);
  holder->setLayout(layout);
  layout->addWidget(new SourceBadge(model_.selection().source, 18, context_.services.sites, holder), 0,
                    Qt::AlignVCenter);
  pieces_.source = card::oneLine(CardTexts::sourceLine(model_.selection().source), Typography::sans(13),
                                 Palette::inkSoft(), holder);
  // The stretch of 1 gives the source line the spare width, while the count after it keeps its
  // own.
  layout->addWidget(pieces_.source, 1, Qt::AlignVCenter);
  // No value means there is no count worth a line, and then the dot before it is left out too.
  if (const std::optional<QString> count = CardTexts::lookupCountLine(model_.lookupCount())) {
    layout->addWidget(card::fixedLine(QStringLiteral("\u00B7"), Typography::sans(13), Palette::unread(), holder), 0,
                      Qt::AlignVCenter);
    pieces_.count = card::fixedLine(*count, Typography::sans(13), Palette::inkSoft(), holder);
    layout->addWidget(pieces_.count, 0, Qt::AlignVCenter);
  } else {
    layout->addStretch(0);
  }
  return holder;
}

// Appends to the end of the column, so a body must add its own rows first.
void CardBody::addActions(const QString& saveTitle) {
  column_->addWidget(card::divider(this));
  if (QWidget* refusal = refusalLine()) column_->addWidget(refusal);
  auto* buttons = card::row(8);
  buttons->addWidget(askButton());
  // The stretch pushes "Ask Dravin" to the left edge and the save button to the right.
  buttons->addStretch(1);
  buttons->addWidget(saveButton(saveTitle));
  column_->addLayout(buttons);
}

}  // namespace dravin
