#include "app/Allocator.h"

#include <malloc.h>

namespace qingli {

void ReuseFreedMemory() {
  constexpr int kHeapBlocksBelow = 32 * 1024 * 1024;  // glibc's largest mmap threshold on 64-bit systems
  mallopt(M_MMAP_THRESHOLD, kHeapBlocksBelow);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace qingli
