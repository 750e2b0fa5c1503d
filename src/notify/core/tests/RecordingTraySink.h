/*
 * Plays the program for the tray windows by implementing both interfaces through which they reach
 * it. Calls that ask for an action add one line to a shared list, so a test can compare what was
 * asked and in which order. Questions are mostly answered from public fields that the test sets
 * beforehand, and leave no line. Some calls do both, such as the message box and the password
 * check: they note the request and then return the answer set for them.
 */
#pragma once

// What the tray windows ask of the program, recorded: commands and requests as lines, icons as handles
// that carry their resource id, texts as "text <id>", and the engine a test installs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Format.h"
#include "machine/WindowsPath.h"
#include "modules/Modules.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/PopupSink.h"
#include "win32/WindowStyles.h"

namespace notifytest {

// The number itself becomes the handle, so tests can compare icons by id. There is no icon behind
// it to draw or destroy.
inline HICON IconOf(UINT id) { return reinterpret_cast<HICON>(static_cast<uintptr_t>(id)); }

// The host path of the program folder, where tests install the simulated engine.
inline std::filesystem::path ProgramFolder() {
  // A failed mapping is reported by EXPECT, because gtest's ASSERT cannot be used in a function
  // that returns a value. The caller then goes on with whatever path is here.
  std::filesystem::path folder;
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

class RecordingTraySink final : public TrayCommandSink, public PopupSink {
 public:
  // The popup's parameters are not kept, so the line shows that a popup was asked for but not
  // which.
  void ShowOrQueue(const ZmPopupParams&) override { calls.push_back(u"popup"); }
  void RunTrayCommand(const std::u16string& command, WPARAM wParam) override {
    // The parameter is written as one character counted from '0': 3 gives "3", while 10 would give
    // ":". Expected lines are readable digits for 0 to 9 only.
    calls.push_back(u"command " + command + u" " + std::u16string(1, static_cast<char16_t>(u'0' + wParam)));
  }
  void OpenMainWindow() override { calls.push_back(u"open"); }
  void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) override {
    // The brackets keep an empty address visible in the line.
    calls.push_back(u"sandmoor [" + url + u"] " + (fromDesktop ? u"desktop" : u"list"));
  }
  void StartBrowser() override { calls.push_back(u"browser"); }
  bool ReloadTheme() override {
    // Noted before the answer is given, so a reload set to fail leaves its line too.
    calls.push_back(u"theme");
    return themeReloads;
  }
  IZemroCore* EngineCore() override { return core; }
  HICON LoadTrayIcon(UINT id) override { return IconOf(id); }
  std::u16string LoadTrayText(UINT id) override { return crt::FormatW(u"text %u", id); }
  // Id 5 with the value 3 gives "text 5 with 3", so a test sees both which text was chosen and
  // what went into it.
  std::u16string FormatTrayText(UINT id, int32_t value) override { return crt::FormatW(u"text %u with %d", id, value); }
  HMENU LoadTrayMenu() override {
    // LoadMenuW with a null module would look in the running executable, so without a language
    // module it is not called at all.
    return menuModule != nullptr ? LoadMenuW(menuModule, MAKEINTRESOURCEW(376)) : nullptr;
  }
  IZemroFirewall* EngineFirewall() override { return firewall; }
  bool IsFirewallInstalled() override { return firewallInstalled; }
  int32_t QueryUpdateStatus() override { return updateStatus; }
  bool HasLastPopup() override { return lastPopup; }
  bool IsPresentationOrFullscreen() override { return fullscreen; }
  void ReloadVorarResources() override { calls.push_back(u"reload vorar"); }
  void RefreshLocalizedLogo() override { calls.push_back(u"logo"); }
  void StartSequenceStep(int32_t id, HWND window) override {
    // Handles differ from run to run, so the line tells merely whether a window was given.
    calls.push_back(crt::FormatW(u"step %d %s", id, window != nullptr ? u"window" : u"none"));
  }
  void OnRemoteAssistanceEvent(LPARAM value) override { calls.push_back(crt::FormatW(u"assistance %d", value)); }
  // A fixed number that a test can recognise wherever it is passed on.
  int32_t RemoteAssistanceSessionValue() override { return 77; }
  void SwitchBackFromSecureDesktop() override { calls.push_back(u"switch back"); }
  void ActivateMainWindow() override { calls.push_back(u"activate"); }
  void ShowTrayTooltip(POINT at) override { calls.push_back(crt::FormatW(u"tooltip %d,%d", at.x, at.y)); }
  void CloseTrayTooltip() override { calls.push_back(u"close tooltip"); }
  void StopAllProviders(DWORD duration, bool permanent) override {
    // A duration of 3600 that is not permanent reads "stop all 3600 0".
    calls.push_back(crt::FormatW(u"stop all %u %d", duration, permanent ? 1 : 0));
  }
  void SetSilentMode(bool on, bool askPassword, bool store) override {
    // The digits stand in parameter order: switched on, without asking for the password and stored
    // gives "silent mode 1 0 1".
    calls.push_back(crt::FormatW(u"silent mode %d %d %d", on ? 1 : 0, askPassword ? 1 : 0, store ? 1 : 0));
  }
  bool RunTrayCommandOn(const std::u16string& command, HWND window) override {
    // The ending tells this call apart from RunTrayCommand, which puts the parameter in that
    // place.
    calls.push_back(u"command " + command + (window != nullptr ? u" on window" : u" on none"));
    return commandRuns;
  }
  int ShowTrayMessageBox(const std::u16string& text, UINT type, HWND owner) override {
    // A text "Sure?" of type 4 with an owner reads "message [Sure?] 4 owned"; without an owner the
    // last word is missing.
    calls.push_back(u"message [" + text + u"] " + crt::FormatW(u"%u", type) + (owner != nullptr ? u" owned" : u""));
    return messageAnswer;
  }
  std::u16string FormatTrayTextWith(UINT id, const std::u16string& outsideValue) override {
    // The value is appended after formatting and not passed through the format, so a percent sign
    // in it stays plain text.
    return crt::FormatW(u"text %u with ", id) + outsideValue;
  }
  std::u16string FormatPoolTextWith(const char16_t* key, const std::u16string& outsideValue,
                                    const std::u16string& ownValue) override {
    // Both values have their own brackets, so a test can tell which came from outside and would
    // notice if they were swapped.
    return std::u16string(u"pool ") + key + u" with [" + outsideValue + u"] and [" + ownValue + u"]";
  }
  std::u16string FormatTrayError(UINT id, DWORD code) override {
    return crt::FormatW(u"text %u with error %u", id, code);
  }
  bool PassSettingsPassword(int32_t area) override {
    calls.push_back(crt::FormatW(u"password %d", area));
    return passwordPasses;
  }
  void TrackUsageEvent(const std::u16string& category, const std::u16string& action,
                       const std::u16string& label) override {
    calls.push_back(u"track " + category + u" " + action + u" [" + label + u"]");
  }
  void OpenSettingsPage(const std::u16string& page) override { calls.push_back(u"settings page " + page); }
  void RunAuthorizationDialog() override { calls.push_back(u"authorization"); }
  void ShowLastPopupAgain() override { calls.push_back(u"last popup again"); }
  void ImportSettingsFile(const std::u16string& path) override { calls.push_back(u"import " + path); }
  IZemroLog* EngineLog() override { return log; }
  void RegisterUiScanTask(const std::u16string& taskGuid) override { calls.push_back(u"ui task " + taskGuid); }
  // The window is a plain one the test can tell apart.
  void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window) override {
    // The line must be chosen before the window is made below, or the first call would already
    // read as "again".
    calls.push_back(window != nullptr ? u"explorer window again" : u"explorer window made");
    // The caller owns the pointer. A window it already holds is left in place, so a second call
    // does not replace the first one's window.
    if (window == nullptr) {
      window = std::make_unique<CWnd>();
    }
  }

  // One list serves both interfaces, which keeps the order between popups and commands. Nothing
  // here empties it, so a test that checks in stages clears it itself.
  std::vector<std::u16string> calls;
  bool themeReloads = true;
  // The engine, the firewall and the log are borrowed: the test that sets them keeps them alive
  // while the sink is in use. Null, the default, is handed on as null.
  IZemroCore* core = nullptr;
  IZemroFirewall* firewall = nullptr;
  bool firewallInstalled = false;
  int32_t updateStatus = 2;
  bool lastPopup = false;
  bool fullscreen = false;
  // The language module the menu comes from; none: the menu cannot be loaded.
  HMODULE menuModule = nullptr;
  bool commandRuns = true;
  // By default commands run, questions are answered with Yes and the password passes. A test
  // changes the one answer whose refusal it wants to see.
  int messageAnswer = IDYES;
  bool passwordPasses = true;
  IZemroLog* log = nullptr;
};

}  // namespace notifytest
