#include "core/practice/ApplicationState.h"

#include <QGuiApplication>

namespace dravin {

GuiApplicationState::GuiApplicationState(QObject* parent) : ApplicationState(parent) {
  // Inactive, hidden and suspended all mean "not in front": report the
  // change once, not for every step between them.
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          [this, wasActive = isActive()](Qt::ApplicationState state) mutable {
            const bool active = state == Qt::ApplicationActive;
            if (active == wasActive) return;
            wasActive = active;
            if (active) {
              emit becameActive();
            } else {
              emit resignedActive();
            }
          });
}

bool GuiApplicationState::isActive() const { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

void ManualApplicationState::setActive(bool active) {
  if (active == active_) return;
  active_ = active;
  if (active) {
    emit becameActive();
  } else {
    emit resignedActive();
  }
}

}  // namespace dravin
