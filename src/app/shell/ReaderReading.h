#pragma once

#include "app/shell/OpenReading.h"

#include <functional>
#include <optional>

#include "app/card/CardController.h"
#include "app/reader/ReaderModel.h"
#include "app/reader/ReaderView.h"

namespace dravin {

class Connectivity;
class Defaults;

// A reader window's reading as the shell drives it: the reader's model,
// its view, and the inline word card, made over the card's own services so
// that a word saved in the reader carries the reading's id.
class ReaderReading : public OpenReading {
  Q_OBJECT

 public:
  struct Parts {
    ReaderModel::Services model;
    Defaults& defaults;
    const Connectivity& connectivity;
    CardController::Services cards;
  };

  ReaderReading(const store::Ref<StoredReading>& reading, Parts parts, ReaderModel::OpenLibrary openLibrary,
                QObject* parent = nullptr);

  ReaderModel& model() { return model_; }

  store::Ref<StoredReading> reading() const override { return model_.reading(); }
  void setVisible(bool visible) override { model_.setVisible(visible); }
  void endSection() override { model_.endSection(); }
  QWidget* makeView(QWidget* parent) override;

  // The inline word card of the reader over the card's services.
  static ReaderView::InlineCard inlineCard(CardController::Services cards);

 private:
  Parts parts_;
  ReaderModel model_;
};

}  // namespace dravin
