#pragma once

#include <QString>

#include <optional>

namespace dravin {

// One earlier turn of a follow-up conversation, as the reply operation is
// given it: an unanswered turn is left out of the history sent.
struct AskTurn {
  QString question;
  std::optional<QString> answer;
};

}  // namespace dravin
