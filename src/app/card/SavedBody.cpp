/*
 * Shows the item saved from the card, under a confirmation line and above a button that leads on
 * to it. The constructor reads the model once; the entry then gets the store, which lets a word
 * follow later changes, and the button calls back into the card's context.
 */
#include "app/card/SavedBody.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/card/CardPieces.h"
#include "app/card/WordEntry.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

SavedBody::SavedBody(const Context& context, QWidget* parent) : CardBody(context, parent) {
  // Must come before `*model_.saved()` below, which needs a value; without one the body adds
  // nothing of its own to the column.
  if (!model_.saved()) return;
  QVBoxLayout* column = this->column();
  auto* header = card::row(8);
  header->addWidget(new card::SymbolMark(QStringLiteral("checkmark.circle.fill"), 18, Palette::done(), this), 0,
                    Qt::AlignVCenter);
  header->addWidget(card::fixedLine(QStringLiteral("Saved to your Library"), Typography::sans(14, QFont::DemiBold),
                                    Palette::green(), this),
                    0, Qt::AlignVCenter);
  header->addStretch(1);
  header->addWidget(closeButton(), 0, Qt::AlignVCenter);
  column->addLayout(header);
  pieces_.savedItem = new SavedEntry(*model_.saved(), true, context_.services.store, this);
  column->addWidget(pieces_.savedItem);
  auto* buttons = card::row(8);
  buttons->addStretch(1);
  auto* open = new PillButton(QStringLiteral("Open in Dravin"), PillButton::Kind::Secondary, 34, this);
  open->setFocusPolicy(Qt::NoFocus);
  connect(open, &QAbstractButton::clicked, this, [this] { context_.openSaved(); });
  pieces_.library = open;
  buttons->addWidget(open);
  column->addLayout(buttons);
}

}  // namespace dravin
