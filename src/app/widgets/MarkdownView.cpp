/*
 * Turns Markdown into a selectable text view with a link row under it. The constructor parses the
 * text, Builder writes the blocks into a document no view has yet, and MarkdownText then adopts
 * that document and makes itself as tall as its text. A clicked anchor goes to showLink, which
 * keeps the URL and shows its address; the button takes that URL, hides the row and opens it. The
 * order build, wrapAt, take matters, because layout work starts once the view has the document.
 */
#include "app/widgets/MarkdownView.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>
#include <QVBoxLayout>
#include <QtMath>

#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"
#include "core/text/Markdown.h"

namespace dravin {

namespace {

// A document that resolves no resource, whatever its scheme (file, data,
// qrc, http): the text never reaches anything beyond itself.
class OutsideDocument : public QTextDocument {
 public:
  // A document can look a resource up through its provider and through loadResource; both answer
  // with an invalid value.
  explicit OutsideDocument(QObject* parent) : QTextDocument(parent) {
    setResourceProvider([](const QUrl&) { return QVariant(); });
  }

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Draws an image object as nothing, so that not even Qt's own fallback
// (which reads an image's name as a file) is ever reached.
class NoImage : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)

 public:
  using QObject::QObject;
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {0, 0}; }
  void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// pixelSize is -1 for a font set in points, so the change is applied in whichever unit the font
// uses: 13 px and 5 give 18 px. The floor of 1 is there because Qt rejects sizes of zero or less.
QFont sized(QFont font, qreal by) {
  if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, font.pixelSize() + qRound(by)));
  else
    font.setPointSizeF(std::max<qreal>(1, font.pointSizeF() + by));
  return font;
}

