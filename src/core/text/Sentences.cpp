/*
 * Cuts text into sentences with an ICU break iterator built anew for each call. One path walks all
 * the boundaries in order, and trimming is laid over it; the other asks the iterator directly for
 * the two boundaries about an offset.
 */
#include "core/text/Sentences.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

namespace dravin {

namespace {

// The iterator reads the QString's own UTF-16 units: no copy of the text.
struct Breaks {
  icu::UnicodeString text;
  // Declared after the string it reads, so it is destroyed first. Null when ICU could not create
  // it.
  std::unique_ptr<icu::BreakIterator> iterator;

  explicit Breaks(const QString& from)
      : text(false, reinterpret_cast<const UChar*>(from.utf16()), static_cast<int32_t>(from.size())) {
    UErrorCode status = U_ZERO_ERROR;
    iterator.reset(icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      iterator.reset();
      return;
    }
    iterator->setText(text);
  }
};

}  // namespace

QStringList Sentences::pieces(const QString& text) {
  const Breaks breaks(text);
  // Without boundaries the whole text is one piece, so the joined pieces still equal it.
  if (!breaks.iterator) return {text};
  QStringList out;
  icu::BreakIterator& it = *breaks.iterator;
  int32_t start = it.first();
  for (int32_t end = it.next(); end != icu::BreakIterator::DONE; start = end, end = it.next()) {
    out << text.mid(start, end - start);
  }
  return out;
}

QStringList Sentences::split(const QString& text) {
  QStringList out;
  for (const QString& piece : pieces(text)) {
    const QString sentence = piece.trimmed();
    if (!sentence.isEmpty()) out.append(sentence);
  }
  return out;
}

std::optional<std::pair<qsizetype, qsizetype>> Sentences::around(const QString& text, qsizetype at) {
  if (at < 0 || at > text.size()) return std::nullopt;
  const Breaks breaks(text);
  if (!breaks.iterator) return std::nullopt;
  icu::BreakIterator& it = *breaks.iterator;
  const auto position = static_cast<int32_t>(at);
  // An offset on a boundary belongs to the sentence starting there: in "Hi. Yo." offset 4 gives 4
  // to 7, while offset 2 steps back to 0 and gives 0 to 4.
  const int32_t start = it.isBoundary(position) ? position : it.preceding(position);
  if (start == icu::BreakIterator::DONE) return std::nullopt;
  const int32_t end = it.following(start);
  if (end == icu::BreakIterator::DONE) return std::nullopt;
  return std::make_pair(qsizetype(start), qsizetype(end));
}

}  // namespace dravin
