/*
 * Lays one section out as styled text and turns what the learner does with it into two callbacks,
 * onPick and onScroll. A selection change restarts a timer whose end reads the selection, while
 * scroll bar changes are reported at once. The column is made by margins on the document's root
 * frame, which are set again after each render and resize. Text-size keys are deliberately refused
 * so that they travel up to the parent widget.
 */
#include "app/reader/ReaderText.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

#include "app/widgets/Palette.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"
#include "core/reading/ReaderLayout.h"
#include "core/reading/ReaderSelection.h"

namespace dravin {

namespace {

const QColor kSelection = QColor::fromRgbF(0.66f, 0.80f, 0.96f);

int rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

ReaderText::ReaderText(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setReadOnly(true);
  // This has to follow setReadOnly(), which sets interaction flags of its own and would drop
  // selection by keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // All the space around the text comes from placeColumn(), so the document adds none.
  document()->setDocumentMargin(0);
  document()->setUndoRedoEnabled(false);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, Palette::page());
  colours.setColor(QPalette::Text, Palette::body());
  colours.setColor(QPalette::Highlight, kSelection);
  colours.setColor(QPalette::HighlightedText, Palette::body());
  // The selection looks the same once focus has moved elsewhere, for instance to the side panel.
  colours.setColor(QPalette::Inactive, QPalette::Highlight, kSelection);
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Palette::body());
  setPalette(colours);
  viewport()->setAutoFillBackground(true);
  useThinScrollBars(this);

  // Only the last change of a burst is read, once the selection rested.
  pending_.setSingleShot(true);
  pending_.setInterval(kPickPause);
  connect(&pending_, &QTimer::timeout, this, &ReaderText::report);
  connect(this, &QTextEdit::selectionChanged, this, [this] { pending_.start(); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ReaderText::scrolled);
  // A resize can change the range while the value stays put, and the fraction changes with it.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ReaderText::scrolled);
  placeColumn();
}

// Replaces the whole document, with spacing scaled from the body size. At size 16 the heading is
// 21, the line distance 6, and the bottom margins 14 for a paragraph and 13 for the heading.
void ReaderText::render(QTextDocument& document, const Section& section, double size) {
  document.clear();
  const QFont body = Typography::serif(size);
  const QFont heading = Typography::sans(rounded(size * 1.3), QFont::Bold);
  QTextCharFormat text;
  text.setForeground(Palette::body());
  QTextCharFormat bodyText = text;
  bodyText.setFont(body);
  QTextCharFormat headingText = text;
  headingText.setFont(heading);
  QTextBlockFormat bodyBlock;
  bodyBlock.setLineHeight(rounded(size * 0.38), QTextBlockFormat::LineDistanceHeight);
  bodyBlock.setBottomMargin(rounded(size * 0.9));
  QTextBlockFormat headingBlock;
  headingBlock.setBottomMargin(rounded(size * 0.8));

  QTextCursor cursor(&document);
  bool first = true;
  const auto append = [&](const QString& line, const QTextBlockFormat& block, const QTextCharFormat& chars) {
    // A cleared document still holds one empty block. The first line reuses it, since inserting a
    // block there would leave a blank line on top.
    if (first) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(chars);
      first = false;
    } else {
      cursor.insertBlock(block, chars);
    }
    cursor.insertText(line, chars);
  };
  if (section.heading && !section.heading->isEmpty()) append(*section.heading, headingBlock, headingText);
  for (const Paragraph& paragraph : section.paragraphs) append(paragraph.text, bodyBlock, bodyText);
}

