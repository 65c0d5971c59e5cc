/*
 * Builds the whole celebration once in the constructor from the list of rises, whose first entry
 * is the headline and whose others become short lines below it. Showing the sheet for the first
 * time plays the sound and starts the fill of the ladder's current bar. That fill is a single
 * number owned by the sheet: the spring changes it, and the ladder reads it by reference whenever
 * it repaints. Continue and the Return key both end in accept().
 */
#include "app/review/LevelUpSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/review/AnswerSound.h"
#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/learner/LevelStep.h"
#include "core/notebook/CEFRLevel.h"

namespace dravin {

namespace {

QLabel* centred(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

// The steps of the new level, each a bar over its label.
class Ladder : public QWidget {
 public:
  // `filled` is kept as a reference, not copied, so the ladder follows the sheet's value without a
  // setter. It must name a variable that lives as long as the ladder paints, never a temporary,
  // and whoever changes it has to call update() on the ladder.
  Ladder(const LevelUp::Rise& rise, QColor colour, const qreal& filled, QWidget* parent)
      : QWidget(parent), to_(rise.to), colour_(colour), filled_(filled) {
    for (const LevelStep& step : LevelStep::all()) {
      // Steps of other levels are left out, so after a rise into a new level the ladder shows that
      // level alone.
      if (step.level == rise.to.level) steps_.push_back(step);
    }
    setFixedHeight(36);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int n = int(steps_.size());
    // With no steps there is nothing to draw, and the width below would divide by zero.
    if (n == 0) return;
    const qreal gap = 8;
    // The gaps lie only between bars. With three steps and a width of 404, each bar is (404 - 16)
    // / 3, about 129.3, and the second starts at about 137.3.
    const qreal w = (width() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
      const LevelStep& step = steps_[size_t(i)];
      const QRectF bar(i * (w + gap), 0, w, 8);
      painter.setPen(Qt::NoPen);
      painter.setBrush(Palette::fill());
      painter.drawRoundedRect(bar, 4, 4);
      // Steps below the new one are full, the new one is filled as far as the animation has come,
      // and later ones keep only the grey track. At a fill of 0.5 a bar of 129.3 is lit for about
      // 64.7.
      qreal lit = 0;
      if (step < to_) lit = 1;
      if (step == to_) lit = filled_;
      if (lit > 0) {
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * lit, bar.height()), 4, 4);
      }
      const bool current = step == to_;
      painter.setFont(Typography::sans(12, current ? QFont::Bold : QFont::Medium));
      painter.setPen(current ? colour_ : Palette::inkMuted());
      painter.drawText(QRectF(bar.left(), 14, w, 20), Qt::AlignCenter, step.label());
    }
  }

 private:
  LevelStep to_;
  QColor colour_;
  const qreal& filled_;
  std::vector<LevelStep> steps_;
};

}  // namespace

QColor LevelUpSheet::colourOf(const std::optional<LearnerSkill>& skill) {
  // A rise without a skill is one of the overall level.
  if (!skill) return Palette::blue();
  switch (*skill) {
    case LearnerSkill::Reading: return Palette::progress();
    case LearnerSkill::Vocabulary: return Palette::blue();
    case LearnerSkill::Writing: return Palette::flameInner();
    case LearnerSkill::Listening: return Palette::purple();
    case LearnerSkill::Speaking: return Palette::flameOuter();
  }
  // Reached only by a value outside the cases above. Since the switch has no default, compiler
  // warnings can point out a skill added later without a colour.
  return Palette::blue();
}

QString LevelUpSheet::symbolOf(const std::optional<LearnerSkill>& skill) {
  if (!skill) return QStringLiteral("chart.bar.fill");
  switch (*skill) {
    case LearnerSkill::Reading: return QStringLiteral("book");
    case LearnerSkill::Vocabulary: return QStringLiteral("text.bubble");
    case LearnerSkill::Writing: return QStringLiteral("pencil");
    case LearnerSkill::Listening: return QStringLiteral("speaker.wave.2");
    case LearnerSkill::Speaking: return QStringLiteral("mic.fill");
  }
  return QStringLiteral("chart.bar.fill");
}

