#pragma once

namespace renderpage {

// Asks the system to back the heap with large pages from here on, for a process that builds one page, draws it
// and ends.
void UseLargePagesForTheHeap();

}  // namespace renderpage
