/*
 * Records each HtmlHelpW call and, for a topic to display, keeps one viewer window titled with the
 * topic's file. g_lock guards both the record and the viewer handle, and ClearHtmlHelp drops both.
 */
#include "shell/HtmlHelp.h"

#include <mutex>

#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

std::mutex g_lock;
std::vector<shell::HtmlHelpCall> g_calls;
HWND g_viewer = nullptr;

void RegisterViewerClass() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = shell::kHtmlHelpViewerClass;
  RegisterClassExW(&windowClass);
}

// The viewer of an earlier topic, unless the user closed it.
HWND Viewer() {
  if (g_viewer == nullptr || !IsWindow(g_viewer)) {
    RegisterViewerClass();
    g_viewer = CreateWindowExW(0, shell::kHtmlHelpViewerClass, u"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  }
  return g_viewer;
}

}  // namespace

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  std::lock_guard<std::mutex> guard(g_lock);
  // Recorded before the checks, so calls that open nothing are kept too; a null file is stored as
  // empty text.
  g_calls.push_back({caller, file != nullptr ? file : u"", command, data});
  if (command != HH_DISPLAY_TOPIC || file == nullptr) {
    return nullptr;
  }
  const HWND viewer = Viewer();
  if (viewer != nullptr) {
    SetWindowTextW(viewer, file);
  }
  return viewer;
}

namespace shell {

std::vector<HtmlHelpCall> RecordedHtmlHelpCalls() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_calls;
}

void ClearHtmlHelp() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_calls.clear();
  // The user may have closed the viewer already, so the handle is checked before it is destroyed.
  if (g_viewer != nullptr && IsWindow(g_viewer)) {
    DestroyWindow(g_viewer);
  }
  g_viewer = nullptr;
}

}  // namespace shell
