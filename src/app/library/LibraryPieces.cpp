/*
 * Builds the parts that library pages are put together from: notes for empty lists, kind chips,
 * headed sections, source cards, the delete question and the scrolling page column. The chip and
 * the card draw themselves, and measure with the same functions they paint with, so a change to a
 * font, a gap or the line limit has to reach both sides. A source card works out its link once for
 * its looks and again at the click. askToDelete() returns at once and answers through its
 * callback, while pageColumn() sets up a scroll area and hands back the layout to fill.
 */
#include "app/library/LibraryPieces.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/widgets/DebugScroll.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"
#include "core/library/LibraryTexts.h"
#include "core/library/SourceLink.h"
#include "core/source/SiteIcon.h"

namespace dravin {

namespace {

// Centred across but held to the top, so the text starts at the upper edge when the label is
// taller than its lines.
QLabel* centredLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

// At most `most` lines of `text` at `width`, the last one cut with "…"
// when more would follow.
QStringList linesOf(const QString& text, const QFont& font, qreal width, int most) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // The width has to be set before the line's length is read: it decides where this line breaks
    // and so where the next one starts.
    line.setLineWidth(width);
    // With `most` at 2, the second line finds one line stored, takes all the text from its own
    // start and elides that; a rest that fits the width comes back uncut.
    if (lines.size() == most - 1) {
      const QString rest = text.mid(line.textStart());
      lines << QFontMetrics(font).elidedText(rest, Qt::ElideRight, int(width));
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // There is at least one line, even for an empty text, so a card without a title keeps the height
  // of one.
  if (lines.isEmpty()) lines << QString();
  return lines;
}

// The badge stands at the left, the title and detail beside it, and the arrow at the right when
// there is a link. titleRect(), heightForWidth() and paintEvent() share these numbers and have to
// agree on them.
constexpr qreal kCardPadding = 14;
constexpr qreal kCardBadge = 28;
constexpr qreal kCardGap = 12;
constexpr qreal kCardArrow = 13;
constexpr qreal kCardRadius = 12;

QFont cardTitleFont() { return Typography::sans(15, QFont::DemiBold); }
QFont cardDetailFont() { return Typography::sans(12); }

// An illustration drawn at the painter's own density.
class PictureBox : public QWidget {
 public:
  PictureBox(QString name, QSize size, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(size);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    Pictures::paint(p, name_, QRectF(rect()));
  }

 private:
  QString name_;
};

}  // namespace

EmptyNote::EmptyNote(const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(6);
  title_ = centredLabel(title, Typography::display(18, QFont::DemiBold), Palette::ink(), this);
  text_ = centredLabel(text, Typography::sans(13), Palette::inkSoft(), this);
  column->addWidget(title_);
  column->addWidget(text_);
}

void EmptyNote::setTexts(const QString& title, const QString& text) {
  title_->setText(title);
  text_->setText(text);
}

EmptyArt::EmptyArt(const QString& art, const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(10);
  // This stretch and the equal one at the end keep the picture and its texts in the middle of the
  // height.
  column->addStretch(1);
  auto* picture = new PictureBox(art, QSize(150, 120), this);
  picture->setObjectName(QStringLiteral("art"));
  column->addWidget(picture, 0, Qt::AlignHCenter);
  title_ = centredLabel(title, Typography::display(20), Palette::ink(), this);
  text_ = centredLabel(text, Typography::sans(13), Palette::inkSoft(), this);
  // The text wraps at this width however wide the page is.
  text_->setFixedWidth(360);
  column->addWidget(title_, 0, Qt::AlignHCenter);
  // Stretches, not an alignment: an aligned label is given the height of
  // its one-line size hint, which cuts the wrapped text short.
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(text_);
  row->addStretch(1);
  column->addLayout(row);
  column->addStretch(1);
}

void EmptyArt::setText(const QString& text) { text_->setText(text); }

KindChip::KindChip(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind), label_(LibraryTexts::kindLabel(kind)) {
  setFixedSize(sizeHint());
  setAccessibleName(label_);
}

QSizeF KindChip::size(Kind kind) {
  // The label's width is rounded up so that toSize() in sizeHint() cannot round it down, and 12
  // leaves 6 on each side: a label 30.4 wide gives 31 + 12 = 43. The font must be the one paint()
  // draws with.
  const QFontMetricsF metrics(Typography::sans(10, QFont::Bold));
  return QSizeF(std::ceil(metrics.horizontalAdvance(LibraryTexts::kindLabel(kind))) + 12, 16);
}

QSize KindChip::sizeHint() const { return size(kind_).toSize(); }

// Draws the chip with its top left corner at `at` and returns its width, from which a caller can
// place what follows. The radius is half the height of 16, so the ends are half circles. The
// caller's pen, brush and font are restored afterwards.
qreal KindChip::paint(QPainter& p, const QPointF& at, Kind kind) {
  const QSizeF chip = size(kind);
  const QRectF box(at, chip);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::purpleTint());
  p.drawRoundedRect(box, chip.height() / 2, chip.height() / 2);
  p.setPen(Palette::purple());
  p.setFont(Typography::sans(10, QFont::Bold));
  p.drawText(box, Qt::AlignCenter, LibraryTexts::kindLabel(kind));
  p.restore();
  return chip.width();
}

void KindChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, QPointF(0, 0), kind_);
}

DetailSection::DetailSection(const QString& title, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(new Eyebrow(title, this));
  // Without content the section is its heading alone. With content it becomes the widget's parent,
  // and so deletes it.
  if (content_ != nullptr) {
    content_->setParent(this);
    column->addWidget(content_);
  }
}

SourceCard::SourceCard(Source source, SiteIcon& sites, OpenAddress open, QWidget* parent)
    : QAbstractButton(parent), source_(std::move(source)), sites_(sites), open_(std::move(open)) {
  // This link decides the card's looks: without one the card is disabled, has no tooltip and no
  // arrow, and its title gets the arrow's room.
  link_ = sourceLink(source_);
  setEnabled(link_.has_value());
  // An address from outside shown as it is, never read as markup.
  setToolTip(link_ ? QStringLiteral("<span>%1</span>").arg(link_->toString().toHtmlEscaped()) : QString());
  setCursor(link_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAccessibleName(source_.longTitle());
  // Fetched once here and kept, since each repaint needs it.
  if (source_.desktopID && !source_.desktopID->isEmpty()) appIcon_ = SourceBadge::applicationIcon(*source_.desktopID);
  // A site's icon may arrive after the card is shown. An arrival repaints the card, and
  // paintEvent() asks `sites` again, so `sites` has to outlive the card.
  connect(&sites_, &SiteIcon::arrivalsChanged, this, qOverload<>(&QWidget::update));
  connect(this, &QAbstractButton::clicked, this, &SourceCard::openLink);
}

QString SourceCard::detailLine() const {
  if (source_.web) return source_.web->toString();
  if (source_.document) return source_.document->isLocalFile() ? source_.document->toLocalFile() : source_.document->toString();
  return source_.app.value_or(QString());
}

void SourceCard::openLink() {
  // The file may have changed since the card was made: it is judged again.
  const std::optional<QUrl> link = sourceLink(source_);
  // The click does nothing when the source no longer gives a link or no opener was passed.
  if (link && open_) open_(*link);
}

// Only the left, top and width count; the height is left at 0. At a width of 360 the text starts
// at 14 + 28 + 12 = 54 and, with a link, leaves 14 + 12 + 13 = 39 at the right, so 267 remain. The
// floor of 40 keeps the width positive on a very narrow card.
QRectF SourceCard::titleRect(qreal width) const {
  const qreal left = kCardPadding + kCardBadge + kCardGap;
  const qreal right = kCardPadding + (link_ ? kCardGap + kCardArrow : 0);
  return QRectF(left, kCardPadding, std::max<qreal>(40, width - left - right), 0);
}

int SourceCard::heightForWidth(int width) const {
  const QRectF text = titleRect(width);
  const int lines = int(linesOf(source_.longTitle(), cardTitleFont(), text.width(), 2).size());
  // One or two title lines, a gap of 3 and the detail line, as paintEvent() steps through them.
  // With lines of 18 and 15, one title line gives 18 + 3 + 15 = 36, more than the badge's 28, and
  // the card is 28 + 36 = 64 high.
  const qreal column = lines * QFontMetricsF(cardTitleFont()).lineSpacing() + 3 +
                       QFontMetricsF(cardDetailFont()).lineSpacing();
  return int(std::ceil(2 * kCardPadding + std::max(kCardBadge, column)));
}

QSize SourceCard::sizeHint() const { return QSize(360, heightForWidth(360)); }
// The minimum can be taller than the preferred size, as a title may fit one line at 360 and need
// two at 160.
QSize SourceCard::minimumSizeHint() const { return QSize(160, heightForWidth(160)); }

void SourceCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::fill());
  p.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);

  const QRectF badge(kCardPadding, kCardPadding, kCardBadge, kCardBadge);
  std::optional<QImage> site;
  // Only a web source is asked for a site icon; for the others `site` stays empty.
  if (source_.web) site = sites_.icon(*source_.web);
  SourceBadge::paint(p, badge, source_, site, appIcon_);

  QRectF text = titleRect(width());
  const QFontMetricsF titleMetrics(cardTitleFont());
  p.setPen(Palette::ink());
  p.setFont(cardTitleFont());
  qreal y = text.top();
  for (const QString& line : linesOf(source_.longTitle(), cardTitleFont(), text.width(), 2)) {
    // Drawing at a point takes the baseline, not the top of the line, hence the ascent.
    p.drawText(QPointF(text.left(), y + titleMetrics.ascent()), line);
    y += titleMetrics.lineSpacing();
  }
  y += 3;
  const QFontMetricsF detailMetrics(cardDetailFont());
  p.setPen(Palette::inkSoft());
  p.setFont(cardDetailFont());
  // Cut in the middle, so that both the start of an address and its end, such as a file name, stay
  // readable.
  p.drawText(QPointF(text.left(), y + detailMetrics.ascent()),
             detailMetrics.elidedText(detailLine(), Qt::ElideMiddle, text.width()));

  if (link_) {
    const QRectF arrow(width() - kCardPadding - kCardArrow, kCardPadding + 2, kCardArrow, kCardArrow);
    Symbols::paint(p, QStringLiteral("arrow.up.right"), arrow, Palette::inkMuted());
  }
}

