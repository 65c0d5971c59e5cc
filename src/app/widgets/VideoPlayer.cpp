/*
 * Shows one video in a web view and ties it to a controller: what the page posts goes to the
 * controller, whose play and stop requests reach the page through the bridge.
 */
#include "app/widgets/VideoPlayer.h"

#include <QWebEngineProfile>

#include "core/reading/VideoPlayerController.h"
#include "platform/logging/Log.h"
#include "platform/video/PlayerBridge.h"

namespace dravin {

VideoPlayer::VideoPlayer(const QString& videoID, VideoPlayerController& controller, Options options, QWidget* parent)
    : QWebEngineView(parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  if (!VideoPlayerController::isVideoID(videoID)) {
    qCWarning(lcApp, "video player: refusing a video id that is none");
    // Goes in by the same slot as the page's own posts. page_ stays null here, which the
    // destructor's delete accepts.
    controller.receive(QStringLiteral("error"));
    return;
  }
  // A profile without a name keeps everything in memory.
  profile_ = new QWebEngineProfile(this);
  page_ = new PlayerPage(profile_, videoID, options.source, std::move(options.openExternally), profile_);
  setPage(page_);
  PlayerBridge& bridge = page_->bridge();
  connect(&bridge, &PlayerBridge::posted, &controller, &VideoPlayerController::receive);
  connect(&controller, &VideoPlayerController::playRequested, &bridge, &PlayerBridge::play);
  connect(&controller, &VideoPlayerController::stopRequested, &bridge, &PlayerBridge::stop);
  // Started last, once the connections stand, so that nothing the page posts goes past the
  // controller.
  page_->start();
}

VideoPlayer::~VideoPlayer() {
  // The page goes before its profile.
  delete page_;
  page_ = nullptr;
}

}  // namespace dravin
