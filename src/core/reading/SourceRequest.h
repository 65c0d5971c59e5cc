#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

#include "core/notebook/FileType.h"

namespace dravin {

// What a reading is made from: a link (an article or a video), pasted text
// with its title, or a document's text with its title and file type.
struct SourceRequest {
  struct Link {
    QUrl url;
    // Seconds into a video where its reading begins; none from the start.
    std::optional<double> start;
    bool operator==(const Link&) const = default;
  };
  struct Text {
    QString text;
    QString title;
    bool operator==(const Text&) const = default;
  };
  struct Document {
    QString text;
    QString title;
    FileType fileType = FileType::Txt;
    bool operator==(const Document&) const = default;
  };

  std::variant<Link, Text, Document> source;

  // A link as the learner gave it; a video link's own start ("t" or
  // "start": 90, 90s, 1m30s, 1h2m3s) becomes `start`.
  static SourceRequest link(const QUrl& url);
  static SourceRequest link(const QUrl& url, std::optional<double> start) { return {Link{url, start}}; }
  static SourceRequest text(const QString& text, const QString& title) { return {Text{text, title}}; }
  static SourceRequest document(const QString& text, const QString& title, FileType type) {
    return {Document{text, title, type}};
  }

  const Link* asLink() const { return std::get_if<Link>(&source); }
  const Text* asText() const { return std::get_if<Text>(&source); }
  const Document* asDocument() const { return std::get_if<Document>(&source); }
  // The text of pasted text or a document; empty for a link.
  QString heldText() const;
  QString title() const;

  bool operator==(const SourceRequest&) const = default;
};

// A time in a video link ("90", "90s", "1m30s", "1h2m3s"), in seconds.
std::optional<double> linkSeconds(const QString& value);

}  // namespace dravin
