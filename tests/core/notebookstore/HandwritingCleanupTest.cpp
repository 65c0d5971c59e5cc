/*
 * Runs HandwritingCleanup over a real store and checks that it removes the images of captures page
 * by page, reports how many it removed, and marks itself finished in the defaults only after a
 * complete pass. The work proceeds through the event loop, so a test either waits for the finished
 * signal or pumps events itself to stop part-way. The defaults and the store belong to the fixture
 * and outlive a single pass, which lets a second run() stand for the next launch of the
 * application.
 */
#include "core/notebookstore/HandwritingCleanup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>

#include <cstdio>

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

// Runs the clean-up of handwriting images over a store, capturing what it writes.
class RetireHandwritingImages : public ::testing::Test {
 protected:
  // `count` captures a minute apart; those whose index is in `withImage` carry an image.
  void fill(int count, const QSet<int>& withImage, const std::optional<QString>& input = {}) {
    // Each call adds a word with its own captures, so a test can call fill() twice to mix captures
    // with different inputs.
    auto w = store.context().insert(std::make_shared<Word>(QStringLiteral("run"), QDateTime::currentDateTimeUtc()));
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
      // The bytes need not be a real picture, because withImages() asks only whether the column is
      // null.
      auto c = std::make_shared<Capture>(QStringLiteral("run"), start.addSecs(60 * i),
                                         withImage.contains(i) ? std::optional<QByteArray>("png") : std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt, input, std::nullopt);
      c->word.set(w);
    }
    ASSERT_TRUE(store.context().save());
  }

  // Returns what the pass printed, or an empty string if it printed nothing. The output goes to a
  // temporary file so that it can be read back.
  QString run() {
    std::FILE* out = std::tmpfile();
    auto pass = HandwritingCleanup::started(store.context(), defaults, out);
    waitFor(*pass);
    // C requires repositioning a stream between writing and reading it; this also takes the read
    // back to the start.
    std::rewind(out);
    char buffer[256] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    return QString::fromUtf8(buffer, qsizetype(n));
  }

  static void waitFor(HandwritingCleanup& pass) {
    QEventLoop loop;
    QObject::connect(&pass, &HandwritingCleanup::finished, &loop, &QEventLoop::quit);
    // A pass that has already finished will not emit the signal again, and waiting for it would
    // block the test for good.
    if (pass.isRunning()) loop.exec();
  }

  bool done() const { return defaults.stored(DefaultsKeys::handwritingImagesRetired).value_or(false); }
  qint64 withImages() {
    return store.context().count(store::Fetch<Capture>().where(&Capture::strokeThumbnail, store::Op::IsNotNull));
  }

  Defaults defaults;
  test::NotebookStore store;
};

TEST_F(RetireHandwritingImages, RemovesEveryImageOverSeveralPagesAndReportsTheCount) {
  QSet<int> images;
  // Indexes 0, 45 and so on up to 405: five fall in captures 0 to 199, four in 200 to 399 and one
  // in the short last page.
  for (int i = 0; i < 10; ++i) images.insert(i * 45);  // on all three pages
  fill(450, images);
  // Created after fill() has saved, so it counts the saves of the clean-up alone.
  QSignalSpy saves(&store.context(), &store::Context::saved);
  EXPECT_EQ(run(), QStringLiteral("[dravin] 손글씨 그림 10개를 지웠습니다.\n"));
  EXPECT_TRUE(done());
  EXPECT_EQ(withImages(), 0);
  EXPECT_EQ(saves.count(), 3) << "one save per page of 200";
  // None of these captures had an input, so those that lost an image, and no others, now say
  // "pen".
  EXPECT_EQ(store.context().count(store::Fetch<Capture>().where(&Capture::input, store::Op::Equal, QStringLiteral("pen"))),
            10);
}

TEST_F(RetireHandwritingImages, KeepsAnInputAndLeavesCapturesWithoutAnImageAlone) {
  // Of these three just the first has an image, and its "desktop" has to survive. In the second
  // batch the capture with an image becomes "pen" and the other keeps no input, shown as "-"
  // below.
  fill(3, {0}, QStringLiteral("desktop"));
  fill(2, {0});
  EXPECT_EQ(run(), QStringLiteral("[dravin] 손글씨 그림 2개를 지웠습니다.\n"));
  const auto captures = store.context().fetch(store::Fetch<Capture>().orderBy(&Capture::rawText));
  QStringList inputs;
  for (const auto& c : captures) inputs << c->input.value_or(QStringLiteral("-"));
  // All captures have the same raw text, so the fetch order settles nothing; sorting gives the
  // comparison a fixed order.
  inputs.sort();
  EXPECT_EQ(inputs, (QStringList{QStringLiteral("-"), QStringLiteral("desktop"), QStringLiteral("desktop"),
                                 QStringLiteral("desktop"), QStringLiteral("pen")}));
}

