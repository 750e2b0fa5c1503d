#include "sandbox/Zm5_Taskbar.h"

#include "mfc/CWinApp.h"
#include "win32/Desktop.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr UINT kTaskbarWindowFlags = 0x83;

Zm5_Taskbar* g_instance = nullptr;

}  // namespace

Zm5_Taskbar::Zm5_Taskbar() : ZmHtm_Dialog(kTaskbarWindowFlags, nullptr) {}

Zm5_Taskbar::~Zm5_Taskbar() {
  if (g_instance == this) {
    g_instance = nullptr;
  }
}

Zm5_Taskbar* Zm5_Taskbar::GetInstance() {
  if (g_instance == nullptr) {
    g_instance = new Zm5_Taskbar();
    g_instance->RegisterWindowClass();
  }
  return g_instance;
}

void Zm5_Taskbar::DeleteInstance() { delete g_instance; }

bool Zm5_Taskbar::IsCreated() { return g_instance != nullptr; }

bool Zm5_Taskbar::RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.hInstance = AfxGetInstanceHandle();
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = kWindowClass;
  return RegisterClassExW(&windowClass) != 0;
}
