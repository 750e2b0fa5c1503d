#pragma once

// The engine, like the windows that show its documents, belongs to the window's thread: other threads
// reach it by posting. Debug builds stop at once when an engine call comes from another thread, naming
// the call; release builds check nothing.

#include <source_location>

#include "crt/WinTypes.h"

namespace hlengine {

class Element;

#ifdef NDEBUG
inline void ExpectWindowThread(HWND, std::source_location = std::source_location::current()) {}
inline void ExpectWindowThread(const Element&, std::source_location = std::source_location::current()) {}
#else
// A handle that names no window (gone, or a test's stand-in) has no thread to check against.
void ExpectWindowThread(HWND window, std::source_location call = std::source_location::current());
// The window showing the element's document; an element outside any window's document passes.
void ExpectWindowThread(const Element& element, std::source_location call = std::source_location::current());
#endif

}  // namespace hlengine
