#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/source/Source.h"
#include "platform/store/Entity.h"
#include "platform/store/OptionalText.h"
#include "platform/store/Record.h"

namespace dravin {

class Word;

// One saving of a word: the text selected, when, the sentence around it and
// where it was read. Its word owns it.
class Capture : public store::Record {
 public:
  static constexpr const char* kEntityName = "Capture";
  static void describe(store::Entity<Capture>& e);

  Capture();
  Capture(const QString& rawText, const QDateTime& capturedAt, const std::optional<QByteArray>& strokeThumbnail,
          const std::optional<QString>& externalID, const std::optional<QString>& topic,
          const std::optional<QString>& sourceSentence, const std::optional<QString>& input,
          const std::optional<QUuid>& readingID);

  // Stored fields, in schema order.
  QDateTime capturedAt = QDateTime::currentDateTimeUtc();
  QString rawText;
  std::optional<QByteArray> strokeThumbnail;  // an old handwriting image; kept on this computer only
  store::OptionalText topic;
  store::OptionalText externalID;  // captures brought in from outside the notebook
  store::OptionalText sourceSentence;
  store::OptionalText input;  // "desktop", "reading", "pen", or another device's label
  std::optional<QUuid> readingID;
  store::OptionalText sourceTitle;
  store::OptionalText sourceLink;
  store::OptionalText sourceApp;
  std::optional<QUuid> syncID;               // the server row's id; absent until uploaded
  store::OptionalText syncedFingerprint;  // kept on this computer only
  store::ToOne<Word> word{this};

  // The selected text's key (textKey): a computed column, so that the card
  // tells a saved text by it without reading every capture.
  QString rawKey() const;

  // Flattens a source into the three source fields: the application, the
  // long title, and the web address else the document's address.
  void record(const Source& source);
  // The source rebuilt from the three source fields; none when all are absent.
  std::optional<Source> latestSource() const;
};

}  // namespace dravin

// Its word, for users of the relationship.
#include "core/notebook/Word.h"
