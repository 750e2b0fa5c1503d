#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/interfaces/CefWindowParams.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmApp.h"

namespace htmlui::testing {

// An application object for tests: every service the framework asks of the application is written to a
// journal ("runCommand(app:scan)"), as the simulated engine journals its calls, and then answered with
// the answer the test set or, without one, as the application base answers.
class RecordingApp : public ZmApp {
 public:
  using ZmApp::ZmApp;

  const std::vector<std::u16string>& Journal() const { return journal_; }
  // What the calls of one service were given (the text between the parentheses), in order.
  std::vector<std::u16string> Calls(std::u16string_view service) const;

  std::optional<bool> commandAnswer;
  std::optional<bool> helperCommandAnswer;
  std::optional<bool> localizedLogoAnswer;
  // The text CallOptionalHandler2 answers; none by default.
  std::optional<std::u16string> optionalHandlerText;
  ZmPopupManager* toasterManager = nullptr;
  // The settings-adapter factory the application answers; none by default.
  ZmConfigFactory* valueAdapterFactory = nullptr;
  // Where the named UI values are kept, as the running application keeps them; without a core they are
  // answered as the application base answers.
  IZemroCore* engineCore = nullptr;
  // Without a core, the named UI values are kept here when set: the value's bytes by name.
  std::optional<std::map<std::u16string, std::vector<BYTE>>> uiValues;
  // Every value is refused with this message when set; without it values are checked as the base checks them.
  std::optional<std::u16string> validationFailure;
  // Answered for the screen reader instead of the application's flag when set.
  std::optional<bool> screenReaderAnswer;
  // Makes the embedded-browser windows the application is asked for; without it none is made.
  std::function<CWnd*(const CefWindowParams&)> chromiumWindowMaker;
  std::vector<CefWindowParams> chromiumRequests;

  htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT element = nullptr) override;
  bool runCommand(ZmHtm_Command& command) override;
  void PostAppCommand(LPCWSTR command) override;
  std::u16string GetDevResourcePath() override;
  ZmPopupManager* GetToasterManager() override;
  ZmConfigFactory* GetValueAdapterFactory() override;
  bool ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message) override;
  bool RunHelperCommand(ZmHtm_Command& command) override;
  bool CallOptionalHandler2(LPCWSTR name, std::u16string& text) override;
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;
  bool IsScreenReaderActive() override;
  bool EvaluateUiFunction(LPCWSTR condition, HELEMENT element) override;
  void OpenUrl(LPCWSTR url) override;
  void OnSettingsSaved() override;
  bool UseLocalizedLogo(bool refresh) override;
  CWnd* CreateChromiumWindow(CefWindowParams& params) override;
  std::u16string GetProductName() override;
  void TrackPageView(const std::u16string& text) override;
  void TrackHtmlCommand(const htmlui::CommandTrackingFacts& command) override;

 private:
  void Record(std::u16string_view service, std::u16string_view arguments = {});

  std::vector<std::u16string> journal_;
};

}  // namespace htmlui::testing
