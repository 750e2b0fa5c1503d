#pragma once

// Helpers shared by the window functions. "Locked" ones expect the caller to hold the state lock.

#include <memory>
#include <vector>

#include "SharedState.h"

namespace win32::detail {

// Null with ERROR_CANNOT_FIND_WND_CLASS when no class has the name or atom. Locked.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom);

// The window's client origin on the screen. Locked.
POINT ScreenOrigin(const WindowRecord& record);
// The list a window's z-order lives in: its parent's children or the top-level list. Locked.
std::vector<HWND>& SiblingsOf(const WindowRecord& record);
// Puts a top-level window at the top of its group (topmost windows ahead of the others). Locked.
void PlaceTopLevelOnTop(HWND window, bool topmost);
// Drops the window's timers and paint request. Locked.
void ForgetTimersOf(HWND window);

// Every descendant, each after its parent, siblings in z-order. Locked.
std::vector<HWND> DescendantsOf(HWND window);

int CopyText(const std::u16string& text, LPWSTR buffer, int capacity);

// Dialog windows' default procedure (the dialog class's own).
LRESULT DefDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The CBT hooks of the calling thread; answers false when a hook refuses the window.
bool RunCreateHooks(HWND window, CREATESTRUCTW& create);

}  // namespace win32::detail
