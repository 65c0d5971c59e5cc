#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The one sentence splitter: ICU's sentence boundaries for the root locale
// (a text's language is often not known where it is cut), so the capture
// road, the card and the review engine cut every text alike.
namespace dravin::Sentences {

// The sentences of a text in order, untrimmed: joined, they are the text.
QStringList pieces(const QString& text);

// The sentences of a text in order, each trimmed of white space; blank
// pieces are left out.
QStringList split(const QString& text);

// The sentence that holds position `at` (a UTF-16 offset), as its start and
// end; none at the text's end or when the boundaries cannot be found.
std::optional<std::pair<qsizetype, qsizetype>> around(const QString& text, qsizetype at);

}  // namespace dravin::Sentences
