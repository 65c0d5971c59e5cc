#pragma once

#include <QList>
#include <QPair>

#include "core/account/Analytics.h"

namespace dravin::test {

// Installs itself as the analytics sink for its lifetime and records every event.
class RecordingAnalytics : public AnalyticsSink {
 public:
  RecordingAnalytics() { Analytics::setSinkForTesting(this); }
  ~RecordingAnalytics() override { Analytics::setSinkForTesting(nullptr); }
  void capture(const QString& event, const QVariantMap& properties) override { events.append({event, properties}); }
  QStringList names() const {
    QStringList out;
    for (const auto& e : events) out << e.first;
    return out;
  }
  QList<QPair<QString, QVariantMap>> events;
};

}  // namespace dravin::test
