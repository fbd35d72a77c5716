// How the client's memory allocator is set up at start.
#pragma once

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

}  // namespace qingli
