#pragma once

#include <QString>
#include <QStringList>

namespace dravin::test {

// The command a desktop runs for an entry's Exec= line when it opens an
// address with it, read as freedesktop.org desktop entries are read
// (the string's escapes, then quoting, then the field codes: %u and %U
// become the address, %% a percent sign, the others nothing): the program
// first, then its arguments. Empty when the file has no Exec= line.
QStringList desktopEntryCommand(const QString& entryPath, const QString& address);

}  // namespace dravin::test
