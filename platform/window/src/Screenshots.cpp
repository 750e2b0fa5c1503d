#include "window/Screenshots.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "crt/Utf.h"
#include "hlrender/Snapshot.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "window/HeadlessBackend.h"

namespace window {
namespace {

// Window texts become file-name parts of letters, digits, '-' and '_' only, at most 60 bytes.
std::string FileNamePart(const char16_t* text) {
  std::string part;
  for (char c : crt::Utf16ToUtf8(text)) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    part += plain ? c : '_';
    if (part.size() == 60) {
      break;
    }
  }
  return part;
}

std::string ShotName(HWND window) {
  static std::atomic<unsigned> next{1};
  char16_t className[256] = {};
  char16_t title[256] = {};
  GetClassNameW(window, className, 256);
  GetWindowTextW(window, title, 256);
  char number[16];
  std::snprintf(number, sizeof number, "%04u", next++);
  return std::string(number) + '-' + FileNamePart(className) + '-' + FileNamePart(title) + ".png";
}

BOOL CollectVisible(HWND window, LPARAM list) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

// The calling thread's windows that wait for WM_PAINT get it now, so the pictures are current. They are painted
// directly rather than through the message queue: taking a message would also serve messages other threads send,
// and one of those may open a modal dialog in the middle of the pictures.
void RunPendingPaints(const std::vector<HWND>& windows) {
  for (HWND window : windows) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
      RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
  }
}

std::vector<HWND> VisibleWindowsPainted() {
  std::vector<HWND> windows;
  EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&windows));
  RunPendingPaints(windows);
  return windows;
}

}  // namespace

std::vector<std::string> ScreenshotAll(const std::string& dir) {
  const std::vector<HWND> windows = VisibleWindowsPainted();
  std::vector<std::string> written;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  for (HWND window : windows) {
    cairo_surface_t* surface = Headless().Paint(window);
    const std::string path = (std::filesystem::path(dir) / ShotName(window)).string();
    if (surface && hlrender::WritePng(surface, path)) {
      written.push_back(path);
    }
  }
  return written;
}

std::vector<WindowPicture> PictureAll() {
  std::vector<WindowPicture> pictures;
  for (HWND window : VisibleWindowsPainted()) {
    if (cairo_surface_t* surface = Headless().Paint(window)) {
      pictures.push_back({window, hlrender::EncodePng(surface)});
    }
  }
  return pictures;
}

}  // namespace window
