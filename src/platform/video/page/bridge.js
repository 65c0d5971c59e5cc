// Runs in a script world of its own, after qwebchannel.js: the page's
// scripts and the embedded player cannot reach the channel, only this.
(function () {
  'use strict';
  new QWebChannel(qt.webChannelTransport, function (channel) {
    var bridge = channel.objects.bridge;
    document.addEventListener('dravin-player-message', function (event) {
      if (typeof event.detail === 'string') bridge.post(event.detail);
    });
    function command(value) {
      document.dispatchEvent(new CustomEvent('dravin-player-command', { detail: JSON.stringify(value) }));
    }
    bridge.play.connect(function (from, to, rate) { command({ command: 'play', from: from, to: to, rate: rate }); });
    bridge.stop.connect(function () { command({ command: 'stop' }); });
    document.dispatchEvent(new CustomEvent('dravin-player-config', { detail: bridge.config }));
  });
})();
