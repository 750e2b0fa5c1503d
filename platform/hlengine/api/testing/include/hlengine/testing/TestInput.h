#pragma once

// Input for tests: each helper makes the records real window input makes, aimed at an element (at the
// centre of its box) or at the window's focus element.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

namespace hlengine::testing {

// Main button down and up. True when an element handled the release.
bool Click(HELEMENT he, UINT keyboardStates = 0);
// Down, up, double click, up.
bool DoubleClick(HELEMENT he, UINT keyboardStates = 0);
// The right button down and up.
bool RightClick(HELEMENT he, UINT keyboardStates = 0);
// The pointer moves onto the element.
bool Hover(HELEMENT he);
// Key down and key up of a virtual key at the window's focus element.
bool KeyPress(HWND hwnd, UINT virtualKey, UINT keyboardStates = 0);
// One character event per UTF-16 unit.
void TypeText(HWND hwnd, std::u16string_view text);
// Gives the element the focus, as a press on it would.
void Focus(HELEMENT he);

}  // namespace hlengine::testing
