/*
 * Remembers synthetic key events in a 32-slot ring and matches monitored ones against it; the 33rd
 * note overwrites the first.
 */
#include "platform/keymonitor/SentKeys.h"

namespace dravin {

void SentKeys::note(quint8 keycode, bool press) {
  entries_[next_] = Entry{keycode, press, false, std::chrono::steady_clock::now()};
  next_ = (next_ + 1) % entries_.size();
}

bool SentKeys::take(quint8 keycode, bool press) {
  const auto oldest = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  for (Entry& e : entries_) {
    if (e.used) continue;
    if (e.at < oldest) {
      e.used = true;
      continue;
    }
    // Press and release are separate entries, and a match uses up just one, so a repeated event
    // needs its own note.
    if (e.keycode == keycode && e.press == press) {
      e.used = true;
      return true;
    }
  }
  return false;
}

}  // namespace dravin
