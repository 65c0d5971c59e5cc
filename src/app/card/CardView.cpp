/*
 * Turns the model's mode and the text's kind into one body widget, and replaces that body when a
 * model signal says that what it shows has changed. Keys close the card, open the saved item or
 * call a model operation, whose result comes back as such a signal. Showing the view starts the
 * translation step, and the first showing of a floating card also plays its entrance.
 */
#include "app/card/CardView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/card/AskBody.h"
#include "app/card/LookupBody.h"
#include "app/card/SavedBody.h"
#include "app/card/SentenceBody.h"
#include "app/widgets/Elevation.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Shadow.h"

namespace dravin {

// The kind counts only in lookup mode: a sentence saved from this card gets the saved body, not
// the sentence one.
CardView::Body CardView::bodyFor(CardModel::Mode mode, Kind kind) {
  switch (mode) {
    case CardModel::Mode::Ask:
      return Body::Ask;
    case CardModel::Mode::Saved:
      return Body::Saved;
    case CardModel::Mode::Lookup:
      break;
  }
  return kind == Kind::Sentence ? Body::Sentence : Body::Lookup;
}

// A word's card widens from 380 to 460 when asking starts, while a sentence's keeps 460 in every
// mode.
int CardView::widthFor(CardModel::Mode mode, Kind kind) {
  return mode == CardModel::Mode::Ask || kind == Kind::Sentence ? 460 : 380;
}

// The model is held by reference and must outlive the view. The first body is built at the end,
// once the frame it goes into exists.
CardView::CardView(CardModel& model, Services services, std::function<void()> close, bool inlineCard, QWidget* parent)
    : QWidget(parent), context_{model, services, inlineCard, std::move(close), [this] { openSaved(); }} {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Palette::ink());
  pal.setColor(QPalette::Window, Palette::page());
  pal.setColor(QPalette::Base, Palette::page());
  pal.setColor(QPalette::Text, Palette::ink());
  setPalette(pal);
  frame_ = new QVBoxLayout(this);
  const int padding = inlineCard ? kInlinePadding : kPadding;
  frame_->setContentsMargins(padding, padding, padding, padding);
  frame_->setSpacing(0);

  if (!inlineCard) {
    Elevation* elevation = elevationOf(this);
    elevation->setLayers(Elevations::lift());
    elevation->setRadius(kRadius);
  }

  // A change of mode is announced as a change of the saved item too (what
  // the card offers for a saved text follows the mode): that one rebuilds.
  // The conversation follows its turns itself.
  const auto refresh = [this] { rebuild(); };
  connect(&model, &CardModel::translationChanged, this, refresh);
  connect(&model, &CardModel::translationNoteChanged, this, refresh);
  connect(&model, &CardModel::languageNoteChanged, this, refresh);
  connect(&model, &CardModel::refusalChanged, this, refresh);
  connect(&model, &CardModel::pageNudgeChanged, this, refresh);
  connect(&model, &CardModel::savedChanged, this, refresh);
  connect(&model, &CardModel::turnsChanged, this, [this] {
    if (body_ != Body::Ask) rebuild();
  });
  rebuild();
}

CardView::~CardView() = default;

