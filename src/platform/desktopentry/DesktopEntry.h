#pragma once

#include <QString>

// The text rules of XDG desktop entries (autostart and application entries).
namespace dravin::DesktopEntry {

// An argument of an Exec= line as it is written in the file: in double
// quotes, with the characters reserved inside quotes escaped, and then the
// backslashes of the key's string doubled, so that any path reads back as
// itself.
QString quoted(const QString& argument);

}  // namespace dravin::DesktopEntry
