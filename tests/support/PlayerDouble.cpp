/*
 * Serves a script that defines `YT` and then calls the page's onYouTubeIframeAPIReady, which the
 * page must have defined by then. No timer drives the playing time: it is worked out from the wall
 * clock whenever the player is asked or changed.
 */
#include "support/PlayerDouble.h"

namespace dravin::test {

namespace {

// tick() comes before each change of rate, position or state, so the time passed counts under the
// old values: 2 seconds played at rate 1.5 add 3. The 20 ms delay lets the constructor return
// before a handler runs.
constexpr const char* kScript = R"JS(
(function () {
  var double = window.playerDouble = { rate: 1, plays: 0, pauses: 0, time: function () { return 0; } };
  window.YT = {
    PlayerState: { ENDED: 0, PLAYING: 1, PAUSED: 2 },
    Player: function (element, options) {
      var time = 0, rate = 1, playing = false, last = Date.now();
      function tick() {
        var now = Date.now();
        if (playing) time += (now - last) / 1000 * rate;
        last = now;
      }
      double.time = function () { tick(); return time; };
      this.getCurrentTime = function () { tick(); return time; };
      this.seekTo = function (seconds) { tick(); time = seconds; };
      this.setPlaybackRate = function (r) { tick(); rate = r; double.rate = r; };
      this.playVideo = function () {
        tick(); playing = true; double.plays += 1;
        options.events.onStateChange({ data: 1 });
      };
      this.pauseVideo = function () {
        tick(); playing = false; double.pauses += 1;
        options.events.onStateChange({ data: 2 });
      };
      setTimeout(function () {
        if (options.videoId === 'broken_video') options.events.onError({ data: 100 });
        else options.events.onReady({});
      }, 20);
    }
  };
  window.onYouTubeIframeAPIReady();
})();
)JS";

}  // namespace

PlayerDouble::PlayerDouble() {
  http_.raw().Get("/iframe_api", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kScript, "text/javascript");
  });
}

}  // namespace dravin::test
