#include "app/Allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace qingli {

void ReuseFreedMemory() {
  constexpr int kHeapBlocksBelow = 32 * 1024 * 1024;  // glibc's largest mmap threshold on 64-bit systems
  constexpr int kFreedTopKept = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, kHeapBlocksBelow);
  mallopt(M_TRIM_THRESHOLD, kFreedTopKept);
}

HeapWarmer::HeapWarmer(std::size_t bytes) : block_(std::make_unique_for_overwrite<std::byte[]>(bytes)) {
  worker_ = std::thread([block = block_.get(), bytes] {
    // The kernel maps the whole block in one call where it can, much faster than a fault a page.
    constexpr std::uintptr_t kPage = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kPage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    std::memset(block, 0, bytes);
  });
}

HeapWarmer::~HeapWarmer() { Finish(); }

void HeapWarmer::Finish() {
  if (worker_.joinable()) worker_.join();
  block_.reset();
}

}  // namespace qingli
