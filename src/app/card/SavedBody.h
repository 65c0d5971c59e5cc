#pragma once

#include "app/card/CardBody.h"

namespace dravin {

// What was saved from this card: "Saved to your Library", the saved item
// as the library shows it (compact; a word follows its definition as it
// arrives) and "Open in Dravin". Empty while nothing is saved.
class SavedBody : public CardBody {
  Q_OBJECT

 public:
  SavedBody(const Context& context, QWidget* parent);
};

}  // namespace dravin
