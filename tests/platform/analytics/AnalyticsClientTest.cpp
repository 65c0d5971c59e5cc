/*
 * Runs AnalyticsClient against a CaptureService and checks what arrives there, what lies in the
 * client's folder and what survives a restart. A captured event is kept as a file in the queue
 * folder, goes out in a batch, and leaves the folder once the batch is accepted or refused for
 * good. A restart is played by building a new client over the same folder. The fixture sets the
 * automatic limits so high that sending starts when a test flushes, or at a start that finds
 * events left over.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <QDir>
#include <QLoggingCategory>
#include <QFile>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <sys/stat.h>

#include "support/CaptureService.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;

// A missing key gives an empty object here and an empty string below, so a missing field shows up
// as a failed comparison.
QJsonObject props(const QJsonObject& event) { return event.value(QStringLiteral("properties")).toObject(); }
QString distinct(const QJsonObject& event) { return event.value(QStringLiteral("distinct_id")).toString(); }

class AnalyticsClientTest : public ::testing::Test {
 protected:
  // The base settings, which a test copies and changes before it starts a client. Each call reads
  // the address and the folder afresh from the fixture.
  AnalyticsConfig config() const {
    AnalyticsConfig c;
    c.projectKey = QStringLiteral("phc_test");
    c.host = capture.url();
    c.folder = folder.path();
    c.appVersion = QStringLiteral("1.2.0");
    // Ignores the identifier the client offers and answers with a fixed token, so tests can
    // compare identities by value.
    c.anonymousId = [](const QString&) { return QStringLiteral("INSTALL-TOKEN"); };
    c.flushAt = 1000;  // sent when a test flushes
    c.flushInterval = 1h;
    // Millisecond delays let a failed batch be tried again several times well within the wait of
    // waitUntilSent().
    c.retryDelay = 1ms;
    c.maxRetryDelay = 4ms;
    // Well under the 30 seconds of waitUntilSent(), so a request ended by this limit still leaves
    // time for a second attempt.
    c.requestTimeout = 5s;
    return c;
  }
  // A start of the application: a new client over the same folder.
  void start(AnalyticsConfig c) {
    // The old client goes first. Without this line the new one would be built while the old one
    // still worked on the same folder.
    client.reset();
    client = std::make_unique<AnalyticsClient>(std::move(c), network);
  }
  void start() { start(config()); }
  // Runs the event loop while it waits, which the network replies need. An empty queue means that
  // every event was sent or dropped, so a test that cares about delivery must also look at what
  // the service received.
  bool waitUntilSent() const {
    return QTest::qWaitFor([&] { return client->queuedCount() == 0; }, 30'000);
  }

  test::TempDir folder;
  test::CaptureService capture;
  QNetworkAccessManager network;
  // Declared last and so destroyed first, while the network manager, the service and the folder it
  // uses still exist.
  std::unique_ptr<AnalyticsClient> client;
};

TEST_F(AnalyticsClientTest, ABatchCarriesTheKeyTheEventsAndTheAnonymousIdentity) {
  start();
  EXPECT_EQ(client->distinctId(), QStringLiteral("INSTALL-TOKEN"));
  client->capture(QStringLiteral("word_captured"), {{QStringLiteral("kind"), QStringLiteral("word")},
                                                    {QStringLiteral("count"), 3},
                                                    {QStringLiteral("first"), true}});
  client->capture(QStringLiteral("mac_shortcut_changed"));
  // Both events wait, as two is far below the flushAt of 1000. One flush then takes them in a
  // single batch.
  EXPECT_EQ(client->queuedCount(), 2);
  client->flush();
  ASSERT_TRUE(waitUntilSent());

  const QList<QJsonObject> batches = capture.batches();
  ASSERT_EQ(batches.size(), 1);
  EXPECT_EQ(batches[0].value(QStringLiteral("api_key")).toString(), QStringLiteral("phc_test"));
  EXPECT_EQ(capture.eventNames(), (QStringList{"word_captured", "mac_shortcut_changed"}));
  const QJsonObject event = capture.event(QStringLiteral("word_captured"));
  EXPECT_EQ(distinct(event), QStringLiteral("INSTALL-TOKEN"));
  EXPECT_EQ(props(event).value(QStringLiteral("kind")).toString(), QStringLiteral("word"));
  EXPECT_EQ(props(event).value(QStringLiteral("count")).toInt(), 3);
  EXPECT_EQ(props(event).value(QStringLiteral("first")).toBool(), true);
  EXPECT_EQ(props(event).value(QStringLiteral("$os")).toString(), QStringLiteral("Linux"));
  // A malformed text parses to a null identifier, and on the next line to an invalid date, so
  // these two checks cover the format as well as the presence of the field.
  EXPECT_FALSE(QUuid::fromString(event.value(QStringLiteral("uuid")).toString()).isNull());
  EXPECT_TRUE(QDateTime::fromString(event.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs).isValid());
  const auto request = capture.server().requests().front();
  EXPECT_EQ(request.headers.find("Content-Type")->second, "application/json");
}

// The hook is asked at the first start, and its answer is kept in the folder. Later starts over
// that folder read the kept value and leave the hook alone.
TEST_F(AnalyticsClientTest, TheAnonymousIdentifierIsAskedForOnceAndKept) {
  AnalyticsConfig c = config();
  int asked = 0;
  QString offered;
  c.anonymousId = [&](const QString& o) {
    ++asked;
    offered = o;
    return QStringLiteral("TOKEN-A");
  };
  start(c);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(QUuid::fromString(offered).isNull());  // the client's own, offered to the hook
  EXPECT_EQ(client->anonymousId(), QStringLiteral("TOKEN-A"));

  start(c);  // a restart keeps it without asking again
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(client->distinctId(), QStringLiteral("TOKEN-A"));

  AnalyticsConfig own = config();
  own.anonymousId = [](const QString& o) { return o; };  // no token: the client's own identifier
  // A fresh folder, because the kept TOKEN-A in the first one would stop the hook from being asked
  // again.
  test::TempDir other;
  own.folder = other.path();
  start(own);
  EXPECT_FALSE(QUuid::fromString(client->anonymousId()).isNull());
}

// The first identify sends $identify, which links the account to the anonymous identity. A repeat
// for the same account sends only $set. After reset() new events carry the anonymous token again,
// so the expected order is $identify, signed_in_event, $set, signed_out_event.
TEST_F(AnalyticsClientTest, IdentifyMergesTheAnonymousIdentityAndResetReturnsToIt) {
  start();
  client->identify(QStringLiteral("ACCOUNT-1"), {{QStringLiteral("$internal_or_test_user"), false}});
  client->capture(QStringLiteral("signed_in_event"));
  client->identify(QStringLiteral("ACCOUNT-1"), {{QStringLiteral("$internal_or_test_user"), false}});
  EXPECT_TRUE(client->isIdentified());

  start();  // the identity survives a restart
  EXPECT_EQ(client->distinctId(), QStringLiteral("ACCOUNT-1"));
  client->reset();
  EXPECT_FALSE(client->isIdentified());
  EXPECT_EQ(client->distinctId(), QStringLiteral("INSTALL-TOKEN"));
  client->capture(QStringLiteral("signed_out_event"));
  client->flush();
  ASSERT_TRUE(waitUntilSent());

  EXPECT_EQ(capture.eventNames(), (QStringList{"$identify", "signed_in_event", "$set", "signed_out_event"}));
  const QJsonObject identify = capture.event(QStringLiteral("$identify"));
  EXPECT_EQ(distinct(identify), QStringLiteral("ACCOUNT-1"));
  EXPECT_EQ(props(identify).value(QStringLiteral("$anon_distinct_id")).toString(), QStringLiteral("INSTALL-TOKEN"));
  EXPECT_EQ(props(identify).value(QStringLiteral("$set")).toObject(),
            (QJsonObject{{QStringLiteral("$internal_or_test_user"), false}}));
  // The events are checked after reset(), yet the earlier ones still carry the account: an event
  // keeps the identity it was captured under, not the one in force when it is sent.
  EXPECT_EQ(distinct(capture.event(QStringLiteral("signed_in_event"))), QStringLiteral("ACCOUNT-1"));
  EXPECT_EQ(distinct(capture.event(QStringLiteral("$set"))), QStringLiteral("ACCOUNT-1"));
  EXPECT_EQ(distinct(capture.event(QStringLiteral("signed_out_event"))), QStringLiteral("INSTALL-TOKEN"));
}

// Temporary failures keep the batch for another attempt, while 400 and 401 drop it. In both kinds
// the queue ends up empty, so the number of requests tells them apart.
TEST_F(AnalyticsClientTest, FailedBatchesAreRetriedOrDroppedByTheirAnswer) {
  struct Case {
    const char* name;
    test::HttpServer::Fault fault;
    // How many requests in a row get the fault before the service answers normally again.
    int failures;
    bool delivered;
  };
  const Case cases[] = {
      {"503 twice: sent again later", {503, "{}"}, 2, true},
      {"500: sent again later", {500, "{}"}, 1, true},
      {"the connection cut off: sent again later", {0, "", 0, true}, 1, true},
      // Longer than the wait below: only the request's own limit ends it.
      {"no answer within the request's limit: sent again", {0, "", 120'000}, 1, true},
      {"429 asks to come back later", {429, "{}"}, 1, true},
      {"400 is refused: dropped", {400, "{}"}, 1, false},
      {"401 is refused: dropped", {401, "{}"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so events left by one failure cannot add to the next case's batches.
    test::TempDir caseFolder;
    AnalyticsConfig cfg = config();
    cfg.folder = caseFolder.path();
    start(cfg);
    // Forgets the requests of the case before, since the counts below start from zero.
    capture.server().clearRequests();
    capture.server().failNext(c.fault, c.failures);
    for (int i = 0; i < 3; ++i) client->capture(QStringLiteral("event_%1").arg(i));
    client->flush();
    ASSERT_TRUE(waitUntilSent());
    // Two 503 answers and then a delivery make 2 + 1 = 3 requests; a refused batch makes 1 + 0 =
    // 1. Failed requests count too, since batches() lists what each request carried.
    const size_t expectedRequests = static_cast<size_t>(c.failures) + (c.delivered ? 1 : 0);
    ASSERT_TRUE(capture.waitForRequests(expectedRequests));
    const QList<QJsonObject> batches = capture.batches();
    ASSERT_EQ(batches.size(), static_cast<qsizetype>(expectedRequests));
    if (c.delivered) {
      // The last attempt carries the very same events.
      EXPECT_EQ(batches.last().value(QStringLiteral("batch")).toArray(),
                batches.first().value(QStringLiteral("batch")).toArray());
    }
    // Dropped events must leave the disk as well, or the next start would send them again.
    EXPECT_TRUE(QDir(caseFolder.path("queue")).isEmpty());
  }
}

// Plays a quit with one event already tried in vain and one never tried. Both must reach the
// service at the next start, in the order they were captured.
TEST_F(AnalyticsClientTest, EventsQueuedAtQuitAreSentAtTheNextStart) {
  start();
  capture.server().failNext({503, "{}"}, 1);
  client->capture(QStringLiteral("before_quit_sent_once"));
  client->flush();
  ASSERT_TRUE(capture.waitForRequests(1));  // failed: still queued
  client->capture(QStringLiteral("before_quit_never_sent"));
  EXPECT_EQ(client->queuedCount(), 2);
  // One file for each waiting event, the failed one included: a failed attempt must not remove its
  // file.
  const QStringList onDisk = QDir(folder.path("queue")).entryList(QDir::Files);
  EXPECT_EQ(onDisk.size(), 2);

  start();  // the next start sends them by itself
  ASSERT_TRUE(capture.waitForEvents(2));
  ASSERT_TRUE(waitUntilSent());
  // The first event travelled twice, in the failed request and again after the restart, but is
  // listed just once.
  EXPECT_EQ(capture.eventNames(), (QStringList{"before_quit_sent_once", "before_quit_never_sent"}));
  EXPECT_TRUE(QDir(folder.path("queue")).isEmpty());
}

TEST_F(AnalyticsClientTest, SendsInBatchesOnceEnoughEventsWait) {
  AnalyticsConfig c = config();
  // Four events stay below the limit and cause no request. The fifth reaches it, and with two
  // events at most in a batch the queue goes out as 2, 2 and 1.
  c.flushAt = 5;
  c.maxBatchSize = 2;
  start(c);
  for (int i = 0; i < 4; ++i) client->capture(QStringLiteral("e%1").arg(i));
  EXPECT_EQ(capture.server().requestCount(), 0u);
  client->capture(QStringLiteral("e4"));  // the fifth starts sending, two at a time
  ASSERT_TRUE(capture.waitForEvents(5));
  QList<qsizetype> sizes;
  for (const QJsonObject& batch : capture.batches()) sizes << batch.value(QStringLiteral("batch")).toArray().size();
  EXPECT_EQ(sizes, (QList<qsizetype>{2, 2, 1}));
  EXPECT_EQ(capture.eventNames(), (QStringList{"e0", "e1", "e2", "e3", "e4"}));
}

// With room for three, capturing e0 to e4 drops e0 and e1. The unreadable file added afterwards
// must neither hold up the remaining three nor keep the count above zero.
TEST_F(AnalyticsClientTest, AFullQueueDropsTheOldestAndUnreadableFilesAreSkipped) {
  AnalyticsConfig c = config();
  c.maxQueueSize = 3;
  start(c);
  for (int i = 0; i < 5; ++i) client->capture(QStringLiteral("e%1").arg(i));
  EXPECT_EQ(client->queuedCount(), 3);
  // The client is closed before the file is written, so the file is found by a new client reading
  // the folder, as after a real quit.
  client.reset();
  QFile junk(folder.path("queue/0000000000000-00000000.json"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // JSON that ends in the middle of a string, as a write that was broken off would leave it.
  junk.write("{\"event\": \"cut sho");
  junk.close();

  start(c);
  ASSERT_TRUE(waitUntilSent());
  EXPECT_EQ(capture.eventNames(), (QStringList{"e2", "e3", "e4"}));
}

TEST_F(AnalyticsClientTest, AFileThatIsNotTheQueuesOwnIsNeverSentAndAnEventIsSentOnce) {
  start();
  capture.server().failNext({503, "{}"}, 1);
  client->capture(QStringLiteral("kept_once"));
  client->flush();
  ASSERT_TRUE(capture.waitForRequests(1));  // failed: still queued
  client.reset();
  QDir queue(folder.path("queue"));
  const QStringList own = queue.entryList(QDir::Files);
  ASSERT_EQ(own.size(), 1);
  // The same event under names that are not the queue's own.
  const QByteArray event = [&] {
    QFile f(queue.filePath(own.first()));
    // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a lambda that returns
    // the file's bytes cannot do.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }();
  // Two names differ from a real one only in the case of the ending, one lacks the digits, and one
  // adds a further ending. All hold a readable event, so only the name can keep them from being
  // sent.
  for (const QString& name : {QString(own.first()).replace(QLatin1String(".json"), QLatin1String(".JSON")),
                              QString(own.first()).replace(QLatin1String(".json"), QLatin1String(".Json")),
                              QStringLiteral("notes.json"), QStringLiteral("0000000000001-00000000.json.bak")}) {
    QFile f(queue.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(event);
  }

  capture.server().clearRequests();
  start();
  ASSERT_TRUE(waitUntilSent());
  EXPECT_EQ(capture.eventNames(), QStringList{"kept_once"});
  // An empty folder means that the foreign files were removed too, not merely passed over.
  EXPECT_TRUE(QDir(folder.path("queue")).isEmpty()) << QDir(folder.path("queue")).entryList(QDir::Files).join(' ').toStdString();

  capture.server().clearRequests();
  // Had a copy or the sent event stayed behind, this start or the flush after it would make a
  // request.
  start();  // the next launch has nothing left to send
  client->flush();
  EXPECT_EQ(client->queuedCount(), 0);
  EXPECT_EQ(capture.server().requestCount(), 0u);
}

// Runs the same four events under both settings. The hook must see the client's own $set and
// $identify as well as the captured events, which is why all four are checked for the stamp.
TEST_F(AnalyticsClientTest, BeforeSendSeesEveryEventAndPersonProfilesFollowTheSetting) {
  for (const bool forAll : {false, true}) {
    SCOPED_TRACE(forAll ? "profiles for every event" : "profiles for identified persons only");
    test::TempDir caseFolder;
    AnalyticsConfig c = config();
    c.folder = caseFolder.path();
    c.personProfilesForAll = forAll;
    c.beforeSend = [](AnalyticsEvent e) {
      // Replaces the value the sender gave: the first event arrives with "seen" and not
      // "sender's", so the hook has the last word on the properties.
      e.properties.insert(QStringLiteral("stamp"), QStringLiteral("seen"));
      return e;
    };
    start(c);
    capture.server().clearRequests();
    client->capture(QStringLiteral("anonymous_event"), {{QStringLiteral("stamp"), QStringLiteral("sender's")}});
    client->setPersonProperties({{QStringLiteral("plan"), QStringLiteral("free")}});
    client->identify(QStringLiteral("ACCOUNT-2"));
    client->capture(QStringLiteral("identified_event"));
    client->flush();
    ASSERT_TRUE(waitUntilSent());
    const QList<QJsonObject> events = capture.events();
    ASSERT_EQ(events.size(), 4);
    for (const QJsonObject& e : events) EXPECT_EQ(props(e).value(QStringLiteral("stamp")).toString(), "seen");
    const QJsonObject anonymous = props(capture.event(QStringLiteral("anonymous_event")));
    // The mark is present only on the event captured before identify(), and only when profiles are
    // not wanted for everyone. The identified event lacks it under both settings.
    EXPECT_EQ(anonymous.contains(QStringLiteral("$process_person_profile")), !forAll);
    EXPECT_FALSE(props(capture.event(QStringLiteral("identified_event"))).contains("$process_person_profile"));
  }
}

// Three starts over one folder: the first is an install, the second an ordinary launch, and the
// third an update from 1.2.0 to 1.3.0. Their events pass from one client to the next through the
// queue folder.
TEST_F(AnalyticsClientTest, LifecycleEventsMarkInstallUpdateAndEveryStart) {
  AnalyticsConfig c = config();
  c.captureLifecycleEvents = true;
  start(c);
  start(c);
  c.appVersion = QStringLiteral("1.3.0");
  start(c);
  client->flush();
  ASSERT_TRUE(waitUntilSent());
  QStringList launches;
  for (const QJsonObject& e : capture.events()) {
    const QString name = e.value(QStringLiteral("event")).toString();
    if (name.startsWith(QLatin1String("Application "))) launches << name;
  }
  // Activation changes of the offscreen platform may add Backgrounded/Opened pairs; the launches stay in order.
  launches.removeAll(QStringLiteral("Application Backgrounded"));
  EXPECT_EQ(launches.mid(0, 2), (QStringList{"Application Installed", "Application Opened"}));
  EXPECT_TRUE(launches.contains(QStringLiteral("Application Updated")));
  const QJsonObject updated = props(capture.event(QStringLiteral("Application Updated")));
  EXPECT_EQ(updated.value(QStringLiteral("previous_version")).toString(), QStringLiteral("1.2.0"));
  EXPECT_EQ(updated.value(QStringLiteral("version")).toString(), QStringLiteral("1.3.0"));
  // Three launches but one install, so the later starts must recognise the folder as already in
  // use.
  EXPECT_EQ(launches.count(QStringLiteral("Application Installed")), 1);
  EXPECT_FALSE(props(capture.event(QStringLiteral("Application Opened"))).value("from_background").toBool());
}

TEST_F(AnalyticsClientTest, CaptureFromAnotherThreadIsQueued) {
  start();
  std::thread worker([this] { client->capture(QStringLiteral("from_a_worker")); });
  worker.join();
  // The event may still have to be handed to the client's own thread after the worker has ended,
  // so the count is polled while the event loop runs.
  ASSERT_TRUE(QTest::qWaitFor([&] { return client->queuedCount() == 1; }, 30'000));
  client->flush();
  ASSERT_TRUE(capture.waitForEvents(1));
  EXPECT_EQ(capture.eventNames(), QStringList{"from_a_worker"});
}

// The identity and every queued event carry the installation token: the
// user alone may read them, whatever an earlier version left, and no log
// line names it.
TEST_F(AnalyticsClientTest, TheTokensFilesAreTheUsersAloneAndNoLogLineNamesIt) {
  // Gives the permission bits, or 01000 when the file cannot be read. The mask leaves at most
  // 0777, so a missing file can never pass for one with the right mode.
  const auto mode = [](const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 01000u;
  };
  // An earlier run's queue, open to everyone.
  const QString queue = folder.path(QStringLiteral("queue"));
  ASSERT_TRUE(QDir().mkpath(queue));
  ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
  ::chmod(QFile::encodeName(queue).constData(), 0755);
  // The folders and this file start out open to others, so the modes checked below must come from
  // the client tightening them and not from how it creates new ones.
  QFile earlier(queue + QStringLiteral("/1700000000000-0.json"));
  ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
  earlier.write(R"({"event":"old","distinct_id":"INSTALL-TOKEN","properties":{}})");
  earlier.close();
  ::chmod(QFile::encodeName(earlier.fileName()).constData(), 0644);

  QStringList lines;
  // Qt takes a plain function pointer as its handler, so the lambda cannot capture lines. A static
  // pointer can be used without a capture.
  static QStringList* sink = nullptr;
  sink = &lines;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { *sink << line; });
  // Switches the debug lines on as well, so that a token named only there is caught too.
  QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
  start();
  client->capture(QStringLiteral("word_captured"));
  client->flush();
  // The result is stored and checked only after the handler is put back. An ASSERT here could
  // return early and leave a handler that writes to the destroyed list.
  const bool sent = waitUntilSent();
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);
  ASSERT_TRUE(sent);

  EXPECT_EQ(mode(folder.path()), 0700u);
  EXPECT_EQ(mode(folder.path(QStringLiteral("identity.json"))), 0600u);
  EXPECT_EQ(mode(queue), 0700u);
  // The queue has just been emptied by sending, so a new event is needed to have a file whose mode
  // can be checked.
  client->capture(QStringLiteral("word_saved"));
  for (const QString& name : QDir(queue).entryList(QDir::Files))
    EXPECT_EQ(mode(queue + u'/' + name), 0600u) << name.toStdString();
  // Without a file the loop above would check nothing and pass.
  EXPECT_FALSE(QDir(queue).entryList(QDir::Files).isEmpty());
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("INSTALL-TOKEN"))) << line.toStdString();
}

}  // namespace
}  // namespace dravin
