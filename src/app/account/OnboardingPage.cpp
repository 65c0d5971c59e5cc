/*
 * Provides the column layout and text styles that the onboarding pages are built from. The
 * constructor nests a width-limited holder in the padded page, and subclasses add their parts to
 * the holder's column, through addTitle() and addText() or directly.
 */
#include "app/account/OnboardingPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {

OnboardingPage::OnboardingPage(QWidget* parent) : QWidget(parent) {
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  outer->setSpacing(0);
  auto* holder = new QWidget(this);
  holder->setMaximumWidth(kMaxWidth);
  column_ = new QVBoxLayout(holder);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(kSpacing);
  // Stretches, not an alignment: an aligned widget gets its size hint's
  // height, which cuts wrapped text short.
  outer->addWidget(holder, 1);
  outer->addStretch(0);
}

// Creates the label without placing it: the caller adds it to a layout, and the parent owns it.
// Being static, it also serves widgets that are not onboarding pages.
QLabel* OnboardingPage::paragraph(const QString& text, qreal size, const QColor& colour, QWidget* parent,
                                  QFont::Weight weight) {
  auto* label = new QLabel(text, parent);
  // Characters such as < and & are shown as written; by default QLabel guesses whether a text is
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(Typography::sans(size, weight));
  setTextColour(label, colour);
  return label;
}

QLabel* OnboardingPage::addTitle(const QString& text) {
  // The column's parent widget is the holder, so the title is a child of the widget that lays it
  // out.
  auto* title = new QLabel(text, column_->parentWidget());
  title->setObjectName(QStringLiteral("title"));
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  title->setFont(Typography::display(36));
  title->setAccessibleName(text);
  setTextColour(title, Palette::ink());
  column_->addWidget(title);
  return title;
}

QLabel* OnboardingPage::addText(const QString& text, qreal size, const QColor& colour) {
  QLabel* label = paragraph(text, size, colour, column_->parentWidget());
  column_->addWidget(label);
  return label;
}

void OnboardingPage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Palette::page()); }

void FilledBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Smooths the rounded corners, which would otherwise have jagged edges.
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  painter.fillPath(path, Palette::fill());
}

}  // namespace dravin
