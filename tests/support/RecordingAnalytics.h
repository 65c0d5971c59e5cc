#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "core/account/Analytics.h"

namespace dravin::test {

// An analytics sink that records every event it is given.
class RecordingAnalytics : public AnalyticsSink {
 public:
  void capture(const QString& event, const QVariantMap& properties) override { events.append({event, properties}); }
  QStringList names() const {
    QStringList out;
    for (const auto& e : events) out << e.first;
    return out;
  }
  QList<QPair<QString, QVariantMap>> events;
};

}  // namespace dravin::test
