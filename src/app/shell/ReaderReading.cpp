/*
 * Joins the reader's model to the shell's window callbacks and supplies the reader view with a
 * factory for inline word cards. Each card is a scroll area that owns both its view and its model,
 * while its callbacks reach back to the reader's model through a guarded pointer.
 */
#include "app/shell/ReaderReading.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/card/CardModel.h"
#include "app/card/CardView.h"
#include "core/account/Analytics.h"

namespace dravin {

ReaderReading::ReaderReading(const store::Ref<StoredReading>& reading, Parts parts,
                             ReaderModel::OpenLibrary openLibrary, QObject* parent)
    : OpenReading(parent), parts_(parts), model_(reading, parts.model, std::move(openLibrary)) {
  // These lambdas look up the base class's callbacks when they run, so handlers assigned after
  // construction are still the ones called.
  model_.closeWindow = [this] { closeWindow(); };
  model_.openReading = [this](const store::Ref<StoredReading>& next) { openReading(next); };
}

QWidget* ReaderReading::makeView(QWidget* parent) {
  return new ReaderView(model_, parts_.defaults, parts_.connectivity, inlineCard(parts_.cards), parent);
}

ReaderView::InlineCard ReaderReading::inlineCard(CardController::Services cards) {
  // The services are captured by value because the returned function runs after this call has
  // ended.
  return [cards](const Selection& pick, ReaderModel& reader, QWidget* parent) -> QWidget* {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Making the model records the look-up, as a capture's card does.
    auto* model = new CardModel(pick, reader.openLibrary(), cards.store, cards.language, cards.reading,
                                cards.translation);
    // QPointer turns null when the reader's model is destroyed, so a later save or ask on the card
    // skips the note.
    const QPointer<ReaderModel> owner(&reader);
    model->onSave = [owner] {
      if (owner) owner->noteSaved();
    };
    model->onAsk = [owner] {
      if (owner) owner->noteAsked();
    };
    auto* view = new CardView(
        *model, CardView::Services{cards.store, cards.connectivity, cards.sites, cards.speaker},
        [owner] {
          if (owner) owner->setPanel(ReaderModel::Panel::Hint);
        },
        true);
    // The card keeps its own height at the top of the panel.
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(view);
    layout->addStretch();
    // setWidget() places the column, and the card's view in it, under the viewport, an earlier
    // child of the area than the model.
    area->setWidget(column);
    // The model goes after the view it serves: children are deleted in order.
    model->setParent(area);
    return area;
  };
}

}  // namespace dravin
