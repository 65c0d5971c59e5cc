/*
 * Builds the small pieces the profile's pages are put together from: bare layouts, the scroll
 * area, cards, and four widgets painted or styled by hand. The widgets take their data in the
 * constructor and have no setters, so a change is shown by building new ones. The day grid and the
 * ladder leave their arithmetic to ProfileModel's static rules and work out cells or rungs from
 * the current width at every paint and tooltip, so a resize needs no handling of its own.
 */
#include "app/profile/ProfileParts.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/profile/ProfileModel.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/Flame.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Surface.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

// Lowest to highest, because the index is also the rung's place from the left; the loops that
// paint and that pick a tooltip count to four along with it.
constexpr std::array<CEFRLevel, 4> kRungs{CEFRLevel::A2, CEFRLevel::B1, CEFRLevel::B2, CEFRLevel::C1};

}  // namespace

// The row has no parent yet: the caller must set it on a widget or add it to another layout, which
// then owns it.
QHBoxLayout* bareRow(int spacing) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  return row;
}

QVBoxLayout* bareColumn(QWidget* on, int spacing) {
  auto* column = new QVBoxLayout(on);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

QScrollArea* pageScroll(const Defaults& defaults, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  // Makes the page follow the viewport's width. With the horizontal bar off, content that is wider
  // could not be scrolled to.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  useThinScrollBars(scroll);
  DebugScroll::attach(scroll, defaults);
  return scroll;
}

QLabel* wrappedText(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap) {
  QLabel* label = plainLabel(text, font, colour, parent);
  label->setWordWrap(wrap);
  return label;
}

Surface* profileCard(const QString& title, QWidget* content, QWidget* parent) {
  return new Surface(title, 24, content, parent);
}

DayGrid::DayGrid(std::shared_ptr<const LearnerPortrait> portrait, QWidget* parent)
    : QWidget(parent), portrait_(std::move(portrait)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int DayGrid::columns() const { return ProfileModel::dayColumns(width()); }

// At 400 px this is 404 / 19 = 21 columns, so 147 days. Painting and the tooltip both ask here,
// which keeps the hovered cell and the painted one on the same day.
std::vector<std::pair<QDateTime, int>> DayGrid::days() const { return portrait_->daily(columns() * 7); }

void DayGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const auto all = days();
  const int top = ProfileModel::topCount(all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The list fills column by column: index 16 is column 2, row 2, drawn at x = 38, y = 38.
    const int column = static_cast<int>(i / 7);
    const int row = static_cast<int>(i % 7);
    const QRectF cell(column * (kCell + kGap), row * (kCell + kGap), kCell, kCell);
    const int count = all[i].second;
    // An empty day takes the track colour, since cellOpacity gives 0 for it and the cell would
    // vanish. With a top of 10, a count of 5 is painted at 0.3 + 0.35 = 0.65.
    p.setBrush(count == 0 ? Palette::withOpacity(Palette::track(), 0.7)
                          : Palette::withOpacity(Palette::progress(), ProfileModel::cellOpacity(count, top)));
    p.drawRoundedRect(cell, 3, 3);
  }
}

bool DayGrid::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const QPoint at = static_cast<QHelpEvent*>(event)->pos();
  // Dividing by the whole 19 px pitch counts the gap to the right of a cell or below it as part of
  // that cell.
  const int column = at.x() / (kCell + kGap);
  const int row = at.y() / (kCell + kGap);
  const auto all = days();
  const std::size_t index = static_cast<std::size_t>(column * 7 + row);
  // A point right of the last whole column gives an index past the end of the list, and the tip is
  // hidden instead.
  if (row < 7 && index < all.size()) {
    const QString day = QLocale().toString(all[index].first.date(), QStringLiteral("MMM d"));
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tr("%1: %2").arg(day).arg(all[index].second), this);
  } else {
    QToolTip::hideText();
  }
  return true;
}

Ladder::Ladder(CEFRLevel level, std::optional<double> towardNext, QWidget* parent)
    : QWidget(parent), level_(level), towardNext_(towardNext) {
  setFixedHeight(6);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF Ladder::rung(int index) const {
  // The three gaps of 4 come off first: at 160 px each rung is 37 wide, and they start at 0, 41,
  // 82 and 123.
  const qreal w = (width() - 3 * 4) / 4.0;
  return {index * (w + 4), 0, w, 6};
}

void Ladder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 4; ++i) {
    const QRectF box = rung(i);
    p.setBrush(Palette::track());
    p.drawRoundedRect(box, 3, 3);
    const double fill = ProfileModel::ladderFill(kRungs[std::size_t(i)], level_, towardNext_);
    if (fill <= 0) continue;
    // The clip keeps a partial fill inside the track's rounded ends. It is undone by restore, or
    // the next rung's track would be clipped away.
    QPainterPath clip;
    clip.addRoundedRect(box, 3, 3);
    p.save();
    p.setClipPath(clip);
    p.setBrush(QColor(0x5E9E77));
    p.drawRoundedRect(QRectF(box.left(), 0, box.width() * fill, 6), 3, 3);
    p.restore();
  }
}

bool Ladder::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const QPoint at = static_cast<QHelpEvent*>(event)->pos();
  for (int i = 0; i < 4; ++i) {
    // The gap after a rung counts as that rung's, and the last one takes everything further right,
    // so a tip is found at every position.
    if (at.x() < rung(i).right() + 4 || i == 3) {
      const CEFRLevel level = kRungs[std::size_t(i)];
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                         raw(level) + QLatin1Char(' ') + title(level) + QStringLiteral(". ") + meaning(level), this);
      break;
    }
  }
  return true;
}

Stages::Stages(LearnerPortrait::Stage stage, QWidget* parent) : QWidget(parent), stage_(stage) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (LearnerPortrait::Stage s : {LearnerPortrait::Stage::Explore, LearnerPortrait::Stage::Understand,
                                   LearnerPortrait::Stage::Apply}) {
    auto* tag = new QLabel(LearnerPortrait::name(s), this);
    // Compares the enum's numbers, so the stages must stay declared in the order the loop lists
    // them. At Understand the first two tags are green.
    const bool reached = static_cast<int>(s) <= static_cast<int>(stage);
    tag->setFont(Typography::sans(10, QFont::DemiBold));
    tag->setFixedHeight(18);
    tag->setContentsMargins(7, 0, 7, 0);
    tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; }")
                           .arg((reached ? QColor(Qt::white) : Palette::inkMuted()).name(),
                                (reached ? Palette::green() : Palette::fill()).name()));
    row->addWidget(tag);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

StreakPill::StreakPill(int days, QWidget* parent) : QWidget(parent), days_(days) {
  setFixedHeight(32);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 14, 0);
  row->setSpacing(6);
  // A streak of 0 keeps its pill, reading "0 days" in muted ink.
  row->addWidget(new Flame(16, days_ > 0, this));
  auto* label = new QLabel(text(), this);
  label->setFont(Typography::sans(13, QFont::Bold));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, days_ > 0 ? Palette::ink() : Palette::inkMuted());
  label->setPalette(colours);
  row->addWidget(label);
}

QString StreakPill::text() const { return days_ == 1 ? tr("1 day") : tr("%1 days").arg(days_); }

void StreakPill::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::page());
  p.drawRoundedRect(QRectF(rect()), 16, 16);
}

}  // namespace dravin
