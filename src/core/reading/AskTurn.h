#pragma once

#include <QString>
#include <QUuid>

#include <optional>

#include "core/reading/ReadingFailure.h"

namespace dravin {

// One earlier turn of a follow-up conversation: its question, the answer
// or what stood in its way, the text and context it was about, whether that
// text was attached to the question and whether it asked about the whole
// reading. The reply operation reads only the question and the answer: an
// unanswered turn is left out of the history sent.
struct AskTurn {
  QUuid id = QUuid::createUuid();
  QString question;
  std::optional<QString> answer;
  std::optional<ReadingFailure> trouble;
  QString about;
  QString context;
  bool attached = false;
  bool wholeReading = false;
};

}  // namespace dravin
