#pragma once

#include "app/card/CardBody.h"

namespace dravin {

class Conversation;

// The conversation about the card's text: the text, its translation and
// source above, "Save" (Ctrl+Return) until it is saved, the turns and
// suggestions, and the follow-up field with its send button (Return asks).
class AskBody : public CardBody {
  Q_OBJECT

 public:
  // `conversationWidth`: the width the card lays the conversation out at.
  AskBody(const Context& context, int conversationWidth, QWidget* parent);

 private:
  void refreshSend();

  Conversation* conversation_;
};

}  // namespace dravin
