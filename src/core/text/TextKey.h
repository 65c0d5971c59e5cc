#pragma once

#include <QString>

#include <optional>

namespace dravin {

// The key under which lookups and saved sentences are kept and found: the
// text trimmed of white space and line breaks at both ends and lower-cased
// (locale-independent); nothing inside it changes.
QString textKey(const QString& text);

// The text without Unicode space separators and tabs at its ends; line
// breaks stay.
QString trimSpacesAndTabs(const QString& text);
// Whether the character is one that trimSpacesAndTabs removes.
bool isSpaceOrTab(QChar c);

// The text without letter case and diacritics, independent of the locale:
// "Travel", "travel" and "Trável" give one key.
QString foldedKey(const QString& text);

// A reading's topic on one line: line breaks become spaces, runs of spaces
// one space, cut to 40 user-perceived characters; none when nothing is left.
std::optional<QString> topicName(const QString& topic);

}  // namespace dravin
