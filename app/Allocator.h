// How the client's memory allocator is set up at start.
#pragma once

namespace qingli {

// Blocks of 128 KiB and more (a category's rows, a result set) come from their own mappings and go back to the
// system when freed. By default glibc raises that threshold after the first such block is freed, and from then on
// serves the big blocks from the heap, whose free space is fragmented by every category switch: resident memory
// grew by some kilobytes with each switch, without end.
//
// The heap keeps up to 32 MiB of freed space at its top instead of returning it at once. A category switch frees a
// list's rows and allocates the next category's right after; returned pages came back one page fault at a time, and
// those faults were a third of a 10,000-row switch. What is kept is bounded by the largest category shown, never
// more than the threshold.
void KeepLargeBlocksMapped();

}  // namespace qingli
