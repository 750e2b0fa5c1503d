#pragma once

// The application base of the user-interface process. It binds the HTML engine (ending the process when
// it is missing), keeps the open HTML windows under the window-list lock and the global behaviours that
// pages attach by name, installs the master style sheet with the data loader, owns the remote-content cache
// and declares the services the HTML framework asks of the application, each with its default here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/commands/Invoker.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "mfc/CWinApp.h"

class ZmHtm_Base;
namespace kdw {
class kdwRemoteCache;
}  // namespace kdw

// The two behaviours every application has from its construction on: the access keys and the factory of
// accessible elements (linked second, so it is found first). The factory lives with the behaviours, above
// this library, so the application core passes it in.
struct ZmBuiltInBehaviors {
  std::function<std::unique_ptr<htmlui::GlobalBehavior>()> accessKeys = &MakeAccessKeysBehavior;
  std::function<std::unique_ptr<htmlui::GlobalBehavior>()> accessibleFactory;
};

class ZmApp : public CWinApp, public Invoker, public ZmAppServices {
 public:
  // `libraryFile`: the engine module beside the program, loaded before anything binds the engine.
  explicit ZmApp(LPCWSTR libraryFile = nullptr, const ZmBuiltInBehaviors& builtIns = {});
  ~ZmApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  htmlui::GlobalBehavior* FindBehavior(const char* name, HELEMENT element = nullptr) override;
  // Links a shared behaviour in front of the others; the application deletes it at exit.
  void LinkGlobalBehavior(std::unique_ptr<htmlui::GlobalBehavior> behavior);

  // Loads "res:common.css"; only when it exists installs the data loader and the master style sheet.
  // True when the sheet was installed.
  bool InitMasterCss();

  DWORD InitRemoteCache(LPCWSTR cacheFile);
  // Closes the cache session and lets the cache library go; nothing when the cache was never set up.
  void ReleaseRemoteCache();
  // The caller owns the buffer it gets.
  DWORD ReadRemoteCache(LPCWSTR url, std::unique_ptr<BYTE[]>* buffer, DWORD* size);
  DWORD WriteRemoteCache(LPCWSTR url, const BYTE* data, DWORD size);

  void AddHtmlWindow(ZmHtm_Base* window);
  void RemoveHtmlWindow(ZmHtm_Base* window);
  // A copy taken under the window-list lock.
  std::vector<ZmHtm_Base*> HtmlWindows() ZM_EXCLUDES(windowListLock_);
  // Visits the windows under the window-list lock, so that none goes away while it is visited; stops at the
  // first visit that answers true and answers its window (null when none did).
  ZmHtm_Base* VisitHtmlWindows(const std::function<bool(ZmHtm_Base&)>& visit) ZM_EXCLUDES(windowListLock_);

  // The services, with their defaults.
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

  std::u16string helpFilePath;
  bool screenReaderFlag = false;
  bool uiEventTracing = false;
  uint64_t lastActivityTime = 0;
  // The window the engine's change messages go to (the tray window), once the windows are made.
  HWND engineEventWindow = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  htmlui::GlobalBehaviorList globalBehaviors_;
  std::unique_ptr<kdw::kdwRemoteCache> remoteCache_;
  HANDLE cacheHandle_ = nullptr;
  crt::Mutex windowListLock_;
  std::vector<ZmHtm_Base*> htmlWindows_ ZM_GUARDED_BY(windowListLock_);
};

// The process's application base, null before it is made.
ZmApp* GetZmApp();
