#include "core/review/Sentences.h"

#include <QTextBoundaryFinder>

namespace dravin {

QStringList Sentences::split(const QString& text) {
  QStringList out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
  qsizetype start = 0;
  while (finder.toNextBoundary() >= 0) {
    const qsizetype end = finder.position();
    const QString sentence = text.mid(start, end - start).trimmed();
    if (!sentence.isEmpty()) out << sentence;
    start = end;
  }
  return out;
}

}  // namespace dravin
