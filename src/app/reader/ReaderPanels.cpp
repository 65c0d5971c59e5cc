/*
 * Builds the contents of the side panel and the level-up sheet for a reader window. Each widget
 * reads the model while it is constructed and sends clicks back as model calls, so a change of
 * panel goes through the model as well. Only ReflectPanel keeps listening afterwards; the others
 * are snapshots, and a later change shows only once a new one is built. ReflectPanel keeps a
 * reference to the model, which must outlive it.
 */
#include "app/reader/ReaderPanels.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/reader/ReaderModel.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Typography.h"
#include "core/learner/LearnerSkill.h"
#include "core/notebook/ReflectionGrasp.h"

namespace dravin {

namespace {

// The layout installs itself on the panel, so this may run only once for each widget.
QVBoxLayout* column(QWidget* panel) {
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(24, 28, 24, 24);
  col->setSpacing(12);
  return col;
}

QString graspText(Reflection::Grasp grasp) {
  switch (grasp) {
    case Reflection::Grasp::Clear:
      return QStringLiteral("You caught the main idea.");
    case Reflection::Grasp::Partial:
      return QStringLiteral("You caught part of the main idea.");
    case Reflection::Grasp::Missed:
      return QStringLiteral("The main idea was a different one.");
  }
  // Reached only by a value outside the enumerators; the label is then left empty.
  return {};
}

}  // namespace

HintPanel::HintPanel(ReaderModel& model, QWidget* parent) : QWidget(parent) {
  auto* col = column(this);
  col->addWidget(plainLabel(QString::fromLatin1(kHint), Typography::sans(14, QFont::Medium), Palette::inkSoft(), this));
  // The stretch takes the spare height and keeps the button at the bottom of the panel.
  col->addStretch();
  auto* finish = new PillButton(QString::fromLatin1(kFinish), PillButton::Kind::Primary, 36, this);
  connect(finish, &QAbstractButton::clicked, &model, &ReaderModel::finishSection);
  finish_ = finish;
  col->addWidget(finish, 0, Qt::AlignLeft);
}

ReflectPanel::ReflectPanel(ReaderModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* col = column(this);
  col->addWidget(plainLabel(QStringLiteral("Make it yours"), Typography::sans(20, QFont::Bold), Palette::ink(), this));
  col->addWidget(plainLabel(QString::fromLatin1(ReaderModel::kReflectionQuestion), Typography::sans(14, QFont::DemiBold),
                           Palette::ink(), this));
  field_ = new QPlainTextEdit(this);
  field_->setFont(Typography::sans(14));
  field_->setPlaceholderText(QStringLiteral("In a sentence or two…"));
  // The draft is filled in before textChanged is connected, so restoring it is not written back to
  // the model as an edit.
  field_->setPlainText(model_.answer());
  field_->setMinimumHeight(140);
  // Each edit goes straight to the model, which is why a draft survives this widget being
  // destroyed and built again.
  connect(field_, &QPlainTextEdit::textChanged, this, [this] { model_.setAnswer(field_->toPlainText()); });
  col->addWidget(field_);
  status_ = plainLabel(QString(), Typography::sans(12), Palette::inkMuted(), this);
  col->addWidget(status_);
  auto* send = new PillButton(QStringLiteral("Check"), PillButton::Kind::Primary, 36, this);
  // No text is passed along: the model sends its own answer, which the connection above keeps
  // equal to the field.
  connect(send, &QAbstractButton::clicked, &model_, &ReaderModel::submitReflection);
  send_ = send;
  auto* back = new PillButton(QStringLiteral("Back"), PillButton::Kind::Secondary, 36, this);
  connect(back, &QAbstractButton::clicked, this, [this] { model_.setPanel(ReaderModel::Panel::SectionBreak); });
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(send);
  row->addWidget(back);
  row->addStretch();
  col->addLayout(row);
  col->addStretch();
  connect(&model_, &ReaderModel::answerChanged, this, &ReflectPanel::follow);
  // The model has no separate signal for isReflecting(), so the button and the status line are
  // refreshed on this one.
  connect(&model_, &ReaderModel::feedbackChanged, this, &ReflectPanel::follow);
  follow();
}

// Updates only the button and the status line. Writing the answer back into the field here would
// throw the caret to the start while the learner types.
void ReflectPanel::follow() {
  // An answer of spaces alone trims to nothing and cannot be sent, nor can a second one while a
  // check is running.
  send_->setEnabled(!model_.answer().trimmed().isEmpty() && !model_.isReflecting());
  status_->setText(model_.isReflecting() ? QStringLiteral("Checking…") : QString());
}

FeedbackPanel::FeedbackPanel(ReaderModel& model, QWidget* parent) : QWidget(parent) {
  auto* col = column(this);
  col->addWidget(plainLabel(QStringLiteral("Your takeaway"), Typography::sans(20, QFont::Bold), Palette::ink(), this));
  // Both conditions must hold. Without a reply the failure text is shown and takeaway_ stays null,
  // so callers of takeawayLabel() have to allow for that.
  if (const auto& reply = model.feedback(); reply && !model.feedbackFailed()) {
    col->addWidget(plainLabel(graspText(reply->grasp), Typography::sans(14, QFont::DemiBold), Palette::green(), this));
    takeaway_ = plainLabel(reply->takeaway, Typography::serif(16), Palette::ink(), this);
    col->addWidget(takeaway_);
    // An empty rewrite drops its heading too, rather than leaving a title over nothing.
    if (!reply->rewrite.isEmpty()) {
      col->addWidget(plainLabel(QStringLiteral("Another way to say it"), Typography::sans(12, QFont::DemiBold),
                               Palette::inkMuted(), this));
      col->addWidget(plainLabel(reply->rewrite, Typography::sans(14), Palette::inkSoft(), this));
    }
  } else {
    col->addWidget(plainLabel(QString::fromLatin1(kFailed), Typography::sans(14), Palette::inkSoft(), this));
  }
  col->addStretch();
  auto* done = new PillButton(QStringLiteral("Done"), PillButton::Kind::Primary, 36, this);
  // The model is the connection's context, so the lambda is disconnected if the model is destroyed
  // first.
  connect(done, &QAbstractButton::clicked, &model, [&model] { model.setPanel(ReaderModel::Panel::SectionBreak); });
  col->addWidget(done, 0, Qt::AlignLeft);
}

ReaderLevelUps::ReaderLevelUps(ReaderModel& model, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Level up"));
  // Blocks only the reader window it belongs to; other windows stay usable.
  setWindowModality(Qt::WindowModal);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(28, 28, 28, 24);
  col->setSpacing(12);
  col->addWidget(plainLabel(QStringLiteral("You moved up"), Typography::sans(24, QFont::Bold), Palette::ink(), this));
  for (const LevelUp::Rise& rise : model.levelUps()) {
    // A rise without a skill is one of the overall level.
    const QString what = rise.skill ? name(*rise.skill) : QStringLiteral("Overall");
    col->addWidget(plainLabel(QStringLiteral("%1: %2 → %3").arg(what, rise.from.label(), rise.to.label()),
                             Typography::sans(15, QFont::DemiBold), Palette::ink(), this));
  }
  auto* next = new PillButton(QStringLiteral("Continue"), PillButton::Kind::Primary, 36, this);
  // Accepting only ends the dialog; the rises are cleared by whoever handles its finished signal,
  // as ReaderView does.
  connect(next, &QAbstractButton::clicked, this, &QDialog::accept);
  col->addWidget(next, 0, Qt::AlignRight);
  setMinimumWidth(360);
}

}  // namespace dravin
