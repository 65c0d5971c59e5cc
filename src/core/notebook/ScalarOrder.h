#pragma once

#include <QString>

namespace dravin {

// Plain text order by Unicode scalar values (letter case significant, no
// locale). UTF-16 code units order differently where a surrogate pair meets
// a character from U+E000 to U+FFFF; this corrects that.
bool scalarLess(const QString& a, const QString& b);

}  // namespace dravin
