#pragma once

#include <QString>
#include <QUrl>

namespace dravin {

// How the new-reading dialog opens: on a link (started at once or not), with
// pasted text, with a file, or empty.
struct NewReadingRequest {
  enum class Kind { Link, Text, File, Blank };
  Kind kind = Kind::Blank;
  QString link;  // Link: the address as text
  bool start = false;
  QString text;  // Text
  QUrl file;     // File

  static NewReadingRequest blank() { return {}; }
  static NewReadingRequest forLink(const QString& link, bool start) {
    return NewReadingRequest{.kind = Kind::Link, .link = link, .start = start, .text = {}, .file = {}};
  }

  bool operator==(const NewReadingRequest&) const = default;
};

}  // namespace dravin
