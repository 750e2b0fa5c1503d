/*
 * Fills a zeroed class description with size, procedure and name, so the remaining attributes stay
 * at their null defaults.
 */
#include "notify/core/HiddenWindowClass.h"

#include "win32/Window.h"

namespace notify {

void RegisterHiddenWindowClass(LPCWSTR name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

}  // namespace notify
