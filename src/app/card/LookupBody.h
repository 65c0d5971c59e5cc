#pragma once

#include "app/card/CardBody.h"

namespace dravin {

// The first view of a word or phrase: the text large, the listen and close
// buttons, the translation, where it came from and how often it was looked
// up, "Ask Dravin" and "Save"; on a floating card, the offer to read the
// page the learner keeps stopping on.
class LookupBody : public CardBody {
  Q_OBJECT

 public:
  LookupBody(const Context& context, QWidget* parent);

 private:
  QWidget* pageNudge();
};

}  // namespace dravin
