#pragma once

#include "core/capture/Selection.h"

namespace dravin {

// What the shell asks of the floating word card: show a card for a
// selection, in ask mode or not, about a word already saved or not. The
// card's controller implements it; it closes a card already shown before it
// shows the next, and refuses text too long for a card itself.
class CardPresenter {
 public:
  virtual ~CardPresenter() = default;
  virtual void show(const Selection& selection, bool asking, bool savedWord) = 0;
};

}  // namespace dravin
