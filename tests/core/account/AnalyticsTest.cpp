/*
 * Checks Analytics from its start to the batches that arrive at a local capture service, with the
 * real client in between. Key and host come from environment variables, and bootstrap() must
 * succeed before there is a client to send with. Events are then queued, sent when a test flushes,
 * and read back from the service as JSON. The tests follow the identity through sign-in, sign-out
 * and restarts, and check that queued events survive refusals and a quit.
 */
#include "core/account/Analytics.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include "core/account/AccountToken.h"
#include "core/capture/Shortcut.h"
#include "core/notebookstore/Store.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/CaptureService.h"
#include "support/RecordingAnalytics.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;

const QString kVersionKey = DefaultsKeys::analyticsIdentityVersion.name;

// A missing event or value reads as an empty object here, so lookups in it give undefined values
// and do not crash.
QJsonObject props(const QJsonObject& event) { return event.value(QStringLiteral("properties")).toObject(); }
QString distinct(const QJsonObject& event) { return event.value(QStringLiteral("distinct_id")).toString(); }

// Analytics over a loopback capture service (TLS: the host must be https),
// with the installation token in memory and defaults in memory.
class AnalyticsTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the capture service has its URL. The
  // variables are set here because bootstrap() needs them later; a test may still change them
  // before it calls that.
  AnalyticsTest() {
    qputenv(AppConfig::kAnalyticsKey, "phc_test_key");
    qputenv(AppConfig::kAnalyticsHost, capture.url().toString().toUtf8());
    start();
  }
  // Analytics goes first, while its token and the capture service still exist. The variables are
  // process-wide and would otherwise reach the next test.
  ~AnalyticsTest() override {
    analytics.reset();
    qunsetenv(AppConfig::kAnalyticsKey);
    qunsetenv(AppConfig::kAnalyticsHost);
  }

  // The limits of 1000 events and one hour are out of a test's reach, so sending is left to an
  // explicit flush, while retries wait only 1 to 4 ms. The folder is the same for each start in a
  // test, which lets queued events and the identity outlive a restart.
  Analytics::Options options(AnalyticsSink* sink = nullptr) {
    return Analytics::Options{folder.path(),
                              [](AnalyticsConfig& c) {
                                c.flushAt = 1000;  // sent when a test flushes
                                c.flushInterval = 1h;
                                c.retryDelay = 1ms;
                                c.maxRetryDelay = 4ms;
                              },
                              sink};
  }
  // The process's token and analytics, as at a start of the application.
  void start() {
    // The token comes first because Analytics is built on it. Replacing it destroys the old one,
    // so an existing Analytics must be gone by then, as restart() ensures.
    token = std::make_unique<AccountToken>(tokenItem);
    analytics = std::make_unique<Analytics>(defaults, *token, services.network, options());
  }
  // A quit and a new start of the application.
  void restart() {
    analytics.reset();
    start();
    ASSERT_TRUE(analytics->bootstrap());
  }
  // Call only once a token has been stored; the optional is dereferenced unchecked.
  QString tokenText() const { return QString::fromUtf8(*tokenItem.stored()); }
  bool sendAll() const { return sendAll(*analytics); }
  // Needs a client, so bootstrap() must have succeeded. The wait keeps the event loop running,
  // which the network replies need, and gives false if the queue is not empty after 30 seconds.
  static bool sendAll(Analytics& a) {
    a.client()->flush();
    return QTest::qWaitFor([&a] { return a.client()->queuedCount() == 0; }, 30'000);
  }
  // The events named `name`, in order.
  QList<QJsonObject> named(const QString& name) const {
    QList<QJsonObject> out;
    for (const QJsonObject& e : capture.events()) {
      if (e.value(QStringLiteral("event")).toString() == name) out << e;
    }
    return out;
  }

  test::Services services;
  Defaults& defaults = services.defaults;
  MemorySecretItem& tokenItem = services.tokenItem;
  test::TempDir folder;
  test::TestCertificate certificate;
  test::CaptureService capture{certificate};
  std::unique_ptr<AccountToken> token;
  std::unique_ptr<Analytics> analytics;
};

