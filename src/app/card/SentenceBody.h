#pragma once

#include "app/card/CardBody.h"

namespace dravin {

// The first view of a sentence: the "Sentence" tag and where it came from
// (the sentence itself is not repeated), the listen and close buttons, its
// translation, "Ask Dravin" and "Save sentence".
class SentenceBody : public CardBody {
  Q_OBJECT

 public:
  SentenceBody(const Context& context, QWidget* parent);
};

}  // namespace dravin
