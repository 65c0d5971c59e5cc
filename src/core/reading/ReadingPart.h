#pragma once

#include <QString>

#include <optional>

namespace dravin {

// A reading's place in a series of parts of one long source.
struct ReadingPart {
  QString series;
  int index = 1;  // one-based
  int count = 1;
  // The kind of source every part of the series keeps ("article" for the
  // parts of a long article, though they are made from its held text);
  // none takes what the server reports.
  std::optional<QString> kind;
  bool operator==(const ReadingPart&) const = default;
};

}  // namespace dravin
