// How the client's memory allocator is set up at start.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>

namespace qingli {

// Blocks below 32 MiB (a window's surfaces, a category's rows, a result set) come from the heap, and the heap keeps
// up to 32 MiB of freed space at its top instead of returning it at once. Memory fresh from the system costs a page
// fault on the first touch of each page: about 2 ms for one 494 x 441 surface on a virtual machine. Served from
// mappings of their own, every surface (the skin, an animation's frame) and every category's rows paid that again,
// since freeing them returned the mapping; from the heap they take over what the previous ones freed.
//
// Setting the thresholds explicitly also turns off glibc's dynamic adjustment of them, under which resident memory
// grew by some kilobytes with each category switch, without end. What is kept is bounded by the largest surfaces
// and category shown, never more than the trim threshold; bench/list_page_bench measures the growth over 1,000
// switches.
void ReuseFreedMemory();

// Touches a block of heap memory on a worker thread while the program starts, and gives it back to the heap when
// finished (or at its end), which keeps it for the program's next blocks: the first surfaces and pictures then land
// on pages the process has written already. The first-touch faults above (on a virtual machine a second one in the
// host, 2 to 2.5 ms a surface in all) are then paid on the other core while the toolkit starts, not on the UI thread
// before the first frame. Made right after ReuseFreedMemory, before anything else takes heap memory.
class HeapWarmer {
 public:
  explicit HeapWarmer(std::size_t bytes);
  ~HeapWarmer();
  HeapWarmer(const HeapWarmer&) = delete;
  HeapWarmer& operator=(const HeapWarmer&) = delete;

  // Waits for the worker and frees the block.
  void Finish();

 private:
  std::unique_ptr<std::byte[]> block_;
  std::thread worker_;
};

}  // namespace qingli