void CardView::rebuild() {
  CardModel& model = context_.model;
  // Read before the old body is hidden, since hiding it takes the focus away from its children.
  const bool hadFocus = content_ != nullptr && content_->isAncestorOf(QApplication::focusWidget());
  if (content_ != nullptr) {
    // Deleted later: the press that led here may be a button's own signal.
    // Until then it hears nothing more.
    disconnect(&model, nullptr, content_, nullptr);
    disconnect(content_, nullptr, this, nullptr);
    content_->hide();
    frame_->removeWidget(content_);
    content_->deleteLater();
  }
  body_ = bodyFor(model.mode(), model.kind());
  // An inline card is left without a fixed width so that the surrounding layout decides it.
  if (!context_.inlineCard) setFixedWidth(widthFor(model.mode(), model.kind()));
  switch (body_) {
    case Body::Lookup:
      content_ = new LookupBody(context_, this);
      break;
    case Body::Sentence:
      content_ = new SentenceBody(context_, this);
      break;
    case Body::Ask:
      // The conversation needs its inner width up front to work out heights: 460 less two paddings
      // of 20 gives 420 when floating, and less two of 16 gives 428 inline.
      content_ = new AskBody(context_, widthFor(CardModel::Mode::Ask, model.kind()) - 2 * (context_.inlineCard ? kInlinePadding : kPadding),
                             this);
      break;
    case Body::Saved:
      content_ = new SavedBody(context_, this);
      break;
  }
  connect(content_, &CardBody::contentChanged, this, [this] {
    updateGeometry();
    emit contentChanged();
  });
  frame_->addWidget(content_);
  content_->show();
  // The ask field gets the focus as soon as its body is built. Other bodies give it to the card
  // only if the card or its old body had it, so a translation that arrives late doesn't pull the
  // keyboard from elsewhere.
  if (body_ == Body::Ask && askField() != nullptr) {
    askField()->setFocus();
  } else if (hadFocus || hasFocus()) {
    setFocus();
  }
  updateGeometry();
  emit contentChanged();
}

void CardView::openSaved() {
  QPointer<CardView> self(this);
  // Copied, because the callback may change the model or destroy it together with this view. The
  // guard then keeps close from being called through a view that is gone.
  const std::optional<Saved> saved = context_.model.saved();
  context_.model.openLibrary()(saved);
  if (self) context_.close();
}

// What Return does. Saving leads to the saved body through the model's signals, so a second Return
// opens the item; a refused text stays in its body and can be tried again.
void CardView::defaultAction() {
  switch (body_) {
    case Body::Lookup:
    case Body::Sentence:
      if (context_.model.alreadySaved()) {
        openSaved();
      } else {
        context_.model.save();
      }
      return;
    case Body::Saved:
      openSaved();
      return;
    case Body::Ask:
      return;
  }
}

void CardView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // The keypad's Enter carries the keypad modifier; dropping it makes that key count as a plain
  // Return.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    context_.close();
    return;
  }
  if (enter && mods == Qt::ControlModifier && body_ == Body::Ask) {
    // An item already saved is left as it is, and the key press still ends here.
    if (!context_.model.saved()) context_.model.save();
    return;
  }
  if (enter && mods == Qt::NoModifier) {
    defaultAction();
    return;
  }
  if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier && focusNextPrevChild(true)) return;
  QWidget::keyPressEvent(event);
}

// Qt passes a child's Tab request up to its parent, so this one override covers the whole body.
// True is returned even when asking isn't possible, which keeps Tab from moving the focus.
bool CardView::focusNextPrevChild(bool next) {
  // Tab asks from the lookup and sentence bodies, whatever has the focus.
  if (next && (body_ == Body::Lookup || body_ == Body::Sentence)) {
    if (pieces().ask != nullptr && pieces().ask->isEnabled()) context_.model.startAsking();
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void CardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  context_.model.prepareTranslation();
  if (appeared_) return;
  // Set before the check below, so a card first shown with motion off doesn't spring in at a later
  // showing.
  appeared_ = true;
  if (context_.inlineCard || !Motion::animates()) return;
  // Springs from 96 % and transparent to its full size, about its top-left corner.
  elevationOf(this)->setScale(0.96);
  elevationOf(this)->setOpacity(0);
  appear_ = new Spring(0.22, this);
  // Halfway, a progress of 0.5 gives a scale of 0.98 and an opacity of 0.5; at 1 both are 1.
  connect(appear_, &Spring::moved, this, [this](qreal progress) {
    Elevation* elevation = elevationOf(this);
    elevation->setScale(0.96 + 0.04 * progress);
    elevation->setOpacity(progress);
  });
  appear_->moveTo(1);
}

void CardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so half a pixel of inset puts the border on whole pixels
  // inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(context_.inlineCard ? QPen(Qt::NoPen) : QPen(Palette::hairline(), 1));
  p.setBrush(Palette::page());
  p.drawRoundedRect(r, kRadius, kRadius);
}

}  // namespace dravin