TEST_F(RetireHandwritingImages, WithoutCapturesOrWithoutImagesItFinishesQuietly) {
  EXPECT_EQ(run(), QString());
  EXPECT_TRUE(done()) << "no captures";

  // The first run has set the mark; left in place, it would make the second run stop at once and
  // prove nothing.
  defaults.remove(DefaultsKeys::handwritingImagesRetired);
  // Exactly two full pages, so the end of the captures coincides with the end of a page.
  fill(400, {});
  EXPECT_EQ(run(), QString());
  EXPECT_TRUE(done());
}

TEST_F(RetireHandwritingImages, DoesNothingOnceFinished) {
  fill(2, {0, 1});
  // The mark alone decides: both images are still there, and they stay.
  defaults.set(DefaultsKeys::handwritingImagesRetired, true);
  EXPECT_EQ(run(), QString());
  EXPECT_EQ(withImages(), 2);
}

TEST_F(RetireHandwritingImages, AFailedSaveKeepsEarlierPagesAndRunsAgainNextTime) {
  // Index 5 lies on the first page and 250 on the second, so each page has one image to remove.
  fill(300, {5, 250});
  // The first page's save succeeds; the second fails.
  QObject::connect(&store.context(), &store::Context::saved, [this] { store.saveFaults.failNext(1); });
  // Nothing is reported although the first page did lose its image: the message belongs to a
  // completed pass.
  EXPECT_EQ(run(), QString());
  EXPECT_FALSE(done());
  // Saves keep failing until the application ends: closing cannot write the
  // second page either, and the next launch finds it as it was.
  store.saveFaults.failNext(1);
  store.reopen();
  EXPECT_EQ(withImages(), 1) << "the first page stays saved";
  // The count covers this run alone; the image removed before the failure is not added.
  EXPECT_EQ(run(), QStringLiteral("[dravin] 손글씨 그림 1개를 지웠습니다.\n"));
  EXPECT_TRUE(done());
}

TEST_F(RetireHandwritingImages, CapturesThatCannotBeCountedAreNotMarkedClean) {
  fill(2, {0});
  // With its table renamed, counting the captures fails instead of giving zero. Zero would count
  // as finished, as in the test without captures, so the two must be told apart.
  ASSERT_TRUE(store.container().database().exec("ALTER TABLE \"Capture\" RENAME TO \"CaptureAside\""));
  EXPECT_EQ(run(), QString());
  EXPECT_FALSE(done()) << "an unfinished clean-up is never marked finished";
}

TEST_F(RetireHandwritingImages, AnInterruptedPassResumesAfterThePositionItKept) {
  // Thirty pages of 200, with an image on the first and one on the last, so stopping in between
  // leaves exactly one to remove.
  fill(6000, {10, 5990});
  const QString position = DefaultsKeys::handwritingImagesPosition.name;
  {
    std::FILE* out = std::tmpfile();
    auto pass = HandwritingCleanup::started(store.context(), defaults, out);
    // Runs page after page until it keeps a position, then the application quits.
    while (pass->isRunning() && !defaults.contains(position)) QCoreApplication::processEvents();
    // Had the pass run to its end, the loop above would have stopped too, and nothing below would
    // test an interruption.
    ASSERT_TRUE(pass->isRunning());
    std::fclose(out);
  }
  // Gives any event left by the destroyed pass the chance to run; the position and the images must
  // not move.
  QCoreApplication::processEvents();
  EXPECT_FALSE(done());
  EXPECT_EQ(defaults.integer(position), 5000) << "25 pages of 200 done";
  EXPECT_EQ(withImages(), 1) << "the first page's image is gone, the last page's not yet";
  // An image behind the position is not visited again: the pass goes on from there.
  ASSERT_TRUE(store.container().database().exec("UPDATE \"Capture\" SET \"strokeThumbnail\" = x'01' WHERE \"id\" = 3"));
  store.reopen();
  // Two images exist now, the one put back at id 3 and the one on the last page. Only the latter
  // lies beyond position 5000, so one is reported and one remains.
  EXPECT_EQ(run(), QStringLiteral("[dravin] 손글씨 그림 1개를 지웠습니다.\n"));
  EXPECT_TRUE(done());
  EXPECT_FALSE(defaults.contains(position)) << "a finished pass keeps no position";
  EXPECT_EQ(withImages(), 1);
}

TEST_F(RetireHandwritingImages, APassLetGoOfStopsAtOnceAndTouchesNothing) {
  fill(1000, {900});
  {
    // The pass is destroyed at the end of this block before any event has been processed, so not
    // even its first page has run.
    auto pass = HandwritingCleanup::started(store.context(), defaults);
    EXPECT_TRUE(pass->isRunning()) << "the first page waits for the event loop";
  }
  store.reopen();  // the context it worked on is gone too
  // Several rounds, so that a page still queued would run now and show itself by touching a
  // context that no longer exists or by removing the image.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(done());
  EXPECT_EQ(withImages(), 1);
}

}  // namespace
}  // namespace dravin
