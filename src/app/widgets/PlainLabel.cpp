/*
 * Makes wrapping labels for text from outside and stacks one or two of them into a sentence with
 * its translation.
 */
#include "app/widgets/PlainLabel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  // QLabel's default format guesses whether a text is markup; fixing it first means the text is
  // never taken as such.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  setTextColour(label, colour);
  return label;
}

SentenceEntry::Sizes SentenceEntry::sizes(bool compact) { return compact ? Sizes{18, 15} : Sizes{24, 18}; }

SentenceEntry::SentenceEntry(const QString& text, const std::optional<QString>& translation, bool compact,
                             QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  const Sizes size = sizes(compact);
  text_ = plainLabel(text, Typography::display(size.text), Palette::ink(), this);
  column->addWidget(text_);
  // Without a translation translation_ stays null, so callers of translation() must check it. An
  // empty string still adds a label.
  if (translation) {
    translation_ = plainLabel(*translation, Typography::sans(size.translation), Palette::ink(), this);
    column->addWidget(translation_);
  }
}

}  // namespace dravin