TEST_F(AnalyticsTest, StaysOffWithoutAProjectKey) {
  // Refused are an empty or blank key, one without the phc_ prefix, and one with the prefix in
  // capitals. Without a client, capture() and syncIdentity() must still be callable and have no
  // effect.
  for (const char* key : {"", "   ", "not-a-key", "PHC_upper", "$(DRAVIN_ANALYTICS_KEY)"}) {
    SCOPED_TRACE(key);
    qputenv(AppConfig::kAnalyticsKey, key);
    EXPECT_FALSE(analytics->bootstrap());
    EXPECT_FALSE(analytics->isConfigured());
    EXPECT_EQ(analytics->client(), nullptr);
    analytics->capture(QStringLiteral("word_captured"));
    analytics->syncIdentity(QUuid::createUuid());
  }
  EXPECT_FALSE(defaults.contains(kVersionKey));  // nothing else happened
  // No installation token is made as long as nothing can be sent.
  EXPECT_FALSE(tokenItem.stored());
  EXPECT_EQ(capture.server().requestCount(), 0u);
}

TEST_F(AnalyticsTest, KeyAndHostAreReadTrimmedWithTheDefaultHostAsFallback) {
  qputenv(AppConfig::kAnalyticsKey, "  phc_abc \n");
  EXPECT_EQ(Analytics::projectKey(), QStringLiteral("phc_abc"));
  const QUrl fallback(QString::fromLatin1(Analytics::kDefaultHost));
  struct Case {
    const char* value;
    QUrl expected;
  };
  const Case cases[] = {
      {" https://eu.example.org/ingest \n", QUrl(QStringLiteral("https://eu.example.org/ingest"))},
      {"http://eu.example.org", fallback},
      {"ftp://eu.example.org", fallback},
      {"HTTPS://eu.example.org", fallback},
      {"", fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    qputenv(AppConfig::kAnalyticsHost, c.value);
    EXPECT_EQ(Analytics::host(), c.expected);
  }
}

TEST_F(AnalyticsTest, EveryEventCarriesTheEnvironmentTheVersionAndTheInstallationToken) {
  ASSERT_TRUE(analytics->bootstrap());
  EXPECT_TRUE(analytics->isConfigured());
  // The caller passes its own app_environment and app_version on purpose: the checks below expect
  // the real values, so the common properties win over those of a single event.
  analytics->capture(QStringLiteral("word_captured"), {{QStringLiteral("kind"), QStringLiteral("word")},
                                                       {QStringLiteral("app_environment"), QStringLiteral("debug")},
                                                       {QStringLiteral("app_version"), QStringLiteral("0.0.0")}});
  ASSERT_TRUE(sendAll());

  const QList<QJsonObject> events = capture.events();
  ASSERT_GE(events.size(), 3);  // lifecycle, "$set", the captured event
  for (const QJsonObject& e : events) {
    SCOPED_TRACE(e.value(QStringLiteral("event")).toString().toStdString());
    EXPECT_EQ(props(e).value(QStringLiteral("app_environment")).toString(), QStringLiteral("release"));
    EXPECT_EQ(props(e).value(QStringLiteral("app_version")).toString(), AppConfig::version());
    EXPECT_EQ(distinct(e), tokenText());  // anonymous, under the installation token
  }
  const QJsonObject captured = capture.event(QStringLiteral("word_captured"));
  EXPECT_EQ(props(captured).value(QStringLiteral("kind")).toString(), QStringLiteral("word"));
  EXPECT_FALSE(props(captured).contains(QStringLiteral("$process_person_profile")));  // profiles for everyone
  const QJsonObject set = capture.event(QStringLiteral("$set"));
  // The whole object is compared, so any further person property would fail the test.
  EXPECT_EQ(props(set).value(QStringLiteral("$set")).toObject(),
            (QJsonObject{{QStringLiteral("$internal_or_test_user"), false}}));
  EXPECT_EQ(capture.batches().first().value(QStringLiteral("api_key")).toString(), QStringLiteral("phc_test_key"));
}

TEST_F(AnalyticsTest, TheNotebookAndTheShortcutReachTheServiceThroughTheRealClient) {
  ASSERT_TRUE(analytics->bootstrap());
  test::TempDir notebook;
  QString error;
  auto store = Store::open(notebook.path("Notebook.store"), services.storeServices(*analytics), &error);
  ASSERT_TRUE(store) << error.toStdString();
  // Lets the store's one-time passes end before the save, so they do not run alongside it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !store->oneTimePassesRunning(); }));
  store->setDefinesNewWords(false);
  ASSERT_EQ(store->save(QStringLiteral("apple"), std::nullopt, std::nullopt, std::nullopt, std::nullopt).kind,
            Store::SaveResult::Case::Word);
  // Changed from the standard shortcut before saving, so that there is a change to report.
  Shortcut custom = Shortcut::standard();
  custom.twice = false;
  custom.display = QStringLiteral("Super+Alt+L");
  Shortcut::save(custom, defaults, *analytics);
  ASSERT_TRUE(sendAll());

  const QJsonObject captured = capture.event(QStringLiteral("word_captured"));
  EXPECT_EQ(props(captured).value(QStringLiteral("input")).toString(), QStringLiteral("desktop"));
  // The default of true makes a missing property fail too, not just a wrong one.
  EXPECT_EQ(props(captured).value(QStringLiteral("is_merge")).toBool(true), false);
  EXPECT_EQ(distinct(captured), tokenText());
  EXPECT_FALSE(capture.event(QStringLiteral("mac_shortcut_changed")).isEmpty());
}

TEST_F(AnalyticsTest, ASecondBootstrapKeepsTheClient) {
  ASSERT_TRUE(analytics->bootstrap());
  AnalyticsClient* first = analytics->client();
  EXPECT_TRUE(analytics->bootstrap());
  // The same pointer shows that the second call succeeded without building a new client, which
  // would have replaced the one in use.
  EXPECT_EQ(analytics->client(), first);
}

TEST_F(AnalyticsTest, SyncIdentityIdentifiesTheAccountAndResetsOnSignOut) {
  ASSERT_TRUE(analytics->bootstrap());
  const QUuid account = QUuid::createUuid();
  const QString accountText = account.toString(QUuid::WithoutBraces).toUpper();
  analytics->syncIdentity(account);
  analytics->capture(QStringLiteral("while_signed_in"));
  analytics->syncIdentity(account);  // again at the next change or start: identified again
  analytics->syncIdentity(std::nullopt);
  analytics->capture(QStringLiteral("after_sign_out"));
  ASSERT_TRUE(sendAll());

  const QList<QJsonObject> identify = named(QStringLiteral("$identify"));
  // Two calls with the same account give one $identify; the second call shows up as a plain $set
  // below.
  ASSERT_EQ(identify.size(), 1);
  EXPECT_EQ(distinct(identify[0]), accountText);
  // The installation token is sent along as the anonymous ID, which ties the events before the
  // sign-in to the account.
  EXPECT_EQ(props(identify[0]).value(QStringLiteral("$anon_distinct_id")).toString(), tokenText());
  EXPECT_EQ(props(identify[0]).value(QStringLiteral("$set")).toObject(),
            (QJsonObject{{QStringLiteral("$internal_or_test_user"), false}}));
  EXPECT_EQ(distinct(capture.event(QStringLiteral("while_signed_in"))), accountText);
  // After the sign-out the events go back to the installation token, not to a new random ID.
  EXPECT_EQ(distinct(capture.event(QStringLiteral("after_sign_out"))), tokenText());

  // At start, after the second identification, and after the sign-out.
  const QList<QJsonObject> sets = named(QStringLiteral("$set"));
  // The first sign-in adds none, because its properties travel inside $identify. That leaves
  // sets[0] from the start, sets[1] from the repeated identification and sets[2] from the
  // sign-out.
  ASSERT_EQ(sets.size(), 3);
  EXPECT_EQ(distinct(sets[1]), accountText);
  EXPECT_EQ(distinct(sets[2]), tokenText());
  for (const QJsonObject& set : sets) {
    EXPECT_FALSE(props(set).value(QStringLiteral("$set")).toObject().value("$internal_or_test_user").toBool(true));
  }
}

TEST_F(AnalyticsTest, AnIdentityBoundToTheInstallationIsReleasedOnceOnly) {
  // With the version already at 1, this bootstrap does not perform the release, so it stays
  // pending for the restart below.
  defaults.setInteger(kVersionKey, 1);
  ASSERT_TRUE(analytics->bootstrap());
  analytics->client()->identify(tokenText());  // as an earlier version did
  ASSERT_TRUE(analytics->client()->isIdentified());

  // Without the mark the next bootstrap resets the identity and writes 1. The identity set after
  // that survives the second restart, because the mark is then found.
  defaults.remove(kVersionKey);  // the first start with the release
  restart();
  EXPECT_FALSE(analytics->client()->isIdentified());
  EXPECT_EQ(defaults.integer(kVersionKey), 1);

  analytics->client()->identify(tokenText());
  restart();  // never again
  EXPECT_TRUE(analytics->client()->isIdentified());
}

TEST_F(AnalyticsTest, WithoutATokenTheReleaseMarksItselfDoneAndTheClientKeepsItsOwnIdentity) {
  // Set before bootstrap(), so the token is already unreadable when the client is given its
  // identity.
  tokenItem.failReads(SecretStatus::NoService);
  ASSERT_TRUE(analytics->bootstrap());
  EXPECT_EQ(defaults.integer(kVersionKey), 1);
  // The client falls back to an ID of its own, which is still a UUID.
  EXPECT_FALSE(QUuid::fromString(analytics->client()->distinctId()).isNull());
  EXPECT_FALSE(tokenItem.stored());
}

TEST_F(AnalyticsTest, ABatchRefusedWith503IsSentAgainAndNoneIsLost) {
  ASSERT_TRUE(analytics->bootstrap());
  // The first two requests are answered with 503, and the client has to keep the batch and try
  // again.
  capture.server().failNext({503, "{}"}, 2);
  for (int i = 0; i < 5; ++i) analytics->capture(QStringLiteral("event_%1").arg(i));
  ASSERT_TRUE(sendAll());
  // Two refused tries and at least one accepted make three or more.
  EXPECT_GE(capture.batches().size(), 3);
  QStringList received;
  for (const QString& name : capture.eventNames()) {
    if (name.startsWith(QLatin1String("event_"))) received << name;
  }
  // Each event arrives once and in its original order. The filter above drops the lifecycle and
  // $set events, which are not part of the check.
  EXPECT_EQ(received, (QStringList{"event_0", "event_1", "event_2", "event_3", "event_4"}));
}

TEST_F(AnalyticsTest, EventsQueuedAtQuitAreSentAtTheNextStart) {
  ASSERT_TRUE(analytics->bootstrap());
  analytics->capture(QStringLiteral("captured_before_quit"));
  // No flush comes before or after the restart. The event waits in the shared folder, and the new
  // client must send it by itself, well before the one-hour interval.
  restart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !capture.event(QStringLiteral("captured_before_quit")).isEmpty(); },
                              30'000));
}

TEST_F(AnalyticsTest, ATestSinkTakesTheEventsInsteadOfTheClient) {
  // The fixture's own Analytics is released first, because the second one uses the same folder,
  // token and defaults.
  analytics.reset();
  test::RecordingAnalytics recording;
  Analytics withSink(defaults, *token, services.network, options(&recording));
  ASSERT_TRUE(withSink.bootstrap());
  withSink.capture(QStringLiteral("to_the_sink"), {{QStringLiteral("n"), 1}});
  EXPECT_EQ(recording.names(), QStringList{"to_the_sink"});
  // The real client is flushed as well, so the missing event below was never queued there and is
  // not merely late.
  ASSERT_TRUE(sendAll(withSink));
  EXPECT_TRUE(capture.event(QStringLiteral("to_the_sink")).isEmpty());
}

}  // namespace
}  // namespace dravin