QFont codeFont(const QFont& base) {
  QFont font = sized(base, -1);
  font.setFamilies({QStringLiteral("monospace")});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

// Lays a parsed document into `document` with `look`.
class Builder {
 public:
  Builder(QTextDocument& document, const MarkdownView::Look& look) : cursor_(&document), look_(look) {
    plain_.setFont(look_.font);
    plain_.setForeground(look_.ink);
  }

  void build(const markdown::Document& parsed) {
    // One edit block around all insertions makes the document report a single change instead of
    // one for each run.
    cursor_.beginEditBlock();
    const auto& blocks = parsed.blocks;
    for (std::size_t i = 0; i < blocks.size();) {
      if (blocks[i].kind == markdown::Block::Kind::TableRow) {
        // The parser gives each table row as its own block, so a run of neighbouring rows becomes
        // one table. With rows at 1 and 2 of four blocks, end stops at 3, table gets the range 1
        // to 3 (exclusive) and the loop goes on at 3.
        std::size_t end = i;
        while (end < blocks.size() && blocks[end].kind == markdown::Block::Kind::TableRow) ++end;
        table(blocks, i, end);
        i = end;
      } else {
        block(blocks[i]);
        ++i;
      }
    }
    if (parsed.cut) {
      // Nothing was laid yet, so an empty block is formatted to carry the ellipsis.
      if (first_) startBlock(markdown::Block{});
      cursor_.movePosition(QTextCursor::End);
      cursor_.insertText(QStringLiteral(" \u2026"), plain());
    }
    cursor_.endEditBlock();
  }

 private:
  const QTextCharFormat& plain() const { return plain_; }

  QTextBlockFormat blockFormat(const markdown::Block& block) const {
    QTextBlockFormat format;
    format.setLineHeight(look_.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(6);
    // List depth 2 inside one quote gives 18 * 3 = 54 px. With a marker the first line starts 14
    // px further left, at 40, so the marker hangs in front of the wrapped lines.
    const int indent = 18 * (block.listDepth + block.quoteDepth);
    format.setLeftMargin(indent);
    if (!block.marker.isEmpty()) format.setTextIndent(-14);
    if (block.kind == markdown::Block::Kind::Code) format.setBackground(Palette::fill());
    if (block.kind == markdown::Block::Kind::Rule)
      format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, 1);
    return format;
  }

  void startBlock(const markdown::Block& block) {
    // A new QTextDocument already holds one empty block. The first block takes it over; inserting
    // one instead would leave a blank line at the top.
    if (first_) {
      cursor_.setBlockFormat(blockFormat(block));
      cursor_.setBlockCharFormat(plain());
      first_ = false;
    } else {
      cursor_.insertBlock(blockFormat(block), plain());
    }
  }

  QTextCharFormat spanFormat(const markdown::Span& span, const markdown::Block& block) const {
    QTextCharFormat format = plain();
    const bool heading = block.kind == markdown::Block::Kind::Heading;
    if (heading || span.code) {
      QFont font = look_.font;
      // The heading size comes first and the code font is derived from it: with a 14 px base, a
      // level 1 heading is 19 px and code inside it 18 px.
      if (heading) font = sized(font, block.level == 1 ? 5 : block.level == 2 ? 3 : 1);
      if (span.code) font = codeFont(font);
      // setFont sets every font property, so weight, italics, strike-out and underline have to
      // follow it or they would be overwritten.
      format.setFont(font);
    }
    if (span.strong || heading || block.header) format.setFontWeight(QFont::DemiBold);
    if (span.emphasis) format.setFontItalic(true);
    if (span.strike) format.setFontStrikeOut(true);
    if (block.quoteDepth > 0) format.setForeground(Palette::inkSoft());
    if (span.code && block.kind != markdown::Block::Kind::Code) format.setBackground(Palette::fill());
    if (!span.link.isEmpty()) {
      format.setAnchor(true);
      format.setAnchorHref(span.link.toString(QUrl::FullyEncoded));
      // Set after the quote colour, so a link inside a quote still looks like a link.
      format.setForeground(look_.link);
      format.setFontUnderline(true);
      format.setToolTip(markdown::withoutDirectionOverrides(span.link.toDisplayString()));
    }
    return format;
  }

  void spans(const std::vector<markdown::Span>& spans, const markdown::Block& block) {
    for (const markdown::Span& span : spans) {
      QString text = span.text;
      // insertText starts a new block at a newline; a line separator breaks the line and stays in
      // the same block with its margins.
      text.replace(u'\n', QChar::LineSeparator);
      cursor_.insertText(text, spanFormat(span, block));
    }
  }

  void block(const markdown::Block& block) {
    startBlock(block);
    // The marker takes the plain format, so a bold or linked first span does not spread to it.
    if (!block.marker.isEmpty()) cursor_.insertText(block.marker + u' ', plain());
    spans(block.spans, block);
  }

  void table(const std::vector<markdown::Block>& blocks, std::size_t from, std::size_t to) {
    int columns = 1;
    // The longest row sets the column count: rows of 2, 3 and 1 cells give three columns, and the
    // missing cells stay empty. The start value of 1 covers rows without cells, as a table needs
    // at least one column.
    for (std::size_t i = from; i < to; ++i) columns = std::max(columns, int(blocks[i].cells.size()));
    startBlock(blocks[from]);
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Palette::hairline());
    format.setBorder(1);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setLeftMargin(18 * blocks[from].quoteDepth);
    QTextTable* table = cursor_.insertTable(int(to - from), columns, format);
    for (std::size_t row = from; row < to; ++row)
      for (std::size_t column = 0; column < blocks[row].cells.size(); ++column) {
        QTextCursor cell = table->cellAt(int(row - from), int(column)).firstCursorPosition();
        for (const markdown::Span& span : blocks[row].cells[column]) {
          QString text = span.text;
          text.replace(u'\n', QChar::LineSeparator);
          cell.insertText(text, spanFormat(span, blocks[row]));
        }
      }
    // insertTable leaves the cursor in the first cell. Without this move the blocks that follow
    // would be written inside the table.
    cursor_.movePosition(QTextCursor::End);
  }

  QTextCursor cursor_;
  // Held by reference, so the look has to outlive the builder; the view uses a temporary builder
  // within one statement.
  const MarkdownView::Look& look_;
  QTextCharFormat plain_;
  bool first_ = true;
};

// The text itself: read-only, selectable, with no frame and no scroll bars,
// as tall as its text at its width.
class MarkdownText : public QTextBrowser {
 public:
  explicit MarkdownText(QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both link settings off, a click only emits anchorClicked and the browser navigates
    // nowhere by itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

  // Takes `document`, built before any layout saw it (built under a layout,
  // each run would lay its whole paragraph out again).
  void take(QTextDocument* document) {
    document->setParent(this);
    setDocument(document);
    // The handler is a child of the document, so it lives as long as the document whose layout
    // calls it.
    document->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoImage(document));
  }

