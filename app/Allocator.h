// How the client's memory allocator is set up at start.
#pragma once

namespace qingli {

// Blocks of 128 KiB and more (a category's rows, a result set) come from their own mappings and go back to the
// system when freed. By default glibc raises that threshold after the first such block is freed, and from then on
// serves the big blocks from the heap, whose free space is fragmented by every category switch: resident memory
// grew by some kilobytes with each switch, without end.
void KeepLargeBlocksMapped();

}  // namespace qingli
