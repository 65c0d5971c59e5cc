#include "app/widgets/DebugScroll.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"

namespace dravin {

DebugScroll* DebugScroll::attach(QAbstractScrollArea* area, const Defaults& defaults) {
  // A developer switch: builds without them never scroll by themselves.
  std::optional<QString> target;
  if (DeveloperSwitches::builtIn()) target = defaults.value(DefaultsKeys::scrollSwitch);
  return new DebugScroll(area, target);
}

DebugScroll::DebugScroll(QAbstractScrollArea* area, std::optional<QString> target)
    : QObject(area), area_(area), target_(std::move(target)) {
  if (target_) area_->installEventFilter(this);
}

bool DebugScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_ && event->type() == QEvent::Show) {
    // The timer belongs to this hook: a page closed within the second
    // takes it along.
    QTimer::singleShot(kDelayMs, this, &DebugScroll::scroll);
  }
  return false;
}

void DebugScroll::scroll() {
  if (!target_) return;
  QScrollBar* bar = area_->verticalScrollBar();
  bar->setValue(*target_ == QLatin1String("bottom") ? bar->maximum() : bar->minimum());
}

}  // namespace dravin
