/*
 * Puts the text, its header and the side panel side by side and keeps them in step with the model.
 * Picks and scrolls go from the text view into the model, and the model's signals come back to
 * redraw the section, the header, the panel or the level-up sheet. The header therefore shows the
 * model's scroll position, not the scroll bar's. The only reading state kept here is the text-size
 * step, which is stored in the defaults whenever it changes.
 */
#include "app/reader/ReaderView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/reader/ReaderModel.h"
#include "app/reader/ReaderPanels.h"
#include "app/reader/ReaderText.h"
#include "app/reader/SectionBreakPanel.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Typography.h"
#include "core/reading/ReaderLayout.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

// The stored size is clamped as a 64-bit number before it is narrowed to int. Cast first,
// 4294967297 would commonly turn into 1 and pass for a real step; clamped first, it becomes the
// last step.
ReaderView::ReaderView(ReaderModel& model, Defaults& defaults, const Connectivity& connectivity,
                       InlineCard inlineCard, QWidget* parent)
    : QWidget(parent),
      model_(model),
      defaults_(defaults),
      connectivity_(connectivity),
      inlineCard_(std::move(inlineCard)),
      step_(ReaderLayout::clampStep(static_cast<int>(
          std::clamp<qint64>(defaults.value(DefaultsKeys::readerSize), 0, ReaderLayout::kLastStep)))) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* reading = new QWidget(this);
  reading->setAutoFillBackground(true);
  QPalette white = reading->palette();
  white.setColor(QPalette::Window, Palette::page());
  reading->setPalette(white);
  auto* col = new QVBoxLayout(reading);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(24, 14, 16, 10);
  header->setSpacing(10);
  title_ = plainLabel(QString(), Typography::sans(15, QFont::Bold), Palette::ink(), reading);
  title_->setWordWrap(false);
  title_->setMinimumWidth(80);
  header->addWidget(title_, 1);
  place_ = plainLabel(QString(), Typography::sans(13, QFont::Medium), Palette::inkMuted(), reading);
  place_->setWordWrap(false);
  header->addWidget(place_);
  auto* smaller = new PillButton(QStringLiteral("A−"), PillButton::Kind::Secondary, 28, reading);
  smaller->setToolTip(QStringLiteral("Smaller text (Ctrl+-)"));
  auto* larger = new PillButton(QStringLiteral("A+"), PillButton::Kind::Secondary, 28, reading);
  larger->setToolTip(QStringLiteral("Larger text (Ctrl++)"));
  connect(smaller, &QAbstractButton::clicked, this, [this] { setSizeStep(step_ - 1); });
  connect(larger, &QAbstractButton::clicked, this, [this] { setSizeStep(step_ + 1); });
  header->addWidget(smaller);
  header->addWidget(larger);
  col->addLayout(header);
  progress_ = new ProgressLine(0, Palette::progress(), Palette::track(), 3, reading);
  col->addWidget(progress_);
  text_ = new ReaderText(reading);
  // The text takes the height left under the header and the progress line.
  col->addWidget(text_, 1);
  row->addWidget(reading, 1);

  panel_ = new QWidget(this);
  // With a fixed panel width, widening the window gives all the new room to the text.
  panel_->setFixedWidth(kPanelWidth);
  panel_->setAutoFillBackground(true);
  panelLayout_ = new QVBoxLayout(panel_);
  panelLayout_->setContentsMargins(0, 0, 0, 0);
  panelLayout_->setSpacing(0);
  row->addWidget(panel_);

  text_->onPick = [this](const QString& word, const std::optional<QString>& sentence,
                         const std::optional<QString>& paragraph) { model_.pick(word, sentence, paragraph); };
  text_->onScroll = [this](double fraction) { model_.didScroll(fraction); };
  connect(&model_, &ReaderModel::sectionChanged, this, &ReaderView::showSection);
  connect(&model_, &ReaderModel::scrolledChanged, this, &ReaderView::updateHeader);
  connect(&model_, &ReaderModel::panelChanged, this, &ReaderView::showPanel);
  // FeedbackPanel reads the reply only once, so a change while it is up needs a new one. Other
  // panels are left alone: rebuilding ReflectPanel, for example, would lose the caret and the
  // focus.
  connect(&model_, &ReaderModel::feedbackChanged, this, [this] {
    if (model_.panel() == ReaderModel::Panel::Feedback) showPanel();
  });
  connect(&model_, &ReaderModel::levelUpsChanged, this, &ReaderView::showLevelUps);
  // The signals announce only later changes, so the first section and panel are drawn by hand.
  // This comes last because both calls use the widgets made above.
  showSection();
  showPanel();
}

QColor ReaderView::panelBackground(bool sectionBreak) {
  return sectionBreak ? Palette::cream() : QColor(247, 248, 250);
}

double ReaderView::progress() const {
  return ReaderLayout::progress(model_.index(), model_.scrolled(), model_.sectionCount());
}

