#include "core/notebook/Kind.h"

#include <unicode/uchar.h>

#include <QStringList>

#include "core/text/Graphemes.h"

namespace dravin {
namespace {

constexpr qsizetype kTooLongAbove = 400;
constexpr qsizetype kSentenceAbove = 40;

// The marks that end a sentence, Latin and full-width.
constexpr char16_t kEndMarks[] = {u'.', u'?', u'!', u'\u3002', u'\uFF1F', u'\uFF01'};

bool isEndMark(const QString& cluster) {
  if (cluster.size() != 1) return false;
  for (char16_t mark : kEndMarks) {
    if (cluster.front() == QChar(mark)) return true;
  }
  return false;
}

// A cluster is white space when its first code point has the White_Space property.
bool startsWithWhiteSpace(const QString& cluster) {
  if (cluster.isEmpty()) return false;
  const char32_t first = QStringView(cluster).toUcs4().value(0);
  return u_isUWhiteSpace(UChar32(first));
}

}  // namespace

Kind kindOf(const QString& text) {
  const auto length = Graphemes::count(text);
  if (length > kTooLongAbove) return Kind::TooLong;
  if (length > kSentenceAbove) return Kind::Sentence;
  const QStringList clusters = Graphemes::split(text);
  if (!clusters.isEmpty() && isEndMark(clusters.back()) && text.contains(QLatin1Char(' '))) return Kind::Sentence;
  for (const QString& cluster : clusters) {
    if (startsWithWhiteSpace(cluster)) return Kind::Phrase;
  }
  return Kind::Word;
}

}  // namespace dravin
