#pragma once

#include <QStringView>

#include <vector>

namespace dravin {

// A text's user-perceived characters (extended grapheme clusters, ICU's
// rules): what the learner counts as one character, an emoji with its
// modifiers or a letter with its accents.
class Graphemes {
 public:
  struct Cluster {
    char32_t first = 0;  // its first code point
    qsizetype start = 0;
    qsizetype length = 0;  // in UTF-16 units
  };

  static std::vector<Cluster> of(QStringView text);
  static qsizetype count(QStringView text);
};

}  // namespace dravin
