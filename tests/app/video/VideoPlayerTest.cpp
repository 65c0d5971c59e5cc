#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/widgets/VideoPlayer.h"
#include "core/reading/VideoPlayerController.h"
#include "support/DesktopTarget.h"
#include "support/PlayerDouble.h"

// Qt WebEngine's Chromium frees some of its own objects with a size other
// than they were made with (its allocator allows it), and it, fontconfig
// and the OpenGL driver it loads leave objects behind at exit: checks that
// would stop or fail this test in code that is not ours.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0:detect_leaks=0"; }

namespace dravin {
namespace {

using test::waitUntil;

class VideoPlayerTest : public ::testing::Test {
 protected:
  std::unique_ptr<VideoPlayer> player(const QString& id) {
    auto view = std::make_unique<VideoPlayer>(
        id, controller, VideoPlayer::Options{double_.source(), [this](const QUrl& url) { opened.push_back(url); }});
    view->resize(320, 180);
    view->show();
    return view;
  }
  // A value of the page's own script world, as text.
  QString evaluate(VideoPlayer& view, const QString& script) {
    std::optional<QString> out;
    view.page()->runJavaScript(script, [&out](const QVariant& v) { out = v.toString(); });
    if (!waitUntil([&] { return out.has_value(); }, 5000)) return QStringLiteral("<no answer>");
    return *out;
  }

  test::PlayerDouble double_;
  VideoPlayerController controller;
  std::vector<QUrl> opened;
};

TEST_F(VideoPlayerTest, ThePagesMessagesDriveTheFlagsAndPlayStopsAtItsEnd) {
  // Playing before the page is ready does nothing.
  QSignalSpy asked(&controller, &VideoPlayerController::playRequested);
  auto view = player(QStringLiteral("dQw4w9WgXcQ"));
  controller.play(0, 1, 1);
  EXPECT_FALSE(controller.playing());
  EXPECT_EQ(asked.count(), 0);

  ASSERT_TRUE(waitUntil([&] { return controller.ready(); }));
  EXPECT_FALSE(controller.failed());
  EXPECT_FALSE(controller.startedAt());

  controller.play(2.0, 2.4, 0.75);
  EXPECT_TRUE(controller.playing());
  ASSERT_TRUE(waitUntil([&] { return controller.startedAt().has_value(); }, 5000));
  EXPECT_NEAR(*controller.startedAt(), 2.0, 0.05);
  // The clip ends by itself at 2.4 s of the video, at three quarters speed.
  ASSERT_TRUE(waitUntil([&] { return !controller.playing(); }, 5000));
  EXPECT_EQ(evaluate(*view, QStringLiteral("String(playerDouble.rate)")), QStringLiteral("0.75"));
  const double stoppedAt = evaluate(*view, QStringLiteral("String(playerDouble.time())")).toDouble();
  EXPECT_GE(stoppedAt, 2.4);
  EXPECT_LT(stoppedAt, 2.7);
  EXPECT_EQ(evaluate(*view, QStringLiteral("String(playerDouble.pauses)")), QStringLiteral("1"));

  // Stopping a clip part way.
  controller.play(0, 30, 1);
  ASSERT_TRUE(waitUntil([&] { return evaluate(*view, QStringLiteral("String(playerDouble.plays)")) == u"2"; }, 5000));
  controller.stop();
  EXPECT_FALSE(controller.playing());
  EXPECT_TRUE(waitUntil([&] { return evaluate(*view, QStringLiteral("String(playerDouble.pauses)")) == u"2"; }, 5000));
}

TEST_F(VideoPlayerTest, TimesAndRatesMustBeNumbers) {
  auto view = player(QStringLiteral("dQw4w9WgXcQ"));
  ASSERT_TRUE(waitUntil([&] { return controller.ready(); }));
  QSignalSpy asked(&controller, &VideoPlayerController::playRequested);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  controller.play(nan, 1, 1);
  controller.play(0, inf, 1);
  controller.play(0, 1, nan);
  controller.play(0, 1, 0);
  EXPECT_EQ(asked.count(), 0);
  EXPECT_FALSE(controller.playing());
  controller.play(-3, 1, 1);
  ASSERT_EQ(asked.count(), 1);
  EXPECT_EQ(asked.at(0).at(0).toDouble(), 0.0);  // never before the start
}

TEST_F(VideoPlayerTest, AVideoThatCannotPlayFails) {
  auto view = player(QStringLiteral("broken_video"));
  ASSERT_TRUE(waitUntil([&] { return controller.failed(); }));
  EXPECT_FALSE(controller.ready());
  EXPECT_FALSE(controller.playing());
}

TEST_F(VideoPlayerTest, ABadVideoIdIsRefusedBeforeAnyPageLoads) {
  for (const QString& id : {QStringLiteral("../x"), QStringLiteral("a\"b"), QStringLiteral("x');alert(1);//"),
                            QString(65, u'a'), QString()}) {
    VideoPlayerController refused;
    VideoPlayer view(id, refused, VideoPlayer::Options{double_.source(), {}});
    EXPECT_TRUE(refused.failed()) << id.toStdString();
    EXPECT_EQ(view.playerPage(), nullptr) << id.toStdString();
  }
  EXPECT_EQ(double_.http().requestCount(), 0u);
}

TEST_F(VideoPlayerTest, ThePlayerStaysOnItsPage) {
  auto view = player(QStringLiteral("dQw4w9WgXcQ"));
  ASSERT_TRUE(waitUntil([&] { return controller.ready(); }));
  QSignalSpy refused(view->playerPage(), &PlayerPage::navigationRefused);

  // A script sending the window to another page that is no web link is
  // refused, and nothing opens.
  view->page()->runJavaScript(QStringLiteral("location.href = 'qrc:/video/bridge.js';"));
  ASSERT_TRUE(waitUntil([&] { return refused.count() >= 1; }, 5000));
  EXPECT_EQ(refused.at(0).at(0).toUrl().path(), QStringLiteral("/video/bridge.js"));
  EXPECT_TRUE(opened.empty());

  // A web link the learner follows opens in the browser instead.
  view->page()->runJavaScript(QStringLiteral(
      "var a = document.createElement('a'); a.href = 'https://example.org/watch'; a.textContent = 'x';"
      "document.body.appendChild(a); a.click();"));
  ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 5000));
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://example.org/watch"))}));
  EXPECT_TRUE(waitUntil([&] { return refused.count() >= 2; }, 5000));
  // And one, clicked by the learner, that would open a window of its own.
  view->page()->runJavaScript(QStringLiteral(
      "var b = document.createElement('a'); b.href = 'https://example.org/new'; b.target = '_blank';"
      "b.style = 'position:fixed;left:0;top:0;width:100%;height:100%;z-index:9;display:block;background:red';"
      "document.body.appendChild(b); 'placed';"));
  ASSERT_TRUE(waitUntil([&] { return evaluate(*view, QStringLiteral("document.querySelector('a[target]') ? 'y' : 'n'")) == u"y"; }));
  QWidget* surface = view->focusProxy();
  ASSERT_NE(surface, nullptr);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, surface->height() / 2));
  ASSERT_TRUE(waitUntil([&] { return opened.size() >= 2; }, 5000));
  EXPECT_EQ(opened.back(), QUrl(QStringLiteral("https://example.org/new")));

  EXPECT_TRUE(PlayerPage::isPlayerPage(view->page()->url())) << view->page()->url().toString().toStdString();
  EXPECT_TRUE(controller.ready());
  EXPECT_FALSE(controller.failed());
}

