/*
 * Lets a forked child crash and reads in the parent what it left behind. CrashReport::install()
 * runs in the child and names the file, the crash writes it, and take() in the parent reads and
 * removes it. The last test leaves that reading to an AnalyticsClient, which looks in its own
 * folder at start and sends the crash as an event.
 */
#include "platform/analytics/CrashReport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "platform/analytics/AnalyticsClient.h"
#include "support/CaptureService.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

// A child that crashes: any end but a clean exit will do.
bool crashed(int status) { return !(WIFEXITED(status) && WEXITSTATUS(status) == 0); }

// The message is there to be searched for later: no part of it may turn up in the report.
void throwPrivateWords() { throw std::runtime_error("the learner's private words"); }
// An exception that leaves a noexcept function ends the process through std::terminate.
void callWithoutExceptions(void (*function)()) noexcept { function(); }

class CrashReportTest : public ::testing::Test {
 protected:
  // The crashing child is a fork of this process ("fast" style), so it
  // writes where this fixture's folder is.
  CrashReportTest() { GTEST_FLAG_SET(death_test_style, "fast"); }
  test::TempDir dir;
  // Built from dir, so it has to stay declared after it.
  const QString path = dir.path("crash.txt");
};

TEST_F(CrashReportTest, AFatalSignalIsRecordedAndReportedOnce) {
  // The block runs in the child alone, so the handlers it installs do not touch the test process.
  // The empty pattern accepts whatever the child prints.
  EXPECT_EXIT(
      {
        CrashReport::install(path);
        std::abort();
      },
      crashed, "");
  const auto report = CrashReport::take(path);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->type, QStringLiteral("SIGABRT"));
  EXPECT_EQ(report->value, QStringLiteral("Aborted"));
  ASSERT_FALSE(report->frames.isEmpty());
  for (const auto& frame : report->frames) EXPECT_FALSE(frame.module.contains(QLatin1Char('/')));
  EXPECT_FALSE(QFile::exists(path));  // taken: the next start reports nothing
  // A second take() finds no file and gives nothing, so one crash cannot be reported twice.
  EXPECT_FALSE(CrashReport::take(path));
}

TEST_F(CrashReportTest, AnUncaughtExceptionKeepsItsTypeButNotItsMessage) {
  EXPECT_EXIT(
      {
        CrashReport::install(path);
        callWithoutExceptions(throwPrivateWords);
      },
      crashed, "");
  const auto report = CrashReport::take(path);
  ASSERT_TRUE(report);
  // std::terminate normally ends in abort(), so the process also gets SIGABRT. The exception's
  // type must win over that signal, or the cause would be lost.
  EXPECT_EQ(report->type, QStringLiteral("std::runtime_error"));
  EXPECT_EQ(report->value, QStringLiteral("Uncaught exception"));
  const QByteArray event = QJsonDocument(QJsonObject::fromVariantMap(report->eventProperties())).toJson();
  EXPECT_FALSE(event.contains("private words"));
  // The default JSON output is indented and puts a blank after the colon, which this text has to
  // match.
  EXPECT_TRUE(event.contains("\"$exception_level\": \"fatal\""));
}

TEST_F(CrashReportTest, TheClientReportsTheLastRunsCrashAtStart) {
  EXPECT_EXIT(
      {
        CrashReport::install(dir.path("crash.txt"));
        std::raise(SIGSEGV);
      },
      crashed, "");
  test::CaptureService capture;
  AnalyticsConfig config;
  config.projectKey = QStringLiteral("phc_test");
  config.host = capture.url();
  config.folder = dir.path();
  config.captureErrors = true;
  QNetworkAccessManager network;
  AnalyticsClient client(config, network);
  // The report is queued while the client is built. Flushing sends it now instead of leaving it to
  // the default limits.
  client.flush();
  ASSERT_TRUE(capture.waitForEvents(1));
  const QJsonObject event = capture.event(QStringLiteral("$exception"));
  const QJsonObject exception =
      event.value(QStringLiteral("properties")).toObject().value(QStringLiteral("$exception_list")).toArray().at(0).toObject();
  EXPECT_EQ(exception.value(QStringLiteral("type")).toString(), QStringLiteral("SIGSEGV"));
  EXPECT_EQ(exception.value(QStringLiteral("value")).toString(), QStringLiteral("Segmentation fault"));
  EXPECT_FALSE(exception.value(QStringLiteral("mechanism")).toObject().value(QStringLiteral("handled")).toBool());
}

}  // namespace
}  // namespace dravin
