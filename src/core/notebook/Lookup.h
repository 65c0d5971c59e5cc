#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

#include "core/source/Source.h"
#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// A text looked up on the word card: how often and when, its kind, the
// translation last shown and where it was last read. One per text key;
// kept on this computer only.
class Lookup : public store::Record {
 public:
  static constexpr const char* kEntityName = "Lookup";
  static void describe(store::Entity<Lookup>& e);

  Lookup();
  // A first lookup of `text`, now; not inserted.
  Lookup(const QString& text, const std::optional<Source>& source);

  // Stored fields, in schema order.
  QString key;   // textKey(text); one lookup per key
  QString text;  // as passed at the latest lookup
  QString kindRaw = QStringLiteral("word");  // a Kind raw value
  std::optional<QString> translation;
  qint64 count = 1;
  QDateTime firstAt = QDateTime::currentDateTimeUtc();
  QDateTime lastAt = firstAt;
  std::optional<QByteArray> sourceData;  // the source's JSON
  // The languages `translation` was made from and into. A translation is
  // only reused for the same direction: after the learner changes either
  // language the text is translated again. Rows from before these columns
  // have neither, and match no direction.
  std::optional<QString> translationSource;
  std::optional<QString> translationTarget;

  // None when there is no source data or it does not read.
  std::optional<Source> source() const;
  // The short name of the place the text was last looked up in
  // (`Source::shortName`); none without a source that reads. A computed,
  // indexed column: the main window counts and lists lookups by place.
  std::optional<QString> placeName() const;
  void setSource(const std::optional<Source>& source);

  // The cached translation when it was made from `source` into `target`.
  std::optional<QString> translationFor(const QString& source, const QString& target) const;
  void cacheTranslation(const QString& translated, const QString& source, const QString& target);
};

}  // namespace dravin
