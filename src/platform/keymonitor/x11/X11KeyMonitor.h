#pragma once

#include <QObject>

#include <array>
#include <bitset>
#include <memory>

#include "platform/keymonitor/KeyMonitor.h"

class QSocketNotifier;
struct _XDisplay;

namespace dravin {

class SentKeys;

// The key monitor of an X11 desktop (and of the XWayland clients of a
// Wayland session): the RECORD extension copies every key event the server
// handles to a second connection of ours, which the GUI thread reads through
// a socket notifier. Recording grabs nothing, so every application still
// receives its keys.
class X11KeyMonitor : public QObject, public KeyMonitor {
  Q_OBJECT

 public:
  // `sent`: the keys this process synthesises, dropped when they come back.
  explicit X11KeyMonitor(SentKeys& sent);
  ~X11KeyMonitor() override;

  bool install(Handler handler) override;
  bool isInstalled() const override { return context_ != 0; }

  // Called by the recording callback with one raw 32-byte server event.
  void handleRecorded(const unsigned char* event);

 private:
  SentKeys& sent_;
  struct KeyInfo {
    quint16 code[4];   // per keyboard group; KeyCodes::unmapped outside the numbering
    quint32 flags[4];
  };

  void readRecorded();
  void loadKeyboard();

  _XDisplay* control_ = nullptr;
  _XDisplay* data_ = nullptr;
  unsigned long context_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  Handler handler_;
  std::array<KeyInfo, 256> keys_{};
  std::bitset<256> modifierKeys_;  // keycodes that are modifiers or locks
  std::bitset<256> down_;          // keys pressed and not yet released
  unsigned int altMask_ = 0;
  unsigned int superMask_ = 0;
};

}  // namespace dravin