TEST_F(VideoPlayerTest, ThePagesScriptsCannotReachTheBridge) {
  auto view = player(QStringLiteral("dQw4w9WgXcQ"));
  ASSERT_TRUE(waitUntil([&] { return controller.ready(); }));
  // The channel lives in a world of its own: the page's world has no transport.
  EXPECT_EQ(evaluate(*view, QStringLiteral("typeof qt === 'undefined' ? 'none' : typeof qt.webChannelTransport")),
            QStringLiteral("none"));
}

TEST(VideoPlayerController, MessagesAndCommands) {
  VideoPlayerController c;
  QSignalSpy stops(&c, &VideoPlayerController::stopRequested);
  c.receive(QStringLiteral("at:1.5"));
  EXPECT_EQ(c.startedAt(), 1.5);
  c.receive(QStringLiteral("at:soon"));
  EXPECT_EQ(c.startedAt(), 1.5);
  c.receive(QStringLiteral("ready"));
  EXPECT_TRUE(c.ready());
  c.play(0, 2, 1);
  EXPECT_TRUE(c.playing());
  c.receive(QStringLiteral("ended"));
  EXPECT_FALSE(c.playing());
  c.play(0, 2, 1);
  c.receive(QStringLiteral("something else"));
  EXPECT_TRUE(c.playing());
  c.receive(QStringLiteral("error"));
  EXPECT_TRUE(c.failed());
  EXPECT_FALSE(c.playing());
  c.stop();
  EXPECT_EQ(stops.count(), 1);
  EXPECT_TRUE(VideoPlayerController::isVideoID(QStringLiteral("dQw4w9WgXcQ")));
  EXPECT_FALSE(VideoPlayerController::isVideoID(QStringLiteral("dQw4w9WgXcQ&x=1")));
}

}  // namespace
}  // namespace dravin
