#pragma once

#include <QtGlobal>

namespace dravin {

// Whether a process holds the master side of a pseudo-terminal among its
// open files: every terminal emulator does, whatever its window calls
// itself. False when the process is gone or its files cannot be read.
bool holdsPseudoTerminal(qint64 pid);

}  // namespace dravin
