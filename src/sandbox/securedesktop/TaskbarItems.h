#pragma once

// The items of the safe-browsing desktop's taskbar page: one `.taskbar_item` per program, found by the program's
// path or by one of its windows. An item keeps its windows as decimal handles in "app_hwnds" (separated by ";"),
// their number in "app_count" and the last one added in "p"; its program's path is the "filename" of its
// `.taskbar_item_icon`. The hidden pattern the items are cloned from is an item too, the only one with an "id",
// and is never taken for a program's item.

#include <string>
#include <string_view>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

namespace sandbox {

// The answers of the taskbar's window operations.
inline constexpr int kTaskbarDone = 0;
inline constexpr int kTaskbarWindowIgnored = 1;
inline constexpr int kTaskbarMissing = 232;
inline constexpr int kTaskbarNotAppWindow = 1155;
inline constexpr int kTaskbarWindowListed = 1396;

inline constexpr const char16_t* kSafeBrowserFile = u"SandmoorBrowser.exe";

// The window's handle as decimal text, as "app_hwnds" and "p" keep it.
std::u16string WindowHandleText(HWND window);
// True when `name` occurs in `path` after its first character.
bool PathContainsAfterStart(std::u16string_view path, std::u16string_view name);
// Both paths name the safe browser, both the calculator or both notepad (wherever installed), or they are equal.
bool IsSameProgram(std::u16string_view first, std::u16string_view second);

// The item's own "filename", else its icon's; empty without either.
std::u16string GetItemPath(const htmlayout::dom::element& item);
void SetItemPath(const htmlayout::dom::element& item, const std::u16string& path);
// The items under the element, the pattern left out, in document order.
std::vector<htmlayout::dom::element> ProgramItems(const htmlayout::dom::element& element);
// The first item of that program; none for an empty path.
htmlayout::dom::element FindItemByPath(const htmlayout::dom::element& element, std::u16string_view path);
// The first item listing the window.
htmlayout::dom::element FindItemByWindow(const htmlayout::dom::element& element, HWND window);

// The parts of "app_hwnds", empty parts left out.
std::vector<std::u16string> ItemWindows(const htmlayout::dom::element& item);
// Appends the window to the item and makes it the item's "p"; kTaskbarWindowListed when it is listed already.
int AddWindowToItem(const htmlayout::dom::element& item, HWND window);
// Takes the window out of the first item listing it; when another window stays, "p" moves to the last of them,
// so that a click on a one-window item acts on a window that exists. False when no item lists it.
bool RemoveWindowFromItems(const htmlayout::dom::element& element, HWND window);

}  // namespace sandbox
