/*
 * Turns clipboard offers from DataControl into Ctrl+C key events, with CopyPairing adding a
 * different key in front when the offered formats change.
 */
#include "platform/keymonitor/wayland/CopyOfferMonitor.h"

#include "platform/keymonitor/KeyCodes.h"
#include "platform/wayland/DataControl.h"

namespace dravin {

QList<KeyEvent> CopyPairing::offered(const QStringList& formats, quint32 time) {
  QList<KeyEvent> out;
  // Formats A, A, B give Ctrl+C, Ctrl+C, then an unmapped key and Ctrl+C, so B can't complete a
  // pair with A.
  if (last_ && *last_ != formats) out << KeyEvent{KeyCodes::unmapped, 0, false, time};
  last_ = formats;
  out << KeyEvent{KeyCodes::keyC, Modifier::Ctrl, false, time};
  return out;
}

CopyOfferMonitor::CopyOfferMonitor(DataControl& dataControl) : dataControl_(dataControl) {}

bool CopyOfferMonitor::install(Handler handler) {
  if (handler_) return true;
  if (!dataControl_.open()) return false;
  handler_ = std::move(handler);
  connect(&dataControl_, &DataControl::clipboardSet, this, [this](const QStringList& formats, quint32 time) {
    for (const KeyEvent& event : pairing_.offered(formats, time)) handler_(event);
  });
  return true;
}

}  // namespace dravin
