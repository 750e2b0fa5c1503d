#pragma once

// What the framework and the subsystems built on it ask of the application, apart from the application's
// own header: the application base answers each with its default, the application core overrides them.

#include <string>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

class CWnd;
class ZmHtm_Command;
class ZmPopupManager;
class ZmConfigFactory;
struct VALUE;
struct CefWindowParams;
namespace htmlui {
class GlobalBehavior;
struct CommandTrackingFacts;
}  // namespace htmlui

class ZmAppServices {
 public:
  virtual ~ZmAppServices() = default;

  // The first global behaviour of that name; with an element, the handler it gives for the element.
  virtual htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT element = nullptr) = 0;
  virtual bool runCommand(ZmHtm_Command& command) = 0;
  virtual void PostAppCommand(LPCWSTR command) = 0;
  virtual std::u16string GetDevResourcePath() = 0;
  virtual ZmPopupManager* GetToasterManager() = 0;
  virtual ZmConfigFactory* GetValueAdapterFactory() = 0;
  // Takes over the element's value; `validation`: its "validation" attribute, null when absent. The message
  // says what is wrong when the answer is false.
  virtual bool ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message) = 0;
  virtual bool RunHelperCommand(ZmHtm_Command& command) = 0;
  virtual bool CallOptionalHandler2(LPCWSTR name, std::u16string& text) = 0;
  virtual int SaveUiValue(LPCWSTR name, const void* data, DWORD size) = 0;
  virtual int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) = 0;
  virtual bool IsScreenReaderActive() = 0;
  virtual bool EvaluateUiFunction(LPCWSTR condition, HELEMENT element) = 0;
  virtual void OpenUrl(LPCWSTR url) = 0;
  virtual void OnSettingsSaved() = 0;
  virtual bool UseLocalizedLogo(bool refresh) = 0;
  // May complete the caller's loading and offline pages and its address.
  virtual CWnd* CreateChromiumWindow(CefWindowParams& params) = 0;
  virtual std::u16string GetProductName() = 0;
  virtual void TrackPageView(const std::u16string& text) = 0;
  virtual void TrackHtmlCommand(const htmlui::CommandTrackingFacts& command) = 0;
};

// The process's application, null before it is made.
ZmAppServices* GetZmAppServices();