// Both buttons and the keyboard end up here, so callers may pass a step beyond the range. At step
// 0, "A−" asks for -1, which clamps back to 0 and returns before anything is stored or laid out.
void ReaderView::setSizeStep(int step) {
  step = ReaderLayout::clampStep(step);
  if (step == step_) return;
  step_ = step;
  defaults_.set(DefaultsKeys::readerSize, qint64(step));
  // The index is unchanged and only the size differs, so the text view keeps the reading position.
  showSection();
}

void ReaderView::showSection() {
  // The text view ignores a call with the same index and size, so calling this again costs no new
  // layout.
  text_->showSection(model_.section(), model_.index(), ReaderLayout::size(step_).body);
  qCInfo(lcApp, "reader: section %d of %d shown", model_.index() + 1, model_.sectionCount());
  updateHeader();
}

// Runs on scrolling as well as on a change of section, so it should stay cheap.
void ReaderView::updateHeader() {
  title_->setText(model_.reading()->title);
  // The index counts from 0, so index 2 of 5 reads "Section 3 of 5". A reading with a single
  // section shows no place at all.
  place_->setText(model_.sectionCount() > 1
                      ? QStringLiteral("Section %1 of %2").arg(model_.index() + 1).arg(model_.sectionCount())
                      : QString());
  progress_->setValue(progress());
}

// Builds a fresh widget for the model's current panel on each call. Anything that must survive a
// switch, such as a half-written reflection, has to live in the model.
void ReaderView::showPanel() {
  if (panelContent_) {
    panelContent_->hide();
    // The call may come from a click inside the old panel, as with Back, so deleting it at once
    // would destroy the button while it is still emitting. Until the event loop removes it, hiding
    // keeps it off the screen.
    panelContent_->deleteLater();
  }
  QWidget* content = nullptr;
  switch (model_.panel()) {
    case ReaderModel::Panel::Card:
      // Without a pick, or without a function to build the card, content stays null and the hint
      // takes its place.
      if (model_.card() && inlineCard_) content = inlineCard_(*model_.card(), model_, panel_);
      break;
    case ReaderModel::Panel::Feedback:
      content = new FeedbackPanel(model_, panel_);
      break;
    case ReaderModel::Panel::Hint:
      break;
    case ReaderModel::Panel::SectionBreak:
      content = new SectionBreakPanel(model_, connectivity_, panel_);
      break;
    case ReaderModel::Panel::Reflect:
      content = new ReflectPanel(model_, panel_);
      break;
    case ReaderModel::Panel::MakingPart:
      content = new MakingPart(model_.maker(), panel_);
      break;
  }
  // Catches the Hint case and a card that could not be built, so the side panel is never left
  // empty.
  if (content == nullptr) content = new HintPanel(model_, panel_);
  panelContent_ = content;
  panelLayout_->addWidget(content);
  content->show();
  QPalette p = panel_->palette();
  p.setColor(QPalette::Window, panelBackground(model_.panel() == ReaderModel::Panel::SectionBreak));
  panel_->setPalette(p);
  update();
}

void ReaderView::showLevelUps() {
  // The signal may also announce that the rises were cleared, which needs no sheet. A sheet
  // already up is not joined by a second one.
  if (model_.levelUps().empty() || levelUpSheet_) return;
  auto* sheet = new ReaderLevelUps(model_, this);
  levelUpSheet_ = sheet;
  // The finished signal covers Escape and closing the sheet as well as Continue, so the model is
  // told however it ends. The sheet is deleted later because it is still emitting this signal.
  connect(sheet, &QDialog::finished, this, [this, sheet] {
    sheet->deleteLater();
    model_.dismissLevelUps();
  });
  // open() returns at once, so the dismissal has to be handled in the connection above rather than
  // after this line.
  sheet->open();
}

void ReaderView::keyPressEvent(QKeyEvent* event) {
  // Ctrl+plus (or Ctrl+=, the same key unshifted) and Ctrl+minus, from the
  // text or any control that leaves them.
  const bool control = event->modifiers() & Qt::ControlModifier;
  // ReaderText refuses these keys on purpose, so they arrive here even while the text has focus.
  // Returning without the base class leaves the event accepted, and it goes no further up.
  if (event->matches(QKeySequence::ZoomIn) || (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal))) {
    setSizeStep(step_ + 1);
    return;
  }
  if (event->matches(QKeySequence::ZoomOut) || (control && event->key() == Qt::Key_Minus)) {
    setSizeStep(step_ - 1);
    return;
  }
  QWidget::keyPressEvent(event);
}

void ReaderView::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // The hairline between the text and the side panel.
  QPainter p(this);
  p.setPen(Palette::hairline());
  const int x = panel_->geometry().left() - 1;
  p.drawLine(x, 0, x, height());
}

}  // namespace dravin
