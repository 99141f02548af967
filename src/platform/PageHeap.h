#pragma once
// The process's heap set up for converting documents page by page.

namespace vl {

// Freed page models stay with the process for the next page, and the heap's first megabytes are backed
// by huge pages. Call once, early, from the process that converts.
void PreparePageHeap();

}  // namespace vl
