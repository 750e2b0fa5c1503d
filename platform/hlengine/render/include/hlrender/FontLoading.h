#pragma once

namespace hlrender {

// Starts reading the system's font configuration. Pango reads it on a thread of its own from the moment its font
// map is made, which is otherwise when the first page is measured, and that page's first word waits for it; begun
// earlier, the reading goes on while the caller reads and parses its page.
void StartFontLoading();

}  // namespace hlrender
