/*
 * Lays out a page's heading as a row: a stretching column with the title and perhaps a subtitle,
 * then the trailing widget at its own width. Whether there is a subtitle is settled in the
 * constructor, and setSubtitle does nothing without one.
 */
#include "app/widgets/PageHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/widgets/Eyebrow.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {

PageHeader::PageHeader(const QString& title, std::optional<QString> subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(16);

  auto* column = new QVBoxLayout;
  column->setSpacing(6);
  title_ = new LineLabel(title, this);
  title_->setFont(Typography::display(30));
  // An ignored width hint keeps a long title from widening the page.
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  column->addWidget(title_);
  // An empty string still makes a label that can be filled later; only nullopt leaves it out.
  if (subtitle) {
    subtitle_ = new QLabel(this);
    // Titles and subtitles name places and records: never markup.
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setText(*subtitle);
    // Set before the height limit below, which is measured from this font.
    subtitle_->setFont(Typography::sans(14));
    subtitle_->setWordWrap(true);
    setTextColour(subtitle_, Palette::inkSoft());
    // Two lines at most; the rest is cut.
    subtitle_->setMaximumHeight(2 * QFontMetrics(subtitle_->font()).lineSpacing());
    subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(subtitle_);
  }
  row->addLayout(column, 1);
  if (trailing_ != nullptr) row->addWidget(trailing_, 0, Qt::AlignVCenter);
}

void PageHeader::setTitle(const QString& title) { title_->setFullText(title); }

void PageHeader::setSubtitle(const QString& subtitle) {
  if (subtitle_ != nullptr) subtitle_->setText(subtitle);
}

}  // namespace dravin