QString LevelUpSheet::title(const LevelUp::Rise& rise) {
  // Only the levels are compared, not the steps: a rise between two steps of B1 gives "Level up!",
  // one from B1 to B2 gives "You reached B2!".
  if (rise.from.level == rise.to.level) return QStringLiteral("Level up!");
  return QStringLiteral("You reached %1!").arg(raw(rise.to.level));
}

QString LevelUpSheet::basis(const LevelUp::Rise& rise) {
  if (!rise.skill) {
    // Each arg() fills the lowest placeholder left, so the order counts: 4 skills and 120
    // observations give "An average of 4 skills, from 120 observations."
    return QStringLiteral("An average of %1 skills, from %2 observations.").arg(rise.skills).arg(rise.observations);
  }
  return QStringLiteral("Measured from %1 observations of your %2.")
      .arg(rise.observations)
      .arg(name(*rise.skill).toLower());
}

// The sheet takes over the list but only refers to `sound`, which must still exist when the sheet
// is first shown.
LevelUpSheet::LevelUpSheet(std::vector<LevelUp::Rise> rises, AnswerSound& sound, QWidget* parent)
    : QDialog(parent), rises_(std::move(rises)), sound_(sound) {
  setWindowTitle(QStringLiteral("Level up"));
  setModal(true);
  QPalette page = palette();
  page.setColor(QPalette::Window, Palette::page());
  setPalette(page);
  setAutoFillBackground(true);
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(28, 28, 28, 24);
  column->setSpacing(12);

  // With an empty list the sheet holds just the Continue button and ladder_ stays null, which is
  // why showEvent tests it.
  if (!rises_.empty()) {
    const LevelUp::Rise& rise = rises_.front();
    const QColor colour = colourOf(rise.skill);
    auto* picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(Pictures::pixmap(QStringLiteral("DinoKeep"), QSizeF(150, 150), devicePixelRatioF()));
    column->addWidget(picture);

    auto* tag = new RoundBox(Palette::withOpacity(colour, 0.13), std::nullopt, 6, 0, this, 11);
    auto* tagRow = new QHBoxLayout;
    tagRow->setSpacing(6);
    auto* tagSymbol = new QLabel(tag);
    tagSymbol->setPixmap(Symbols::pixmap(symbolOf(rise.skill), 13, colour, devicePixelRatioF()));
    tagRow->addWidget(tagSymbol);
    tagRow->addWidget(plainLabel(rise.skill ? name(*rise.skill).toUpper() : QStringLiteral("OVERALL LEVEL"),
                                 Typography::sans(11, QFont::Bold, 0.8), colour, tag));
    // Replaces the even padding of 6 given to the box, making the tag wider than it is high.
    tag->column()->setContentsMargins(12, 5, 12, 5);
    tag->column()->addLayout(tagRow);
    column->addWidget(tag, 0, Qt::AlignHCenter);

    column->addWidget(centred(title(rise), Typography::display(30), Palette::flameOuter(), this));

    auto* change = new QWidget(this);
    auto* changeRow = new QHBoxLayout(change);
    changeRow->setContentsMargins(0, 0, 0, 0);
    changeRow->setSpacing(8);
    // This stretch and the one at the end of the row keep the two steps centred together.
    changeRow->addStretch();
    changeRow->addWidget(plainLabel(rise.from.label(), Typography::sans(15), Palette::inkMuted(), change), 0, Qt::AlignBottom);
    auto* arrow = new QLabel(change);
    arrow->setPixmap(Symbols::pixmap(QStringLiteral("arrow.right"), 14, Palette::inkMuted(), devicePixelRatioF()));
    changeRow->addWidget(arrow, 0, Qt::AlignVCenter);
    changeRow->addWidget(plainLabel(rise.to.label(), Typography::display(30), colour, change), 0, Qt::AlignBottom);
    changeRow->addStretch();
    change->setAccessibleName(QStringLiteral("%1 to %2").arg(rise.from.label(), rise.to.label()));
    column->addWidget(change);

    // Passes the field itself, so the ladder sees each later change of filled_.
    ladder_ = new Ladder(rise, colour, filled_, this);
    column->addWidget(ladder_);

    // Within a level the step's own meaning is shown; on reaching a new level, the level's name
    // and meaning take its place.
    if (rise.from.level == rise.to.level) {
      column->addWidget(centred(rise.to.meaning(), Typography::sans(14, QFont::DemiBold), Palette::ink(), this));
    } else {
      // The namespace is needed here: inside the class, plain `title` finds the static method that
      // takes a rise.
      column->addWidget(centred(QStringLiteral("%1 · %2").arg(raw(rise.to.level), dravin::title(rise.to.level)),
                                Typography::sans(15, QFont::Bold), Palette::ink(), this));
      column->addWidget(centred(meaning(rise.to.level), Typography::sans(13), Palette::inkSoft(), this));
    }
    column->addWidget(centred(basis(rise), Typography::sans(12), Palette::inkMuted(), this));

    if (rises_.size() > 1) {
      auto* others = new RoundBox(Palette::withOpacity(Palette::fill(), 0.6), std::nullopt, 14, 10, this, 14);
      // Under a skill the list holds further rises; under the overall level it shows what lies
      // behind the headline.
      others->column()->addWidget(plainLabel(rise.skill ? QStringLiteral("Also up") : QStringLiteral("What went up"),
                                             Typography::sans(12, QFont::DemiBold), Palette::inkSoft(), others));
      // Starts at 1, as the first rise is already the headline.
      for (size_t i = 1; i < rises_.size(); ++i) {
        const LevelUp::Rise& other = rises_[i];
        const QColor otherColour = colourOf(other.skill);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* symbol = new QLabel(others);
        symbol->setFixedSize(28, 28);
        symbol->setAlignment(Qt::AlignCenter);
        // HexArgb keeps the alpha in the colour's name; the default format drops it and would give
        // the icon a solid background.
        symbol->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;")
                                  .arg(Palette::withOpacity(otherColour, 0.13).name(QColor::HexArgb)));
        symbol->setPixmap(Symbols::pixmap(symbolOf(other.skill), 14, otherColour, devicePixelRatioF()));
        line->addWidget(symbol);
        // The stretch of 1 gives the name the spare width, which pushes the steps to the right
        // edge.
        line->addWidget(plainLabel(other.skill ? name(*other.skill) : QStringLiteral("Overall"), Typography::sans(14),
                                   Palette::ink(), others),
                        1);
        line->addWidget(plainLabel(other.from.label(), Typography::sans(13), Palette::inkMuted(), others));
        auto* small = new QLabel(others);
        small->setPixmap(Symbols::pixmap(QStringLiteral("arrow.right"), 11, Palette::inkMuted(), devicePixelRatioF()));
        line->addWidget(small);
        line->addWidget(plainLabel(other.to.label(), Typography::sans(13, QFont::Bold), otherColour, others));
        others->column()->addLayout(line);
      }
      column->addWidget(others);
    }
  }

  column->addSpacing(8);
  continue_ = new PillButton(QStringLiteral("Continue"), PillButton::Kind::Primary, 44, this);
  continue_->setTrailing(new KeyHint(QStringLiteral("⏎"), true));
  continue_->setFocusPolicy(Qt::NoFocus);
  continue_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  connect(continue_, &QAbstractButton::clicked, this, &QDialog::accept);
  column->addWidget(continue_);
  // Return works through the key filter, as the button never takes the focus. Escape is not bound,
  // so QDialog's own handling of it still rejects the sheet.
  auto* keys = new CardKeys(this);
  keys->bind(CardKeys::Key::Return, [this] {
    accept();
    return true;
  });
}

void LevelUpSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again; the sound and the fill run for the
  // first one only.
  if (shownOnce_) return;
  shownOnce_ = true;
  sound_.play(true);
  if (!Motion::animates()) {
    // The end state is set at once, so filled() reads 1 as soon as the sheet is shown.
    filled_ = 1;
    if (ladder_) ladder_->update();
    return;
  }
  // The new step's bar fills a moment after the sheet comes in.
  QTimer::singleShot(kFillDelayMs, this, [this] {
    // The sheet is the timer's context and the spring's parent, so closing and deleting it early
    // cancels the wait or ends the animation with it.
    auto* spring = new Spring(0.55, this);
    connect(spring, &Spring::moved, this, [this](qreal value) {
      // A spring can overshoot its target: a value of 1.04 is held at 1, or the lit part would be
      // drawn past the end of its track.
      filled_ = std::clamp(value, 0.0, 1.0);
      if (ladder_) ladder_->update();
    });
    // Started after the connection is made, so no movement is missed.
    spring->moveTo(1);
  });
}

}  // namespace dravin
