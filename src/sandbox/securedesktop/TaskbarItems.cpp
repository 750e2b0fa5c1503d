/*
 * Treats the taskbar page itself as the store of which windows belong to which program: the
 * searches walk the page's items and compare their attributes, and adding or removing a window
 * rewrites those attributes. Handles are compared as text, so WindowHandleText has to produce both
 * the stored and the sought form. Nothing is cached here, so each call sees the page as it is.
 */
#include "sandbox/securedesktop/TaskbarItems.h"

#include <algorithm>
#include <cstdint>

#include "crt/Format.h"

namespace sandbox {

namespace {

using htmlayout::dom::element;

// Programs matched by file name alone, so that copies in different folders share one item. The
// match is case-sensitive.
constexpr const char16_t* kSameProgramFiles[] = {kSafeBrowserFile, u"calc.exe", u"notepad.exe"};

std::u16string Attribute(const element& item, const char* name) {
  const char16_t* value = item.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

std::u16string JoinWindows(const std::vector<std::u16string>& windows) {
  std::u16string joined;
  for (const std::u16string& window : windows) {
    if (!joined.empty()) {
      joined += u';';
    }
    joined += window;
  }
  return joined;
}

// Writes the list and its count together, so that "app_count" keeps agreeing with "app_hwnds". The
// copies of the element are handles to the same page node.
void SetWindows(const element& item, const std::vector<std::u16string>& windows) {
  element(item).set_attribute("app_hwnds", JoinWindows(windows).c_str());
  element(item).set_attribute("app_count", crt::FormatW(u"%u", static_cast<unsigned>(windows.size())).c_str());
}

}  // namespace

std::u16string WindowHandleText(HWND window) {
  return crt::FormatW(u"%Iu", static_cast<size_t>(reinterpret_cast<uintptr_t>(window)));
}

bool PathContainsAfterStart(std::u16string_view path, std::u16string_view name) {
  // The search starts at index 1: "C:\calc.exe" contains "calc.exe" for this purpose, a bare
  // "calc.exe" does not and is left to the equality test in IsSameProgram.
  return !path.empty() && path.find(name, 1) != std::u16string_view::npos;
}

bool IsSameProgram(std::u16string_view first, std::u16string_view second) {
  for (const char16_t* file : kSameProgramFiles) {
    if (PathContainsAfterStart(first, file) && PathContainsAfterStart(second, file)) {
      return true;
    }
  }
  return first == second;
}

std::u16string GetItemPath(const element& item) {
  if (const char16_t* own = item.get_attribute("filename")) {
    return own;
  }
  const element icon = item.find_first(".taskbar_item_icon");
  return icon.is_valid() ? Attribute(icon, "filename") : std::u16string();
}

void SetItemPath(const element& item, const std::u16string& path) {
  element icon = item.find_first(".taskbar_item_icon");
  // An item without an icon is left unchanged.
  if (icon.is_valid()) {
    icon.set_attribute("filename", path.c_str());
  }
}

std::vector<element> ProgramItems(const element& element) {
  // The parameter hides the type alias of the same name, hence the full type name here.
  std::vector<htmlayout::dom::element> items;
  for (htmlayout::dom::element& item : element.find_all(".taskbar_item")) {
    if (item.get_attribute("id") == nullptr) {
      items.push_back(std::move(item));
    }
  }
  return items;
}

element FindItemByPath(const element& element, std::u16string_view path) {
  // Without this check an empty path would equal that of an item that has none.
  if (path.empty()) {
    return {};
  }
  for (htmlayout::dom::element& item : ProgramItems(element)) {
    if (IsSameProgram(GetItemPath(item), path)) {
      return item;
    }
  }
  return {};
}

element FindItemByWindow(const element& element, HWND window) {
  const std::u16string text = WindowHandleText(window);
  for (htmlayout::dom::element& item : ProgramItems(element)) {
    for (const std::u16string& listed : ItemWindows(item)) {
      if (listed == text) {
        return item;
      }
    }
  }
  return {};
}

std::vector<std::u16string> ItemWindows(const element& item) {
  std::vector<std::u16string> windows;
  const std::u16string text = Attribute(item, "app_hwnds");
  size_t start = 0;
  while (start <= text.size()) {
    // The last part has no separator after it, so its end is the text's size. "12;;34" gives 12
    // from 0 to 2, skips the empty part at 3, gives 34 from 4 to 6, and the loop stops at 7.
    const size_t end = std::min(text.find(u';', start), text.size());
    if (end > start) {
      windows.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return windows;
}

int AddWindowToItem(const element& item, HWND window) {
  std::vector<std::u16string> windows = ItemWindows(item);
  const std::u16string text = WindowHandleText(window);
  for (const std::u16string& listed : windows) {
    if (listed == text) {
      return kTaskbarWindowListed;
    }
  }
  // With "12;34" listed, adding 56 leaves "12;34;56", a count of 3 and 56 in "p".
  windows.push_back(text);
  SetWindows(item, windows);
  element(item).set_attribute("p", text.c_str());
  return kTaskbarDone;
}

bool RemoveWindowFromItems(const element& element, HWND window) {
  const std::u16string text = WindowHandleText(window);
  for (htmlayout::dom::element& item : ProgramItems(element)) {
    std::vector<std::u16string> windows = ItemWindows(item);
    const auto removed = std::erase(windows, text);
    if (removed == 0) {
      continue;
    }
    SetWindows(item, windows);
    // "p" changes only if it named the removed window. With "12;34;56" and 56 in "p", removing 56
    // puts 34 there. An item left without windows stays in the page with a count of 0 and its old
    // "p".
    if (!windows.empty() && Attribute(item, "p") == text) {
      item.set_attribute("p", windows.back().c_str());
    }
    return true;
  }
  return false;
}

}  // namespace sandbox