PagePlaceholder::PagePlaceholder(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(36, 36, 36, 36);
  column->setSpacing(0);
  column->addWidget(new PageHeader(title, line(), nullptr, this));
  // Takes up the height left over, so the header stays at the top.
  column->addStretch(1);
}

QString PagePlaceholder::line() { return QStringLiteral("This page comes with a later version of Dravin."); }

// Opens the question and returns without waiting for the answer. `confirmed` runs only after
// Delete is clicked and is called without a check, so it must not be empty. The box deletes itself
// once answered, so the returned pointer must not be kept beyond that.
QMessageBox* askToDelete(QWidget* parent, const QString& title, const QString& message,
                         std::function<void()> confirmed) {
  auto* question = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
  question->setTextFormat(Qt::PlainText);
  question->setInformativeText(message);
  QPushButton* remove = question->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
  question->addButton(QMessageBox::Cancel);
  // Return then cancels, and deleting takes a deliberate choice.
  question->setDefaultButton(QMessageBox::Cancel);
  remove->setObjectName(QStringLiteral("delete"));
  QObject::connect(question, &QMessageBox::finished, question, [question, remove, confirmed = std::move(confirmed)] {
    const bool yes = question->clickedButton() == remove;
    // Deletion is deferred to the event loop, so the box and this closure still exist while
    // `confirmed` runs.
    question->deleteLater();
    if (yes) confirmed();
  });
  question->setWindowModality(Qt::WindowModal);
  question->open();
  return question;
}

QVBoxLayout* pageColumn(QScrollArea* area, const Defaults& defaults, int spacing) {
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThinScrollBars(area);
  DebugScroll::attach(area, defaults);
  auto* content = new QWidget(area);
  auto* outer = new QHBoxLayout(content);
  outer->setContentsMargins(36, 36, 36, 36);
  auto* block = new QWidget(content);
  // The widest page is 1040 with its two margins of 36, which leaves 968 for the block.
  block->setMaximumWidth(1040 - 72);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  // The block alone has a stretch factor, so it takes the width up to its maximum; beyond that the
  // two side stretches share the rest and centre it. In a viewport of 1200, 1128 lie between the
  // margins and 160 are left, 80 on each side.
  outer->addStretch(0);
  outer->addWidget(block, 1);
  outer->addStretch(0);
  area->setWidget(content);
  // Has to follow setWidget(), which turns the content's background filling on. With it off, the
  // viewport's page colour set below shows through.
  content->setAutoFillBackground(false);
  area->viewport()->setAutoFillBackground(true);
  QPalette ground = area->viewport()->palette();
  ground.setColor(QPalette::Window, Palette::page());
  area->viewport()->setPalette(ground);
  return column;
}

}  // namespace dravin
