#pragma once

// What the tray windows ask of the program, recorded: commands and requests as lines, icons as handles
// that carry their resource id, texts as "text <id>", and the engine a test installs.

#include <cstdint>
#include <string>
#include <vector>

#include "crt/Format.h"
#include "notify/CSystemTray.h"

namespace notifytest {

inline HICON IconOf(UINT id) { return reinterpret_cast<HICON>(static_cast<uintptr_t>(id)); }

class RecordingTraySink final : public TrayCommandSink {
 public:
  void RunTrayCommand(const std::u16string& command, WPARAM wParam) override {
    calls.push_back(u"command " + command + u" " + std::u16string(1, static_cast<char16_t>(u'0' + wParam)));
  }
  void OpenMainWindow() override { calls.push_back(u"open"); }
  void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) override {
    calls.push_back(u"sandmoor [" + url + u"] " + (fromDesktop ? u"desktop" : u"list"));
  }
  void StartBrowser() override { calls.push_back(u"browser"); }
  bool ReloadTheme() override {
    calls.push_back(u"theme");
    return themeReloads;
  }
  IZemroCore* EngineCore() override { return core; }
  HICON LoadTrayIcon(UINT id) override { return IconOf(id); }
  std::u16string LoadTrayText(UINT id) override { return crt::FormatW(u"text %u", id); }

  std::vector<std::u16string> calls;
  bool themeReloads = true;
  IZemroCore* core = nullptr;
};

}  // namespace notifytest
