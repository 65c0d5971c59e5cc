#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

#include "core/capture/Selection.h"
#include "core/notebook/Saved.h"

namespace dravin {

// The floating word card as the shell sees it: show a card for a
// selection, in ask mode or not, about a word already saved or not; and
// what a card asks of the windows, told as signals the shell's windows
// follow. The card's controller implements it; it closes a card already
// shown before it shows the next, and refuses text too long for a card
// itself.
class CardPresenter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual void show(const Selection& selection, bool asking, bool savedWord) = 0;

 signals:
  // The main window, at a saved item when there is one.
  void libraryRequested(const std::optional<dravin::Saved>& saved);
  // A new reading of a web page.
  void pageReadRequested(const QUrl& page);
};

}  // namespace dravin
