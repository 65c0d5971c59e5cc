#pragma once

#include <QString>
#include <QUuid>

#include <optional>

#include "core/source/Source.h"

namespace dravin {

// One captured selection: the text, where it was read, and the sentence and
// paragraph around it when the application showed them.
struct Selection {
  QString text;  // cleaned of invisible characters; never empty when read
  Source source;
  std::optional<QString> sentence;   // at most 400 characters
  std::optional<QString> paragraph;  // at most 1200 characters
  // The reading the text was captured in; none for another application.
  std::optional<QUuid> readingID;

  bool operator==(const Selection&) const = default;
};

}  // namespace dravin
