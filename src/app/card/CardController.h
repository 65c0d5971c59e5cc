#pragma once

#include "app/card/CardPresenter.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

#include "app/card/CardModel.h"
#include "app/card/CardView.h"
#include "core/capture/Selection.h"

namespace dravin {

class Analytics;
class CardPanel;
class CardTranslation;
class Connectivity;
class Language;
class ReadingService;
class SiteIcon;
class Speaker;
class Store;
class WindowFocus;

// Shows one word card at a time in a floating panel beside the pointer,
// keeps it on the screen as it grows, and closes it on Escape, its close
// control, or a press anywhere outside it. The card takes the keyboard
// while it is shown and hands it back to the window that had it, unless
// the learner went to another window meanwhile.
class CardController : public CardPresenter {
  Q_OBJECT

 public:
  struct Services {
    Store& store;
    const Language& language;
    ReadingService& reading;
    CardTranslation& translation;
    Analytics& analytics;
    const Connectivity& connectivity;
    SiteIcon& sites;
    const Speaker& speaker;
    WindowFocus& focus;
  };

  static constexpr std::chrono::milliseconds kFade{120};

  explicit CardController(Services services, QObject* parent = nullptr);
  ~CardController() override;

  // Closes the card on show and shows one for `selection`: in the
  // conversation when `asking`, about a word of the notebook when
  // `savedWord`. A text too long for a card shows nothing (and beeps).
  void show(const Selection& selection, bool asking = false, bool savedWord = false) override;
  // Closes the card on show, fading it out; nothing when there is none.
  void close();

  CardPanel* panel() const { return panel_.get(); }
  CardView* view() const { return view_; }
  CardModel* model() const { return model_; }
  // Where the card opens: the pointer's position, unless a test sets one.
  std::function<QPointF()> pointer;

 signals:
  void shown();
  void closed();

 private:
  void place();
  void pressed(QPoint devicePixels);

  Services services_;
  std::unique_ptr<CardPanel> panel_;
  QPointer<CardView> view_;
  QPointer<CardModel> model_;
  QPointF anchor_;
  quint64 previousFocus_ = 0;
};

}  // namespace dravin
