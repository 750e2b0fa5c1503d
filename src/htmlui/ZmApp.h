#pragma once

// The application base of the user-interface process. It binds the HTML engine (ending the process when
// it is missing), keeps the open HTML windows under the window-list lock and the global behaviours that
// pages attach by name, installs the master style sheet with the data loader, owns the remote-content cache
// and declares the services the HTML framework asks of the application, each with its default here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/GlobalBehavior.h"
#include "htmlui/commands/Invoker.h"
#include "mfc/CWinApp.h"
#include "win32/CriticalSection.h"

class CWnd;
class ZmHtm_Base;
class ZmHtm_Command;
class ZmPopupManager;
class Zm5_ConfigFactory;
struct VALUE;
struct ZmChromiumWindowDescription;
namespace htmlui {
struct CommandTrackingFacts;
}  // namespace htmlui
namespace kdw {
class kdwRemoteCache;
}  // namespace kdw

// The two behaviours every application has from its construction on: the access keys and the factory of
// accessible elements (linked second, so it is found first).
struct ZmBuiltInBehaviors {
  std::function<std::unique_ptr<htmlui::GlobalBehavior>()> accessKeys;
  std::function<std::unique_ptr<htmlui::GlobalBehavior>()> accessibleFactory;
};

class ZmApp : public CWinApp, public Invoker {
 public:
  // `libraryFile`: the engine module beside the program, loaded before anything binds the engine.
  explicit ZmApp(LPCWSTR libraryFile = nullptr, const ZmBuiltInBehaviors& builtIns = {});
  ~ZmApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The first global behaviour of that name; with an element, the handler it gives for the element.
  htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT element = nullptr);
  // Links a shared behaviour in front of the others; the application deletes it at exit.
  void LinkGlobalBehavior(std::unique_ptr<htmlui::GlobalBehavior> behavior);

  // Loads "res:common.css"; only when it exists installs the data loader and the master style sheet.
  // True when the sheet was installed.
  bool InitMasterCss();

  DWORD InitRemoteCache(LPCWSTR cacheFile);
  // The caller owns the buffer it gets.
  DWORD ReadRemoteCache(LPCWSTR url, std::unique_ptr<BYTE[]>* buffer, DWORD* size);
  DWORD WriteRemoteCache(LPCWSTR url, const BYTE* data, DWORD size);

  void AddHtmlWindow(ZmHtm_Base* window);
  void RemoveHtmlWindow(ZmHtm_Base* window);
  // A copy taken under the window-list lock.
  std::vector<ZmHtm_Base*> HtmlWindows();
  CRITICAL_SECTION& WindowListLock() { return windowListLock_; }

  virtual bool runCommand(ZmHtm_Command& command);
  virtual void PostAppCommand(LPCWSTR command);
  virtual std::u16string GetDevResourcePath();
  virtual ZmPopupManager* GetToasterManager();
  virtual Zm5_ConfigFactory* GetValueAdapterFactory();
  // Takes over the element's value; `validation`: its "validation" attribute, null when absent. The message
  // says what is wrong when the answer is false.
  virtual bool ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message);
  virtual bool RunHelperCommand(ZmHtm_Command& command);
  virtual bool CallOptionalHandler2(LPCWSTR name, std::u16string& text);
  virtual int SaveUiValue(LPCWSTR name, const void* data, DWORD size);
  virtual int LoadUiValue(LPCWSTR name, void* buffer, DWORD size);
  virtual bool IsScreenReaderActive();
  virtual bool EvaluateUiFunction(LPCWSTR condition, HELEMENT element);
  virtual void OpenUrl(LPCWSTR url);
  virtual void OnSettingsSaved();
  virtual bool UseLocalizedLogo(bool refresh);
  virtual CWnd* CreateChromiumWindow(const ZmChromiumWindowDescription& description);
  virtual std::u16string GetProductName();
  virtual void TrackPageView(const std::u16string& text);
  virtual void TrackHtmlCommand(const htmlui::CommandTrackingFacts& command);

  std::u16string helpFilePath;
  bool screenReaderFlag = false;
  bool uiEventTracing = false;
  uint64_t lastActivityTime = 0;

  DECLARE_MESSAGE_MAP()

 private:
  htmlui::GlobalBehaviorList globalBehaviors_;
  std::unique_ptr<kdw::kdwRemoteCache> remoteCache_;
  HANDLE cacheHandle_ = nullptr;
  std::vector<ZmHtm_Base*> htmlWindows_;
  CRITICAL_SECTION windowListLock_;
};

// The process's application base, null before it is made.
ZmApp* GetZmApp();
