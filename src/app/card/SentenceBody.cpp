/*
 * Builds the sentence view once, in the constructor: a header row, then the translation and the
 * actions. The base class supplies the buttons and the translation block, so only the tag and the
 * source line are made here.
 */
#include "app/card/SentenceBody.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/card/CardPieces.h"
#include "app/card/WordEntry.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"

namespace dravin {

SentenceBody::SentenceBody(const Context& context, QWidget* parent) : CardBody(context, parent) {
  QVBoxLayout* column = this->column();
  auto* header = card::row(8);
  // The negative radius asks for a capsule: at the fixed height of 24 it is drawn with a radius of
  // 12.
  auto* tag = new RoundedGround(Palette::purpleTint(), -1, this);
  auto* tagLayout = new QHBoxLayout(tag);
  tagLayout->setContentsMargins(10, 0, 10, 0);
  tagLayout->addWidget(
      card::fixedLine(QStringLiteral("Sentence"), Typography::sans(12, QFont::Bold), Palette::purple(), tag));
  tag->setFixedHeight(24);
  header->addWidget(tag, 0, Qt::AlignVCenter);
  pieces_.source = card::oneLine(CardTexts::fromLine(model_.selection().source), Typography::sans(13),
                                 Palette::inkSoft(), this);
  header->addWidget(pieces_.source, 1, Qt::AlignVCenter);
  header->addWidget(listenButton(), 0, Qt::AlignVCenter);
  header->addWidget(closeButton(), 0, Qt::AlignVCenter);
  column->addLayout(header);
  column->addWidget(translationBlock(16));
  addActions(QStringLiteral("Save sentence"));
}

}  // namespace dravin
