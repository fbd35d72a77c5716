#include "app/Allocator.h"

#include <malloc.h>

namespace qingli {

void KeepLargeBlocksMapped() {
  // Setting the thresholds explicitly also turns off glibc's dynamic adjustment of them.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace qingli
