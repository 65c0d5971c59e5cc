#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/notebook/CEFRLevel.h"
#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// A per-device tally of an English headword met in readings: how many read
// sections held it and how often it was looked up.
class WordExposure : public store::Record {
 public:
  static constexpr const char* kEntityName = "WordExposure";
  static void describe(store::Entity<WordExposure>& e);

  WordExposure();
  // A fresh tally of this computer: nothing seen yet, last seen now, to be uploaded.
  WordExposure(const QString& word, CEFRLevel level);

  // Stored fields, in schema order.
  QString word;
  QString levelRaw = raw(CEFRLevel::B1);
  int seen = 0;
  int looked = 0;
  QDateTime lastSeen = QDateTime::currentDateTimeUtc();
  std::optional<QString> deviceID;  // absent for this computer's own tallies
  bool needsPush = true;
};

}  // namespace dravin
