/*
 * Takes the pieces from SourceReader and trims each before the empty test, so white space alone
 * yields no sentence.
 */
#include "core/review/Sentences.h"

#include "core/capture/SourceReader.h"

namespace dravin {

QStringList Sentences::split(const QString& text) {
  QStringList out;
  for (const QString& piece : SourceReader::sentences(text)) {
    const QString sentence = piece.trimmed();
    if (!sentence.isEmpty()) out.append(sentence);
  }
  return out;
}

}  // namespace dravin
