/*
 * Exercises how a capture keeps where its text came from. record() flattens a Source into three
 * optional texts, app, title and link, and latestSource() builds a Source back from those, so what
 * they cannot hold, such as the desktop id, is gone afterwards. The first test records into one
 * Capture three times, which also shows that a later record clears what an earlier one left. The
 * second test covers the constructor.
 */
#include "core/notebook/Capture.h"

#include <gtest/gtest.h>

#include "support/PrintTo.h"
#include "core/notebook/Word.h"

namespace dravin {
namespace {

TEST(Capture, RecordFlattensASourceAndLatestSourceRebuildsIt) {
  Source web;
  web.app = QStringLiteral("Browser");
  web.desktopID = QStringLiteral("org.example.Browser");
  web.windowTitle = QStringLiteral("World - Browser");
  web.web = QUrl(QStringLiteral("https://example.org/world#part"));
  // Both addresses are set because the capture has one link text, so record() must choose between
  // them.
  web.document = QUrl::fromLocalFile(QStringLiteral("/tmp/world.html"));
  Capture c;
  c.record(web);
  EXPECT_EQ(c.sourceApp, QStringLiteral("Browser"));
  EXPECT_EQ(c.sourceTitle, QStringLiteral("World"));
  EXPECT_EQ(c.sourceLink, QStringLiteral("https://example.org/world#part")) << "the web address before the document";
  auto rebuilt = c.latestSource();
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->windowTitle, QStringLiteral("World"));
  EXPECT_EQ(rebuilt->desktopID, std::nullopt);
  EXPECT_EQ(rebuilt->web, web.web);
  EXPECT_EQ(rebuilt->document, std::nullopt);

  Source file;
  file.document = QUrl::fromLocalFile(QStringLiteral("/home/me/notes.txt"));
  c.record(file);
  // The file source names no app, so the "Browser" of the first record must be cleared and not
  // left standing.
  EXPECT_EQ(c.sourceApp, std::nullopt);
  EXPECT_EQ(c.sourceLink, QStringLiteral("file:///home/me/notes.txt"));
  // A file: link comes back as the document, an https: link as the web address.
  EXPECT_EQ(c.latestSource()->document, file.document);
  EXPECT_EQ(c.latestSource()->web, std::nullopt);

  c.record(Source::typed());
  EXPECT_EQ(c.sourceLink, std::nullopt);
  EXPECT_EQ(c.latestSource()->windowTitle, QStringLiteral("Typed"));
  EXPECT_FALSE(c.latestSource()->isTyped()) << "rebuilt typed text carries the title Typed";
  EXPECT_EQ(c.latestSource()->longTitle(), QStringLiteral("Typed"));

  c.sourceApp.reset();
  c.sourceTitle.reset();
  c.sourceLink = QStringLiteral("not a link");
  // The link text is enough for a source to exist, even though no address can be read from it;
  // with all three texts absent there is none.
  ASSERT_TRUE(c.latestSource());
  EXPECT_FALSE(c.latestSource()->web || c.latestSource()->document) << "an unreadable link gives neither";
  c.sourceLink.reset();
  EXPECT_EQ(c.latestSource(), std::nullopt);
}

TEST(Capture, NewCaptureKeepsItsGivenValuesAndNothingElse) {
  const QDateTime when(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);
  const QUuid reading = QUuid::createUuid();
  Capture c(QStringLiteral("run"), when, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("I run."),
            QStringLiteral("reading"), reading);
  EXPECT_EQ(c.rawText, QStringLiteral("run"));
  EXPECT_EQ(c.capturedAt, when);
  EXPECT_EQ(c.input, QStringLiteral("reading"));
  EXPECT_EQ(c.readingID, reading);
  EXPECT_FALSE(c.strokeThumbnail || c.externalID || c.topic || c.syncID || c.syncedFingerprint || c.sourceTitle);
  EXPECT_FALSE(c.word);
}

}  // namespace
}  // namespace dravin
