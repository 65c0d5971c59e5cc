#pragma once

#include <QString>
#include <QStringList>

// User-perceived characters (extended grapheme clusters). Every count, limit
// and suffix test on the learner's text goes through these, so a letter with
// its accents or an emoji with its modifiers counts as one.
namespace dravin::Graphemes {

qsizetype count(const QString& text);
// The clusters of `text`, in order.
QStringList split(const QString& text);
// The first `n` clusters (the whole text when it has fewer).
QString prefix(const QString& text, qsizetype n);
// The text without its last `n` clusters (empty when it has fewer).
QString dropLast(const QString& text, qsizetype n);
// The last cluster, or the empty text.
QString last(const QString& text);

}  // namespace dravin::Graphemes
