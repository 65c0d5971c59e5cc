/*
 * Runs one card from opening to fading out. show closes the previous card, builds panel, model and
 * view, places the panel and takes the keyboard; from then on a resize leads to place and a mouse
 * press to pressed, which may call close. The panel owns the model and the view, and the
 * controller owns the panel until close lets it go to fade and delete itself.
 */
#include "app/card/CardController.h"

#include <QApplication>
#include <QCursor>
#include <QPropertyAnimation>
#include <QScreen>

#include "app/card/CardPanel.h"
#include "app/card/CardView.h"
#include "app/widgets/Motion.h"
#include "core/account/Analytics.h"
#include "core/card/CardPlacement.h"
#include "platform/logging/Log.h"
#include "platform/windowfocus/WindowFocus.h"

namespace dravin {

CardController::CardController(Services services, QObject* parent)
    : CardPresenter(parent), pointer([] { return QPointF(QCursor::pos()); }), services_(services) {}

CardController::~CardController() {
  // Ends the press callbacks before the members go. A card still up is then deleted with panel_,
  // without a fade or a closed signal.
  services_.focus.stopWatchingPresses();
}

void CardController::show(const Selection& selection, bool asking, bool savedWord) {
  // The old card goes even if the new text turns out too long. Closing it first also asks for the
  // keyboard to be handed back before the focused window is noted below.
  close();
  if (kindOf(selection.text) == Kind::TooLong) {
    qCInfo(lcApp, "selection too long, ignored");
    QApplication::beep();
    return;
  }
  panel_ = std::make_unique<CardPanel>();
  // What the card asks of the windows goes out as the controller's signals.
  const QPointer<CardController> self(this);
  // A fading panel no longer belongs to the controller and can outlive it with its model and view,
  // so their callbacks check self first.
  const auto openLibrary = [self](const std::optional<Saved>& saved) {
    if (self) emit self->libraryRequested(saved);
  };
  // The model lives with its panel; making it records the lookup.
  auto* model = new CardModel(selection, openLibrary, services_.store, services_.language, services_.reading,
                              services_.translation, panel_.get());
  // A word of the notebook sends no event, although making its model has recorded a lookup all the
  // same.
  if (!savedWord) services_.analytics.capture(QStringLiteral("mac_lookup_shown"), {{QStringLiteral("input"), QStringLiteral("desktop")}});
  model->readPage = [self](const QUrl& page) {
    if (self) emit self->pageReadRequested(page);
  };
  // The flag must be set before startAsking, which brings back a stored conversation only for a
  // saved word. Both come before the view, so that it is built in the right mode.
  model->setSavedWord(savedWord);
  if (asking) model->startAsking();
  model_ = model;

  auto* view = new CardView(*model,
                            CardView::Services{services_.store, services_.connectivity, services_.sites, services_.speaker},
                            [self] {
                              if (self) self->close();
                            });
  panel_->setCard(view);
  view_ = view;
  panel_->adjustSize();
  // A panel no wider than its two shadow margins has no room for a card, so it gets a card area of
  // 380 by 200.
  if (panel_->width() <= 2 * CardPanel::kShadowMargin) {
    panel_->resize(380 + 2 * CardPanel::kShadowMargin, 200 + 2 * CardPanel::kShadowMargin);
  }

  // Must be read before the panel is shown and activated, or the card would note itself.
  previousFocus_ = services_.focus.focused();
  // Taken once and kept, so a card that grows stays by the place it opened at while the pointer
  // moves on.
  anchor_ = pointer();
  place();
  services_.focus.showOnEveryDesktop(panel_->winId());
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  view->setFocus();
  CardPanel* shownPanel = panel_.get();
  connect(shownPanel, &CardPanel::resized, this, [this, shownPanel] {
    // A panel that is fading out can still report a resize, which must not move the card that
    // replaced it.
    if (panel_.get() == shownPanel) place();
  });
  services_.focus.watchPresses([self](QPoint at) {
    if (self) self->pressed(at);
  });
  qCInfo(lcApp, "card shown");
  emit shown();
}

void CardController::pressed(QPoint devicePixels) {
  if (!panel_) return;
  const qreal ratio = panel_->devicePixelRatioF();
  const QRect card = panel_->cardGeometry();
  // Presses arrive in device pixels and the card's geometry in logical ones. At a ratio of 1.5, a
  // card at x 100 and 380 wide spans 150 to 720, so a press at 700 keeps it open and one at 730
  // closes it.
  const QRectF inDevice(card.x() * ratio, card.y() * ratio, card.width() * ratio, card.height() * ratio);
  if (inDevice.contains(devicePixels)) return;
  close();
}

void CardController::place() {
  if (!panel_) return;
  QScreen* screen = QGuiApplication::screenAt(anchor_.toPoint());
  // The anchor can lie on no screen at all, for instance in a gap between two monitors.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRectF available = screen != nullptr ? QRectF(screen->availableGeometry()) : QRectF();
  const QSizeF cardSize = panel_->cardGeometry().size();
  const QPointF cardAt = CardPlacement::origin(anchor_, cardSize, available);
  // The panel is larger than the card by its shadow, so its corner lies one margin up and to the
  // left of the card's.
  const QPointF panelAt = cardAt - QPointF(CardPanel::kShadowMargin, CardPanel::kShadowMargin);
  if (const std::optional<QPointF> to = CardPlacement::move(QPointF(panel_->pos()), panelAt)) {
    panel_->move(to->toPoint());
  }
}

void CardController::close() {
  services_.focus.stopWatchingPresses();
  if (!panel_) return;
  // Emptying panel_ first makes pressed, place and a second close return at once if the focus
  // change below leads back here.
  std::unique_ptr<CardPanel> closing = std::move(panel_);
  // The keyboard goes back where it was, unless the learner went elsewhere.
  const quint64 now = services_.focus.focused();
  // With 42 noted earlier, a focus of 0 or the card's own window gives the keyboard back to 42; a
  // focus on 77 is left alone.
  if (previousFocus_ != 0 && (now == 0 || now == closing->winId())) services_.focus.focus(previousFocus_);
  previousFocus_ = 0;
  // From here the panel has no owner and must delete itself. deleteLater is used because close may
  // be running inside a callback from the card's own view.
  CardPanel* fading = closing.release();
  // Keys no longer reach the closing card.
  fading->setEnabled(false);
  if (!Motion::animates()) {
    fading->hide();
    fading->deleteLater();
  } else {
    auto* fade = new QPropertyAnimation(fading, "windowOpacity", fading);
    fade->setDuration(static_cast<int>(kFade.count()));
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, fading, [fading] {
      fading->hide();
      fading->deleteLater();
    });
    fade->start();
  }
  // Sent at once, not after the fade. panel() is already null by now, while view() and model() may
  // point into the fading card until it is deleted.
  emit closed();
}

}  // namespace dravin
