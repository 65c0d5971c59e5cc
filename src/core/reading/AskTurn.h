#pragma once

#include <QString>
#include <QUuid>

#include <optional>

#include "core/reading/ReadingFailure.h"

namespace dravin {

// One earlier turn of a follow-up conversation, as the reply operation is
// given it. Only `question` and `answer` are sent.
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
