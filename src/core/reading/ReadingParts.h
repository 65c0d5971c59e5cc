#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace dravin::ReadingParts {

// A long source becomes a series of parts, each made into a reading of its
// own: about as much text as one sitting rewrites into a few short
// sections. Counts are user-perceived characters.
inline constexpr qsizetype kPartSize = 10'000;
// How far back from the part size a cut looks for a paragraph's, a
// sentence's or a word's end before it cuts between two characters.
inline constexpr qsizetype kNear = 2'000;
// A text this much longer than a part stays one part, so a series never
// ends in a part of a few lines.
inline constexpr qsizetype kSlack = 2'000;

struct Range {
  qsizetype from = 0;  // UTF-16 offsets into the text
  qsizetype to = 0;
  bool operator==(const Range&) const = default;
};

// Where the text's parts lie, in order, white space at their ends left
// out: a text of at most kPartSize + kSlack characters is one part; a
// longer one is cut at the last paragraph break within kNear characters
// before the part size, else at the last sentence end there, else at the
// last word boundary there, else at the part size itself (between two
// characters, never inside one). An empty text has no part.
QList<Range> split(const QString& text);

// The parts' texts.
QStringList parts(const QString& text);

}  // namespace dravin::ReadingParts
