#pragma once

// The one application object of the user-interface process. It owns what lives for the whole run (the
// engine's interfaces, the hidden windows, the popup manager, the task pool, the product state), starts
// the program in its fixed order, runs the message pump with its filters and idle work, and ends the
// process itself at exit.

#include <memory>
#include <string>
#include <vector>

#include "app/ProductState.h"
#include "app/TaskPool.h"
#include "app/Zm5_EngineInterfaces.h"
#include "app/object/CTrayWnd.h"
#include "app/object/MessageSuppression.h"
#include "app/object/StartupSwitches.h"
#include "browser/ZmChromeApp.h"
#include "crt/WinTypes.h"
#include "engine/IZemroNotification.h"
#include "engine/IZfwNotification.h"
#include "htmlui/ZmApp.h"
#include "notify/CSystemTray.h"
#include "notify/ZmPopupManager.h"
#include "suite/util/CZemroUtil.h"

namespace kdw {

// The program's browser resource loader.
class Zm5_ResourceLoader : public ZmChromeResourceLoader {};

}  // namespace kdw

// Edition types of IZemroCore::GetEdition.
inline constexpr int32_t kEditionStarter = 1;
inline constexpr int32_t kEditionAdvanced = 2;
inline constexpr int32_t kEditionComplete = 3;
inline constexpr int32_t kEditionSummit = 12;
inline constexpr int32_t kEditionWorkplace = 14;

// The exit code of a start that failed (the engine library, OLE, the HTML engine or the resources).
inline constexpr UINT kExitStartFailed = 1;

class Zm5_App : public ZmApp, public IZemroNotification, public IZfwNotification, public ZmChromeApp {
 public:
  // `htmlEngineFile`: the HTML engine module to bind, null for the one beside the program.
  explicit Zm5_App(LPCWSTR htmlEngineFile = nullptr);
  ~Zm5_App() override;

  BOOL InitInstance() override;
  BOOL PumpMessage() override;
  BOOL OnIdle(LONG count) override;
  // Ends the process (but in a browser sub-process): 0 after a normal run, a second instance or the welcome
  // before a reboot, kExitStartFailed after a failed start.
  int ExitInstance() override;
  BOOL ProcessMessageFilter(int code, LPMSG message) override;

  // Runs the command later on the UI thread, through the tray window's command queue.
  void PostAppCommand(LPCWSTR command) override;
  std::u16string GetDevResourcePath() override;
  ZmPopupManager* GetToasterManager() override { return &popupManager_; }
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;
  bool IsScreenReaderActive() override;
  bool UseLocalizedLogo(bool refresh) override;
  void TrackPageView(const std::u16string& page) override;

  // The start's command-line switches, from the framework's command line.
  void ParseCommandLine();
  // True when another instance runs (it has been told) and this process must end.
  bool CheckSingleInstance();
  // False only when the engine's interfaces cannot be had.
  bool ConnectEngine();

  const StartupSwitches& Switches() const { return switches_; }
  IZemroCore* Core() const { return engine_.core(); }
  CZemroUtil& Util() { return util_; }
  TaskPool& Tasks() { return taskPool_; }
  ProductState& Product() { return productState_; }
  CTrayWnd& OwnerWindow() { return trayWnd_; }
  CSystemTray& TrayIcon() { return systemTray_; }
  const MessageSuppression& Suppression() const { return suppression_; }
  HANDLE SingleInstanceEvent() const { return singleInstanceEvent_; }
  bool StartFailed() const { return startFailed_; }

 private:
  // The steps of InitInstance after the command line, split where start-up may end.
  BOOL StartUp();
  BOOL ShowFirstScreen(int32_t edition, int32_t remoteElementAtStart);
  void InitSuiteLibrariesOnce();
  void RegisterUiSessionWithEngine();
  void InitRemoteCacheFolder();
  void LoadScriptScanLibrary();
  void SyncDesktopGadgetState();
  void OnSessionEnd();
  void StopScriptScanLibrary();
  // Marks it closed (-1), so a later start finds no holder.
  void CloseSingleInstanceEvent();
  [[noreturn]] void EndProcess();
  int32_t ReadEngineInt(LPCWSTR url);
  std::u16string CommandLineText() const;

  // What the tray's commands do; until their handlers come, each call is recorded.
  class TrayCommands final : public TrayCommandSink {
   public:
    void RunTrayCommand(const std::u16string& command, WPARAM wParam) override;
    void OpenMainWindow() override;
    void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) override;
  };

  CZemroUtil util_;
  MessageSuppression suppression_;
  CTrayWnd trayWnd_;
  CRITICAL_SECTION appLock_;
  TrayCommands trayCommands_;
  CSystemTray systemTray_;
  ZmPopupManager popupManager_;
  TaskPool taskPool_;
  ProductState productState_;
  Zm5_EngineInterfaces engine_;
  StartupSwitches switches_;
  HMODULE commonDialogs_ = nullptr;
  HMODULE scriptScanLibrary_ = nullptr;
  HANDLE singleInstanceEvent_ = nullptr;
  bool dispatching_ = false;
  bool suiteLibrariesReady_ = false;
  bool safeMode_ = false;
  bool localizedLogo_ = false;
  bool startFailed_ = false;
};
