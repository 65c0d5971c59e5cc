/*
 * Counts and cuts text by grapheme cluster, using Qt's boundary finder over UTF-16 offsets.
 * Splitting and dropping from the end work on a full list of boundaries, while the other functions
 * walk only as far as they need.
 */
#include "core/text/Graphemes.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace dravin::Graphemes {
namespace {

// Offsets of every cluster boundary, the start (0) and the end included.
std::vector<qsizetype> boundaries(const QString& text) {
  // There is one more boundary than there are clusters. "e" + U+0301 + "a" gives 0, 2, 3, and
  // empty text gives just 0.
  std::vector<qsizetype> out{0};
  if (text.isEmpty()) return out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  while (finder.toNextBoundary() != -1) out.push_back(finder.position());
  return out;
}

}  // namespace

qsizetype count(const QString& text) {
  if (text.isEmpty()) return 0;
  // Below U+0300 nothing extends or joins a cluster; only CR LF is one cluster of two.
  qsizetype pairs = 0;
  bool simple = true;
  for (qsizetype i = 0; i < text.size() && simple; ++i) {
    const char16_t c = text[i].unicode();
    simple = c < 0x300;
    if (c == u'\n' && i > 0 && text[i - 1] == QLatin1Char('\r')) ++pairs;
  }
  // For example, "a\r\nb" has four code units and one pair, so three clusters. The finder is
  // needed only once a unit at or above U+0300 turns up.
  if (simple) return text.size() - pairs;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype n = 0;
  while (finder.toNextBoundary() != -1) ++n;
  return n;
}

QStringList split(const QString& text) {
  const auto b = boundaries(text);
  QStringList out;
  out.reserve(qsizetype(b.size()) - 1);
  for (size_t i = 1; i < b.size(); ++i) out.append(text.mid(b[i - 1], b[i] - b[i - 1]));
  return out;
}

QString prefix(const QString& text, qsizetype n) {
  if (n <= 0) return {};
  if (text.size() <= n) return text;  // a cluster is at least one code unit
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype taken = 0;
  qsizetype end = 0;
  while (taken < n && (end = finder.toNextBoundary()) != -1) ++taken;
  // The finder returns -1 when the text runs out before `n` clusters, and the whole text is then
  // the answer.
  return end == -1 ? text : text.left(end);
}

QString dropLast(const QString& text, qsizetype n) {
  if (n <= 0) return text;
  const auto b = boundaries(text);
  const auto clusters = qsizetype(b.size()) - 1;
  if (clusters <= n) return {};
  // With boundaries 0, 2, 3 and `n` = 1 there are two clusters, so the cut falls at entry 1,
  // offset 2, and the accented letter stays whole.
  return text.left(b[size_t(clusters - n)]);
}

QString last(const QString& text) {
  if (text.isEmpty()) return {};
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.toEnd();
  const qsizetype end = finder.position();
  const qsizetype start = finder.toPreviousBoundary();
  return text.mid(start, end - start);
}

}  // namespace dravin::Graphemes
