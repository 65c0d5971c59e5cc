#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include "core/source/Source.h"
#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// A saved text of kind sentence, keyed like a lookup; kept on this computer only.
class SavedSentence : public store::Record {
 public:
  static constexpr const char* kEntityName = "SavedSentence";
  static void describe(store::Entity<SavedSentence>& e);

  SavedSentence();
  // A sentence saved now; not inserted.
  SavedSentence(const QString& text, const std::optional<QString>& translation, const std::optional<Source>& source);

  // Stored fields, in schema order.
  QString key;   // textKey(text); one saved sentence per key
  QString text;  // as saved
  QDateTime createdAt = QDateTime::currentDateTimeUtc();
  std::optional<QString> translation;
  std::optional<QByteArray> sourceData;  // the source's JSON

  // None when there is no source data or it does not read.
  std::optional<Source> source() const;
};

}  // namespace dravin
