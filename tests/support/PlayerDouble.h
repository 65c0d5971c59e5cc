#pragma once

#include <QUrl>

#include "platform/video/PlayerPage.h"
#include "support/HttpServer.h"

namespace dravin::test {

// The public video service's player script, played by a double on
// loopback: `YT.Player` keeps a clock of its own that runs at the rate it
// is given while playing, reports ready (or, for the video "broken_video",
// error 100) shortly after it is made, and reports playing and paused as
// the real one does. The page's own state is readable from script:
// `window.playerDouble` holds `rate`, `plays`, `pauses` and `time()`.
class PlayerDouble {
 public:
  PlayerDouble();

  PlayerSource source() const { return PlayerSource{http_.url(QStringLiteral("/iframe_api")), http_.url().toString()}; }
  HttpServer& http() { return http_; }

 private:
  HttpServer http_;
};

}  // namespace dravin::test
