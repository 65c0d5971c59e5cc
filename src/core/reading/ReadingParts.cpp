#include "core/reading/ReadingParts.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace dravin::ReadingParts {

namespace {

bool isSpace(QChar c) { return c.isSpace(); }

qsizetype skipSpace(const QString& text, qsizetype at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

qsizetype trimEnd(const QString& text, qsizetype from, qsizetype to) {
  while (to > from && isSpace(text[to - 1])) --to;
  return to;
}

// The last break of `finder`'s kind within [from, to], at a place the
// reasons allow.
std::optional<qsizetype> lastBoundary(QTextBoundaryFinder& finder, qsizetype from, qsizetype to,
                                      QTextBoundaryFinder::BoundaryReasons wanted) {
  finder.setPosition(to);
  qsizetype at = finder.isAtBoundary() ? to : finder.toPreviousBoundary();
  while (at >= from && at > 0) {
    if (finder.boundaryReasons() & wanted) return at;
    at = finder.toPreviousBoundary();
  }
  return std::nullopt;
}

// The last paragraph break (a blank line, else a line end) that begins
// within [from, to]: the cut comes after it, and the part ends before it.
std::optional<qsizetype> lastLineBreak(const QString& text, qsizetype from, qsizetype to) {
  for (const QString& breakText : {QStringLiteral("\n\n"), QStringLiteral("\n")}) {
    const qsizetype at = text.lastIndexOf(breakText, to);
    if (at >= from) return at + breakText.size();
  }
  return std::nullopt;
}

}  // namespace

QList<Range> split(const QString& text) {
  QList<Range> out;
  qsizetype at = skipSpace(text, 0);
  if (at >= text.size()) return out;

  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  std::optional<QTextBoundaryFinder> sentences;
  std::optional<QTextBoundaryFinder> words;

  while (at < text.size()) {
    // Walk a part's size and its slack: the window's start, the size's
    // end, and whether the text ends first.
    graphemes.setPosition(at);
    qsizetype windowStart = at;
    qsizetype limit = at;
    qsizetype walked = 0;
    qsizetype position = at;
    while (walked < kPartSize + kSlack) {
      const qsizetype next = graphemes.toNextBoundary();
      if (next < 0) break;
      position = next;
      ++walked;
      if (walked == kPartSize - kNear) windowStart = position;
      if (walked == kPartSize) limit = position;
    }
    if (walked < kPartSize + kSlack || position >= text.size()) {
      out << Range{at, trimEnd(text, at, text.size())};
      break;
    }

    std::optional<qsizetype> cut = lastLineBreak(text, windowStart, limit);
    if (!cut) {
      if (!sentences) sentences.emplace(QTextBoundaryFinder::Sentence, text);
      cut = lastBoundary(*sentences, windowStart, limit, QTextBoundaryFinder::StartOfItem);
    }
    if (!cut) {
      if (!words) words.emplace(QTextBoundaryFinder::Word, text);
      cut = lastBoundary(*words, windowStart, limit, QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem);
    }
    const qsizetype end = cut && *cut > at ? *cut : limit;
    out << Range{at, trimEnd(text, at, end)};
    at = skipSpace(text, end);
  }
  return out;
}

QStringList parts(const QString& text) {
  QStringList out;
  for (const Range& r : split(text)) out << text.mid(r.from, r.to - r.from);
  return out;
}

}  // namespace dravin::ReadingParts
