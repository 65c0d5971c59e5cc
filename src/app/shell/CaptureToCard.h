#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

#include "core/capture/Selection.h"

namespace dravin {

class SourceReader;

// The road from the capture shortcut to the card: a moment after the
// shortcut (so the learner's own copy has landed), the selection is read
// from the application in front and shown on a card. No card opens while
// sign-in is needed (the main window comes forward instead), when nothing
// was selected, or for a link.
class CaptureToCard : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDelay{80};

  struct Actions {
    // Whether the learner must sign in before capturing.
    std::function<bool()> needsSignIn;
    // Brings the main window forward, keeping its selection.
    std::function<void()> openMainWindow;
    // Shows a card for a captured selection.
    std::function<void(const Selection&)> showCard;
  };

  CaptureToCard(SourceReader& reader, Actions actions, QObject* parent = nullptr);

  // The capture shortcut fired. `copied`: the learner's own Ctrl+C already
  // copied the selection (the double copy), at display time `pairStart`;
  // otherwise a copy may be synthesised.
  void lookUpSelection(bool copied, std::optional<quint32> pairStart = std::nullopt);

 signals:
  // One capture ended without a card (nothing read, a link, sign-in).
  void ignored();

 private:
  QCoro::Task<> capture(bool copied, std::optional<quint32> pairStart);

  SourceReader& reader_;
  Actions actions_;
};

}  // namespace dravin