void ReaderText::showSection(const Section& section, int index, double size) {
  const bool sameSection = shownIndex_ && *shownIndex_ == index;
  // A section is known by its index alone, so different content under the same index and size is
  // not drawn.
  if (sameSection && shownSize_ && *shownSize_ == size) return;
  // Read before the text is replaced, because the new layout changes the range this share is taken
  // from.
  const double keep = sameSection ? fraction() : 0;
  shownIndex_ = index;
  shownSize_ = size;
  // Drops a pick still waiting on the old text.
  pending_.stop();
  {
    // Laying the text out anew is not a scroll of the learner's.
    const QSignalBlocker quiet(verticalScrollBar());
    render(*document(), section, size);
    placeColumn();
    // The whole text is laid out now, so the scroll range is the new one.
    document()->documentLayout()->documentSize();
  }
  ++renders_;
  if (sameSection) {
    // The share is applied to the new range: half way down with a new maximum of 1200 gives 600.
    verticalScrollBar()->setValue(rounded(keep * std::max(0, verticalScrollBar()->maximum())));
  } else {
    QTextCursor top(document());
    setTextCursor(top);
    verticalScrollBar()->setValue(0);
  }
  // The layout's own signals were blocked, and setting an unchanged value emits none, so the new
  // position is reported explicitly.
  scrolled();
}

// Text that fits has range 0 and offset 0, which gives 0 without a division by zero.
double ReaderText::fraction() const {
  const QScrollBar* bar = verticalScrollBar();
  const double offset = bar->value();
  const double range = bar->maximum();
  return std::clamp(range >= 1 ? offset / range : offset, 0.0, 1.0);
}

int ReaderText::sideInset() const { return ReaderLayout::sideInset(viewport()->width()); }

void ReaderText::placeColumn() {
  QTextFrameFormat frame = document()->rootFrame()->frameFormat();
  const int side = sideInset();
  // Setting the frame format lays the text out again, so equal margins are left alone. Left and
  // top stand for all four, as they are set together here.
  if (frame.leftMargin() == side && frame.topMargin() == ReaderLayout::kVerticalInset) return;
  frame.setLeftMargin(side);
  frame.setRightMargin(side);
  frame.setTopMargin(ReaderLayout::kVerticalInset);
  frame.setBottomMargin(ReaderLayout::kVerticalInset);
  document()->rootFrame()->setFrameFormat(frame);
}

void ReaderText::resizeEvent(QResizeEvent* event) {
  QTextBrowser::resizeEvent(event);
  // The inset follows the viewport's width, so a change of height alone returns early.
  placeColumn();
}

namespace {

// The reader's own text-size keys, which the text view would take for its zoom.
bool isSizeKey(const QKeyEvent& key) {
  // The platform's own zoom keys come first; the others need Ctrl, so a bare "=" is not a size key
  // while Ctrl+= is.
  if (key.matches(QKeySequence::ZoomIn) || key.matches(QKeySequence::ZoomOut)) return true;
  if (!(key.modifiers() & Qt::ControlModifier)) return false;
  return key.key() == Qt::Key_Plus || key.key() == Qt::Key_Minus || key.key() == Qt::Key_Equal;
}

}  // namespace

bool ReaderText::event(QEvent* event) {
  // Qt asks with ShortcutOverride before delivering a key. Ignoring it here keeps the text view
  // from claiming the key ahead of any shortcut.
  if (event->type() == QEvent::ShortcutOverride && isSizeKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return false;
  }
  return QTextBrowser::event(event);
}

void ReaderText::keyPressEvent(QKeyEvent* event) {
  if (isSizeKey(*event)) {
    // An ignored key press goes on to the parent widgets, where ReaderView changes the size.
    event->ignore();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

void ReaderText::scrolled() {
  // Only what the learner can see counts: a view not yet laid out on the
  // screen would report a section it has not shown as read.
  if (!isVisible()) return;
  const QScrollBar* bar = verticalScrollBar();
  onScroll(ReaderLayout::scrollFraction(bar->value(), bar->maximum()));
}

void ReaderText::report() {
  // A drag still under way is not a pick; the next change schedules anew.
  if (QGuiApplication::mouseButtons() != Qt::NoButton) return;
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  // Each block separator becomes one newline, so the cursor's positions index straight into this
  // string.
  const QString text = document()->toPlainText();
  const auto pick = ReaderSelection::pick(text, cursor.selectionStart(), cursor.selectionEnd());
  if (!pick) return;
  onPick(pick->word, pick->sentence, pick->paragraph);
}

}  // namespace dravin
