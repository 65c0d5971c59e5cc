/*
 * Builds the view of a looked-up word or phrase once, in the constructor, from top to bottom of
 * the base class's column. The base supplies the listen and close buttons, the translation, the
 * source row and the actions; this class adds the title and the nudge. The nudge's buttons act
 * through the model and the card's context.
 */
#include "app/card/LookupBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/card/CardPieces.h"
#include "app/card/WordEntry.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

LookupBody::LookupBody(const Context& context, QWidget* parent) : CardBody(context, parent) {
  // `this->` is needed: the new local `column` already hides the method of that name here.
  QVBoxLayout* column = this->column();
  auto* header = card::row(8);
  pieces_.title = card::lines(model_.selection().text, Typography::display(model_.kind() == Kind::Word ? 30 : 24),
                              Palette::ink(), 3, this);
  // The title takes the row's spare width, which keeps the buttons at the right edge.
  header->addWidget(pieces_.title, 1, Qt::AlignTop);
  header->addSpacing(8);
  header->addWidget(listenButton(), 0, Qt::AlignTop);
  header->addWidget(closeButton(), 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(translationBlock(20));
  column->addWidget(sourceRow());
  addActions(QStringLiteral("Save"));
  if (QWidget* nudge = pageNudge()) column->addWidget(nudge);
}

QWidget* LookupBody::pageNudge() {
  const std::optional<CardModel::PageNudge> nudge = model_.pageNudge();
  // An inline card or a model without a nudge gives null; the constructor then adds nothing.
  if (context_.inlineCard || !nudge) return nullptr;
  auto* ground = new RoundedGround(Palette::forest(), 12, this);
  auto* column = new QVBoxLayout(ground);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  column->addWidget(plainLabel(QStringLiteral("You've stopped %1 times on this page.").arg(nudge->stops),
                               Typography::display(17), Qt::white, ground));
  column->addWidget(plainLabel(QStringLiteral("Dravin can rewrite it at your level, in short sections."),
                               Typography::sans(13), Palette::greenTint(), ground));
  auto* buttons = card::row(8);
  auto* read = new PillButton(QStringLiteral("Read it in Dravin"), PillButton::Kind::Outline, 32, ground);
  read->setFocusPolicy(Qt::NoFocus);
  // The handler keeps its own copy of the address, since `nudge` ends with this function, before
  // any click.
  const QUrl page = nudge->url;
  connect(read, &QAbstractButton::clicked, this, [this, page] {
    // Reading the page may close the card; the body goes with it.
    QPointer<LookupBody> self(this);
    model_.readPage(page);
    if (self) context_.close();
  });
  auto* dismiss = new card::TextButton(QStringLiteral("Not now"), Typography::sans(13, QFont::DemiBold),
                                       Palette::greenTint(), ground);
  connect(dismiss, &QAbstractButton::clicked, this, [this] { model_.setPageNudgeDismissed(true); });
  buttons->addWidget(read);
  buttons->addWidget(dismiss);
  buttons->addStretch(1);
  column->addLayout(buttons);
  pieces_.nudge = ground;
  return ground;
}

}  // namespace dravin
