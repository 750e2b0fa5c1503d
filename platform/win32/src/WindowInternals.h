#pragma once

// Helpers shared by the window functions.

#include <memory>
#include <vector>

#include "SharedState.h"

namespace win32::detail {

// Null with ERROR_CANNOT_FIND_WND_CLASS when no class has the name or atom.
std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom) ZM_REQUIRES(GetState().lock);

// The window's client origin on the screen.
POINT ScreenOrigin(const WindowRecord& record) ZM_REQUIRES(GetState().lock);
// The list a window's z-order lives in: its parent's children or the top-level list.
std::vector<HWND>& SiblingsOf(const WindowRecord& record) ZM_REQUIRES(GetState().lock);
// Puts a top-level window at the top of its group (topmost windows ahead of the others).
void PlaceTopLevelOnTop(HWND window, bool topmost) ZM_REQUIRES(GetState().lock);
// Drops the window's timers and paint request.
void ForgetTimersOf(HWND window) ZM_REQUIRES(GetState().lock);

// Every descendant, each after its parent, siblings in z-order.
std::vector<HWND> DescendantsOf(HWND window) ZM_REQUIRES(GetState().lock);

int CopyText(const std::u16string& text, LPWSTR buffer, int capacity);

// How far a window's shown bars take its client area in from the right (cx) and the bottom (cy).
SIZE WindowBarThickness(DWORD style);

// Dialog windows' default procedure (the dialog class's own).
LRESULT DefDialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The CBT hooks of the calling thread; answers false when a hook refuses the window.
bool RunCreateHooks(HWND window, CREATESTRUCTW& create);

}  // namespace win32::detail
