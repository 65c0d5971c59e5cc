#include "app/settings/ShortcutRecorder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/settings/RecordedKeyOf.h"
#include "app/settings/ShortcutRecorderModel.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

constexpr qreal kButtonHeight = 26;

}  // namespace

ShortcutRecorder::ShortcutRecorder(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, QWidget* parent)
    : QWidget(parent), model_(new ShortcutRecorderModel(state, defaults, analytics, this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  auto* label = new QLabel(QStringLiteral("Shortcut"), this);
  label->setFont(Typography::sans(13));
  setTextColour(label, Palette::ink());
  row->addWidget(label);
  row->addStretch(1);

  prompt_ = new QLabel(QStringLiteral("Press a key combination…"), this);
  prompt_->setFont(Typography::sans(12));
  // In a larger font the prompt takes two lines rather than widening the window.
  prompt_->setWordWrap(true);
  prompt_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTextColour(prompt_, Palette::inkSoft());
  cancel_ = new PillButton(QStringLiteral("Cancel"), PillButton::Kind::Secondary, kButtonHeight, this);
  keyCap_ = new KeyHint(model_->shortcut().display, false, this);
  change_ = new PillButton(QStringLiteral("Change…"), PillButton::Kind::Secondary, kButtonHeight, this);
  useDefault_ = new PillButton(QStringLiteral("Use Ctrl+C twice"), PillButton::Kind::Outline, kButtonHeight, this);
  for (QWidget* w : {static_cast<QWidget*>(prompt_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(keyCap_),
                     static_cast<QWidget*>(change_), static_cast<QWidget*>(useDefault_)}) {
    row->addWidget(w, 0, Qt::AlignVCenter);
  }
  column->addLayout(row);

  caption_ = new QLabel(this);
  caption_->setFont(Typography::sans(11));
  caption_->setWordWrap(true);
  column->addWidget(caption_);

  connect(change_, &QAbstractButton::clicked, model_, &ShortcutRecorderModel::start);
  connect(cancel_, &QAbstractButton::clicked, model_, &ShortcutRecorderModel::stop);
  connect(useDefault_, &QAbstractButton::clicked, model_, [this] { model_->set(Shortcut::standard()); });
  connect(model_, &ShortcutRecorderModel::recordingChanged, this, [this](bool recording) {
    listen(recording);
    refresh();
  });
  connect(model_, &ShortcutRecorderModel::problemChanged, this, &ShortcutRecorder::refresh);
  connect(model_, &ShortcutRecorderModel::shortcutChanged, this, &ShortcutRecorder::refresh);
  refresh();
}

ShortcutRecorder::~ShortcutRecorder() {
  // The model outlives this part of the row by a moment: it must not call back.
  model_->disconnect(this);
  model_->stop();
  listen(false);
}

void ShortcutRecorder::refresh() {
  const bool recording = model_->recording();
  prompt_->setVisible(recording);
  cancel_->setVisible(recording);
  keyCap_->setVisible(!recording);
  change_->setVisible(!recording);
  useDefault_->setVisible(!recording && model_->offersDefault());
  keyCap_->setKey(model_->shortcut().display);
  caption_->setText(model_->caption());
  setTextColour(caption_, model_->problem().isEmpty() ? Palette::inkSoft() : Palette::red());
}

void ShortcutRecorder::listen(bool recording) {
  if (recording == listening_) return;
  listening_ = recording;
  if (recording) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
  // Every key press goes to the recorder; none reaches a control, a menu
  // or a shortcut. A press is seen once per widget it travels through, so
  // only the first delivery (to the focus widget or window) counts.
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepted, it keeps application shortcuts from firing.
      event->accept();
      return true;
    case QEvent::KeyRelease:
      return true;
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!watched->isWidgetType() && !watched->isWindowType()) return false;
      if (key->isAutoRepeat()) return true;
      if (watched->isWindowType()) return false;  // the widget under it sees it next
      model_->press(recordedKeyOf(*key));
      return true;
    }
    default:
      return false;
  }
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  model_->stop();
}

}  // namespace dravin
