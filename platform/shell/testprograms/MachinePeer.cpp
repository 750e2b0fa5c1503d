// The other process of the cross-process tests. Shares the prefix given as its argument, publishes a tray
// window, owns two named events and a section of shared memory, "Global\ZmPeerSection", holding 250, then reports on
// standard output, one line each: "ready"; what its window receives ("copydata <tag> <text>", "message <number>
// <wParam> <lParam>", followed by " relayed" when the window sees it came from another process); "event" when its event
// was set by someone. Message 0x8010 sets its second event, "Local\ZmPeerReply".

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include <unistd.h>

#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "shell/MachineObjects.h"
#include "win32/FileMapping.h"
#include "win32/MessageSender.h"
#include "win32/Win32.h"

namespace {

HANDLE g_reply = nullptr;

void Say(const std::string& line) {
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

LRESULT TrayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const std::u16string text(static_cast<const char16_t*>(copy->lpData), copy->cbData / 2);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", static_cast<unsigned long>(copy->dwData));
    Say(std::string("copydata ") + tag + " " + crt::Utf16ToUtf8(text.c_str()));
    return 1;
  }
  if (message == 0x8409) {
    const std::string origin = win32::CurrentMessageSenderProcess() != 0 ? " relayed" : "";
    Say("message 8409 " + std::to_string(wParam) + " " + std::to_string(lParam) + origin);
    return 7;
  }
  if (message == 0x8010) {
    SetEvent(g_reply);
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    return 2;
  }
  machine::SetPrefixRoot(argv[1]);
  shell::MachineObjects objects;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = TrayProcedure;
  windowClass.lpszClassName = u"kdw_zm_tray_icon_wndclass";
  RegisterClassExW(&windowClass);
  HWND tray = CreateWindowExW(0, u"kdw_zm_tray_icon_wndclass", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (tray == nullptr || !objects.PublishWindowClass(u"kdw_zm_tray_icon_wndclass")) {
    return 3;
  }
  HANDLE wakeUp = CreateEventW(nullptr, FALSE, FALSE, u"Local\\ZmPeerEvent");
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, u"Global\\ZmPeerSection");
  if (section == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) {
    return 4;
  }
  *static_cast<uint32_t*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 4)) = 250;
  g_reply = CreateEventW(nullptr, TRUE, FALSE, u"Local\\ZmPeerReply");
  std::thread waiter([wakeUp] {
    if (WaitForSingleObject(wakeUp, 0xFFFFFFFF) == WAIT_OBJECT_0) {
      Say("event");
    }
  });
  waiter.detach();
  Say("ready");
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}
