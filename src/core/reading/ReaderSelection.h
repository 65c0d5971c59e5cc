#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What the reader reads out of its text: the words a selection stands for,
// the sentence and paragraph around it, and a section's word tokens. Every
// offset is in UTF-16 units, the units of the text view's cursor, over the
// view's plain text (paragraphs ended by "\n").
namespace dravin::ReaderSelection {

// A sentence longer than this, in user-perceived characters, is not sent.
inline constexpr qsizetype kSentenceLimit = 400;

// [start, end) widened to ICU's word boundaries: a part of a word becomes
// the whole word, a run over two words both words and what is between.
std::pair<qsizetype, qsizetype> widen(const QString& text, qsizetype start, qsizetype end);

struct Pick {
  QString word;                     // the widened text, unchanged
  std::optional<QString> sentence;  // trimmed; none past the limit
  QString paragraph;                // trimmed

  bool operator==(const Pick&) const = default;
};

// The pick of the selection [start, end) of `text`; none for an empty one.
std::optional<Pick> pick(const QString& text, qsizetype start, qsizetype end);

// The word tokens of a text (runs ICU counts as words: letters, numbers,
// kana, ideographs), in order.
QStringList words(const QString& text);

// A picked word without the white space, line breaks and punctuation at
// either end.
QString trimmedWord(const QString& word);

}  // namespace dravin::ReaderSelection
