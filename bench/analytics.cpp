// The costs on the GUI thread: reading the installation token once it is
// cached, and capturing one event (queued in memory and written to disk).
#include <QTemporaryDir>

#include "core/account/AccountToken.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/BenchMain.h"

namespace {

using namespace std::chrono_literals;

// The current() before the loop is not timed, so whatever the first read of the token costs stays
// out of the figure and the loop times only repeated reads.
void BM_AccountTokenCached(benchmark::State& state) {
  dravin::MemorySecretItem item(QString::fromLatin1(dravin::AccountToken::kAccount));
  dravin::AccountToken token(item);
  (void)token.current();
  for (auto _ : state) {
    benchmark::DoNotOptimize(token.current());
  }
}
BENCHMARK(BM_AccountTokenCached);

void BM_CaptureEvent(benchmark::State& state) {
  QTemporaryDir folder;
  dravin::AnalyticsConfig config;
  config.projectKey = QStringLiteral("phc_bench");
  config.host = QUrl(QStringLiteral("https://127.0.0.1:9"));
  config.folder = folder.path();
  config.appVersion = QStringLiteral("0.1.0");
  // 1 << 30 is 1,073,741,824 events, far more than a run captures, and the interval below outlasts
  // the run as well.
  config.flushAt = 1 << 30;  // nothing is sent while measuring
  config.flushInterval = 24h;
  // The hook takes the event by value and hands back its own copy: an event with the three
  // properties below leaves it with five.
  config.beforeSend = [](dravin::AnalyticsEvent e) {
    e.properties.insert(QStringLiteral("app_environment"), QStringLiteral("release"));
    e.properties.insert(QStringLiteral("app_version"), QStringLiteral("0.1.0"));
    return e;
  };
  // Declared before the client, as the folder is, so both are destroyed after it.
  QNetworkAccessManager network;
  dravin::AnalyticsClient client(config, network);
  const QVariantMap properties{{QStringLiteral("kind"), QStringLiteral("word")},
                               {QStringLiteral("language"), QStringLiteral("es")},
                               {QStringLiteral("length"), 7}};
  for (auto _ : state) {
    client.capture(QStringLiteral("word_captured"), properties);
  }
}
BENCHMARK(BM_CaptureEvent);

}  // namespace

DRAVIN_BENCHMARK_MAIN();
