#pragma once

#include <QString>

namespace dravin {

// The key under which lookups and saved sentences are kept and found: the
// text trimmed of white space and line breaks at both ends and lower-cased
// (locale-independent); nothing inside it changes.
QString textKey(const QString& text);

// The text without Unicode space separators and tabs at its ends; line
// breaks stay.
QString trimSpacesAndTabs(const QString& text);

}  // namespace dravin
