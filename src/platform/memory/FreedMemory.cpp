#include "platform/memory/FreedMemory.h"

#include <malloc.h>

namespace dravin {

void returnFreedMemory() {
  // glibc: every arena, not only the main one.
  malloc_trim(0);
}

}  // namespace dravin
