#include "core/account/Analytics.h"

namespace dravin {

namespace {
AnalyticsSink* gSink = nullptr;
}

bool Analytics::isConfigured() { return gSink != nullptr; }

void Analytics::capture(const QString& event, const QVariantMap& properties) {
  if (gSink != nullptr) {
    gSink->capture(event, properties);
  }
}

void Analytics::setSinkForTesting(AnalyticsSink* sink) { gSink = sink; }

}  // namespace dravin
