/*
 * Turns a text selection into the word, sentence and paragraph it stands for, and splits a text
 * into word tokens. A selection goes through `pick`, which widens it to word boundaries and then
 * looks for the line and sentence around the widened range. `widen` and `words` each build their
 * own ICU iterator, so no state outlives a call, and both have a plain fallback when ICU gives
 * none.
 */
#include "core/reading/ReaderSelection.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "core/text/Graphemes.h"
#include "core/text/Sentences.h"

namespace dravin::ReaderSelection {

namespace {

// A word iterator over the QString's own UTF-16 units.
struct WordBreaks {
  // Aliases the QString's buffer without copying, and the iterator reads through this member. The
  // QString must outlive the struct unchanged, and the struct must stay where it was built.
  icu::UnicodeString text;
  std::unique_ptr<icu::BreakIterator> iterator;

  explicit WordBreaks(const QString& from)
      : text(false, reinterpret_cast<const UChar*>(from.utf16()), static_cast<int32_t>(from.size())) {
    UErrorCode status = U_ZERO_ERROR;
    iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator.reset();
      return;
    }
    iterator->setText(text);
  }
};

bool isTrimmed(QChar c) { return c.isSpace() || c.isPunct(); }

}  // namespace

// Out-of-range offsets are clamped, and an end before the start becomes an empty range. In "hello
// world", [2, 8) gives [0, 11): 2 falls back to 0 and 8 moves on to 11. An offset already on a
// boundary stays.
std::pair<qsizetype, qsizetype> widen(const QString& text, qsizetype start, qsizetype end) {
  start = std::clamp<qsizetype>(start, 0, text.size());
  end = std::clamp<qsizetype>(end, start, text.size());
  const WordBreaks breaks(text);
  if (!breaks.iterator) return {start, end};
  icu::BreakIterator& it = *breaks.iterator;
  auto from = static_cast<int32_t>(start);
  auto to = static_cast<int32_t>(end);
  if (!it.isBoundary(from)) {
    const int32_t before = it.preceding(from);
    if (before != icu::BreakIterator::DONE) from = before;
  }
  if (!it.isBoundary(to)) {
    const int32_t after = it.following(to);
    if (after != icu::BreakIterator::DONE) to = after;
  }
  return {from, to};
}

std::optional<Pick> pick(const QString& text, qsizetype start, qsizetype end) {
  if (start < 0 || end > text.size() || end - start < 1) return std::nullopt;
  const auto [from, to] = widen(text, start, end);
  Pick out;
  out.word = text.mid(from, to - from);
  // The paragraph: the line of the plain text that holds the widened range.
  const qsizetype lineStart = from == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), from - 1) + 1;
  // The search starts at the range's end, so a selection across line breaks keeps all the lines it
  // touches.
  qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), std::max(to, lineStart));
  if (lineEnd < 0) lineEnd = text.size();
  out.paragraph = text.mid(lineStart, lineEnd - lineStart).trimmed();
  if (const auto sentence = Sentences::around(text, from)) {
    const QString trimmed = text.mid(sentence->first, sentence->second - sentence->first).trimmed();
    if (!trimmed.isEmpty() && Graphemes::count(trimmed) <= kSentenceLimit) out.sentence = trimmed;
  }
  return out;
}

QStringList words(const QString& text) {
  QStringList out;
  const WordBreaks breaks(text);
  if (!breaks.iterator) return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  icu::BreakIterator& it = *breaks.iterator;
  int32_t start = it.first();
  for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
    // The rule status belongs to the boundary just reached, so it describes the run [start, end).
    // "Hi, you" has boundaries 0, 2, 3, 4 and 7, and gives "Hi" and "you".
    if (it.getRuleStatus() >= UBRK_WORD_NONE_LIMIT) out << text.mid(start, end - start);
  }
  return out;
}

// Marks inside the word stay, as in "don't"; a word of nothing but punctuation becomes empty.
QString trimmedWord(const QString& word) {
  qsizetype from = 0;
  qsizetype to = word.size();
  while (from < to && isTrimmed(word.at(from))) ++from;
  while (to > from && isTrimmed(word.at(to - 1))) --to;
  return word.mid(from, to - from);
}

}  // namespace dravin::ReaderSelection
