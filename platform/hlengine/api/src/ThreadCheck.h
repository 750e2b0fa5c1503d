#pragma once

// The engine, like the windows that show its documents, belongs to the window's thread: other threads
// reach it by posting. Debug builds stop at once when an engine call comes from another thread, naming
// the call; release builds check nothing.

#include "crt/WinTypes.h"

namespace hlengine {

class Element;

// The engine function that was called, filled in at the call site. (The fuzzing compiler's library has no
// std::source_location yet.)
using CallerName = const char*;

#ifdef NDEBUG
inline void ExpectWindowThread(HWND, CallerName = __builtin_FUNCTION()) {}
inline void ExpectWindowThread(const Element&, CallerName = __builtin_FUNCTION()) {}
#else
// A handle that names no window (gone, or a test's stand-in) has no thread to check against.
void ExpectWindowThread(HWND window, CallerName call = __builtin_FUNCTION());
// The window showing the element's document; an element outside any window's document passes.
void ExpectWindowThread(const Element& element, CallerName call = __builtin_FUNCTION());
#endif

}  // namespace hlengine
