#include "app/Allocator.h"

#include <malloc.h>

namespace qingli {

void KeepLargeBlocksMapped() {
  // Setting the threshold explicitly also turns off glibc's dynamic adjustment of it.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

}  // namespace qingli
