#pragma once

#include <QtGlobal>

#include <array>
#include <chrono>

namespace dravin {

// The key events this process synthesised itself and the key monitor has
// not yet seen come back. Our own Ctrl+C must never count as a press of the
// learner: it would fire a capture, or spoil the learner's pending pair.
// Used on the GUI thread only; a fixed ring, so noting costs no allocation.
class SentKeys {
 public:
  // Before sending a synthetic press or release of an X key code.
  void note(quint8 keycode, bool press);
  // Whether a monitored event is one we sent; a match is used up. Entries
  // older than a second are dropped: an event that never came back (a grab,
  // a lost connection) must not swallow a real press later.
  bool take(quint8 keycode, bool press);

 private:
  struct Entry {
    quint8 keycode = 0;
    bool press = false;
    bool used = true;
    std::chrono::steady_clock::time_point at;
  };
  std::array<Entry, 32> entries_{};
  size_t next_ = 0;
};

}  // namespace dravin
