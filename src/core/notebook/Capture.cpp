/*
 * Declares how a capture is stored and converts between a full source and the three plain texts
 * kept with it. record flattens a source into those texts, and latestSource builds one from them.
 * The round trip keeps a single address, and the long title comes back as the window title.
 */
#include "core/notebook/Capture.h"

#include "core/text/TextKey.h"

#include "core/notebook/Word.h"

namespace dravin {

void Capture::describe(store::Entity<Capture>& e) {
  e.field("capturedAt", &Capture::capturedAt)
      .field("rawText", &Capture::rawText)
      .field("strokeThumbnail", &Capture::strokeThumbnail)
      .field("topic", &Capture::topic)
      .field("externalID", &Capture::externalID)
      .field("sourceSentence", &Capture::sourceSentence)
      .field("input", &Capture::input)
      .field("readingID", &Capture::readingID)
      .field("sourceTitle", &Capture::sourceTitle)
      .field("sourceLink", &Capture::sourceLink)
      .field("sourceApp", &Capture::sourceApp)
      .field("syncID", &Capture::syncID)
      .field("syncedFingerprint", &Capture::syncedFingerprint)
      .toOne("word", &Capture::word)
      // The card asks on every capture whether a selected text is saved.
      .computed("rawKey", &Capture::rawKey)
      .index(&Capture::rawKey);
}

// Follows rawText, so a search by this key has to pass its own text through textKey first.
QString Capture::rawKey() const { return textKey(rawText); }

Capture::Capture() = default;

// Leaves the source fields, the word and syncID unset; record fills in the source.
Capture::Capture(const QString& rawText, const QDateTime& capturedAt, const std::optional<QByteArray>& strokeThumbnail,
                 const std::optional<QString>& externalID, const std::optional<QString>& topic,
                 const std::optional<QString>& sourceSentence, const std::optional<QString>& input,
                 const std::optional<QUuid>& readingID)
    : capturedAt(capturedAt),
      rawText(rawText),
      strokeThumbnail(strokeThumbnail),
      topic(topic),
      externalID(externalID),
      sourceSentence(sourceSentence),
      input(input),
      readingID(readingID) {}

void Capture::record(const Source& source) {
  sourceApp = source.app;
  sourceTitle = source.longTitle();
  if (source.web) {
    sourceLink = Source::addressText(*source.web);
  } else if (source.document) {
    sourceLink = Source::addressText(*source.document);
  } else {
    // Clears the link of an earlier record call, which would otherwise stay beside the new
    // application and title.
    sourceLink.reset();
  }
}

std::optional<Source> Capture::latestSource() const {
  if (!sourceTitle && !sourceLink && !sourceApp) return std::nullopt;
  Source source;
  source.app = sourceApp;
  source.windowTitle = sourceTitle;
  // A link that does not parse leaves both addresses absent, while the application and title are
  // still returned.
  if (const auto url = sourceLink ? Source::parseURL(*sourceLink) : std::nullopt) {
    // The stored text does not say which address it was, so the scheme decides: a `file:` address
    // is the document, anything else the web page.
    if (url->isLocalFile()) {
      source.document = url;
    } else {
      source.web = url;
    }
  }
  return source;
}

}  // namespace dravin
