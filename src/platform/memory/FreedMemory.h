#pragma once

namespace dravin {

// Hands the memory the process has freed back to the system: the C
// library keeps what a thread freed for that thread's next allocations,
// so a thread that read much and ended would otherwise leave the process
// that much larger for the rest of its life.
void returnFreedMemory();

}  // namespace dravin
