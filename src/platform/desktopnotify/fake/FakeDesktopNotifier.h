#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "platform/desktopnotify/DesktopNotifier.h"

namespace dravin {

// Keeps every notification as (title, body).
class FakeDesktopNotifier : public DesktopNotifier {
 public:
  bool notify(const QString& title, const QString& body) override {
    shown.append({title, body});
    return available;
  }

  QList<QPair<QString, QString>> shown;
  bool available = true;
};

}  // namespace dravin
