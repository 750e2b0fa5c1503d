#pragma once

// The framework's services for objects tested without an application object (and so without the HTML engine it
// loads): no behaviour, command, value or window, and the commands posted kept in order. Tests derive and
// override what they watch.

#include <string>
#include <vector>

#include "htmlui/ZmAppServices.h"

namespace apptest {

class OfflineServices : public ZmAppServices {
 public:
  htmlui::GlobalBehavior* FindBehavior(const char*, HELEMENT) override { return nullptr; }
  bool runCommand(ZmHtm_Command&) override { return false; }
  void PostAppCommand(LPCWSTR command) override { postedCommands.emplace_back(command); }
  std::u16string GetDevResourcePath() override { return {}; }
  ZmPopupManager* GetToasterManager() override { return nullptr; }
  ZmConfigFactory* GetValueAdapterFactory() override { return nullptr; }
  bool ValidateValue(VALUE&, LPCWSTR, std::u16string&) override { return true; }
  bool RunHelperCommand(ZmHtm_Command&) override { return false; }
  bool CallOptionalHandler2(LPCWSTR, std::u16string&) override { return false; }
  int SaveUiValue(LPCWSTR, const void*, DWORD) override { return 0; }
  int LoadUiValue(LPCWSTR, void*, DWORD) override { return 0; }
  bool IsScreenReaderActive() override { return false; }
  bool EvaluateUiFunction(LPCWSTR, HELEMENT) override { return false; }
  void OpenUrl(LPCWSTR) override {}
  void OnSettingsSaved() override {}
  bool UseLocalizedLogo(bool) override { return false; }
  CWnd* CreateChromiumWindow(CefWindowParams&) override { return nullptr; }
  std::u16string GetProductName() override { return {}; }
  void TrackPageView(const std::u16string&) override {}
  void TrackHtmlCommand(const htmlui::CommandTrackingFacts&) override {}

  std::vector<std::u16string> postedCommands;
};

}  // namespace apptest
