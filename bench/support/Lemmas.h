#pragma once

#include <QString>

namespace dravin::bench {

// Letters only, so that the refusal rules take every word: 0 -> "a", 27 -> "bb".
inline QString letters(int i) {
  QString out;
  do {
    out.prepend(QChar(u'a' + i % 26));
    i /= 26;
  } while (i > 0);
  return out;
}

// The lemma of a benchmark notebook's i-th word.
inline QString lemmaOf(int i) { return QStringLiteral("lemma") + letters(i); }

}  // namespace dravin::bench
