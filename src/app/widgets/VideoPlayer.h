#pragma once

#include <QPointer>
#include <QString>
#include <QWebEngineView>

#include "platform/video/PlayerPage.h"

class QWebEngineProfile;

namespace dravin {

class VideoPlayerController;

// The embedded player of one video, driven by its controller. An id that
// is no video id of the public service loads nothing: the controller is
// told the video failed. The page keeps no cookies or storage beyond the
// player's life.
class VideoPlayer : public QWebEngineView {
  Q_OBJECT

 public:
  struct Options {
    PlayerSource source;
    // Where web links the learner follows open: the desktop's browser.
    PlayerPage::OpenExternally openExternally;
  };

  VideoPlayer(const QString& videoID, VideoPlayerController& controller, Options options, QWidget* parent = nullptr);
  ~VideoPlayer() override;

  // The player page, or none when the id was refused.
  PlayerPage* playerPage() const { return page_; }

 private:
  QWebEngineProfile* profile_ = nullptr;
  PlayerPage* page_ = nullptr;
};

}  // namespace dravin