  // Wraps at `width` whatever the view's width (0: the view's width).
  void wrapAt(int width) {
    if (width <= 0) return;
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(width);
  }

  bool hasHeightForWidth() const override { return true; }
  // Laid out once per width: the text is bounded, and a new width is the
  // only thing that lays it out again.
  int heightForWidth(int width) const override {
    QTextDocument* doc = document();
    // With a fixed wrap width the document keeps that width and the argument has no effect on the
    // result. Otherwise the document is set to the asked width, and comparing first spares a new
    // layout when the width is unchanged.
    if (lineWrapMode() != QTextEdit::FixedPixelWidth && doc->textWidth() != width) doc->setTextWidth(width);
    return qCeil(doc->size().height());
  }
  QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }
  QSize minimumSizeHint() const override { return QSize(50, 10); }

  QVariant loadResource(int, const QUrl&) override { return {}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTextBrowser::resizeEvent(event);
    const int wanted = heightForWidth(width());
    // setFixedHeight causes another resize event. The height depends on the width alone, so the
    // second pass finds the wanted height already set and the recursion ends.
    if (height() != wanted) setFixedHeight(wanted);
  }
};

}  // namespace

MarkdownView::MarkdownView(const QString& markdown, const Look& look, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  text_ = new MarkdownText(this);
  text_->setFont(look.font);
  QPalette pal = text_->palette();
  pal.setColor(QPalette::Text, look.ink);
  pal.setColor(QPalette::Link, look.link);
  text_->setPalette(pal);
  auto* document = new OutsideDocument(this);
  document->setUndoRedoEnabled(false);
  document->setDocumentMargin(0);
  document->setDefaultFont(look.font);
  Builder(*document, look).build(markdown::parse(markdown));
  static_cast<MarkdownText*>(text_)->wrapAt(look.width);
  static_cast<MarkdownText*>(text_)->take(document);
  column->addWidget(text_);

  linkRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(linkRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  address_ = new QLabel(linkRow_);
  address_->setTextFormat(Qt::PlainText);
  address_->setFont(Typography::sans(12));
  QPalette addressPalette = address_->palette();
  addressPalette.setColor(QPalette::WindowText, Palette::inkSoft());
  address_->setPalette(addressPalette);
  // The address's own width is ignored, so a long link cannot widen the row and with it the whole
  // view.
  address_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(address_, 1);
  auto* open = new PillButton(QStringLiteral("Open"), PillButton::Kind::Outline, 26, linkRow_);
  open->setFocusPolicy(Qt::NoFocus);
  open_ = open;
  row->addWidget(open_);
  linkRow_->hide();
  column->addWidget(linkRow_);

  connect(text_, &QTextBrowser::anchorClicked, this, &MarkdownView::showLink);
  connect(open_, &QAbstractButton::clicked, this, [this] {
    // Copied first because shown_ is cleared before the URL is used. The row is hidden and
    // linkRowChanged sent whether or not the link then opens; linkOpened follows only for a web
    // link and does not depend on the result of openUrl.
    const QUrl url = shown_;
    linkRow_->hide();
    shown_.clear();
    emit linkRowChanged();
    if (!markdown::isWebLink(url)) return;
    QDesktopServices::openUrl(url);
    emit linkOpened(url);
  });
}

void MarkdownView::showLink(const QUrl& url) {
  // Any other kind of link leaves the row as it was, including an address shown earlier.
  if (!markdown::isWebLink(url)) return;
  shown_ = url;
  const QString address = markdown::withoutDirectionOverrides(url.toDisplayString());
  address_->setToolTip(address);
  // The 8 is the row's spacing: in a view 300 px wide with a 70 px button, 222 px remain for the
  // address. The floor of 60 keeps a very narrow or not yet laid out view from cutting it to
  // nothing. The text is cut for the width at this moment and not again on a later resize; the
  // tool tip holds it in full.
  const int room = std::max(60, width() - open_->sizeHint().width() - 8);
  address_->setText(address_->fontMetrics().elidedText(address, Qt::ElideMiddle, room));
  linkRow_->show();
  emit linkRowChanged();
}

}  // namespace dravin

#include "MarkdownView.moc"
