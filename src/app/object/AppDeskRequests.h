#pragma once

// The running application's answers to the engine's desktop, shredder, remote-assistance and system requests,
// made from the objects it owns.

#include <cstdint>
#include <string>

#include "app/object/DeskRequests.h"
#include "crt/WinTypes.h"
#include "win32/Messages.h"

class CSystemTray;
class UIApp;
class ZmAppContext;
class ZmAppServices;

namespace app {

// The value broadcast, and heard by the tray, when a remote-assistance session has ended.
inline constexpr LPARAM kRemoteAssistanceEndedValue = 1;

// The visibility states GetAppVisibility answers.
inline constexpr int32_t kVisibilityUnknown = 0;
inline constexpr int32_t kVisibilityDesktop = 1;
inline constexpr int32_t kVisibilityLauncher = 2;
inline constexpr int32_t kVisibilityFullScreenApp = 3;

// The safe-browsing desktop's request to the tray: the address with its terminator in `text`, or no data at all
// without an address.
COPYDATASTRUCT SandmoorCopyData(LPCWSTR address, const std::u16string& text);
// The value broadcast with a remote-assistance event.
LPARAM RemoteAssistanceEventValue(int32_t flag, int32_t value);
// What covers the primary monitor, as the system's application-visibility object tells; 0 when it cannot.
int32_t QueryAppVisibility();

}  // namespace app

class AppDeskRequests final : public DeskRequests {
 public:
  AppDeskRequests(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray)
      : context_(context), services_(services), ui_(ui), tray_(tray) {}

  DWORD OnShowSandmoorBrowserPage(LPCWSTR address) override;
  DWORD OnShowSandmoorGadgetPage() override;
  DWORD GetAppVisibility(int32_t* state) override;
  DWORD OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) override;
  DWORD OnRemoteAssistanceEvent(int32_t flag, int32_t value) override;
  DWORD OnRemoteAssistanceEnded() override;
  DWORD OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) override;
  DWORD OnPostCommand(LPCWSTR command) override;
  DWORD GetRecycleBinInfo(DWORD value1, DWORD value2) override;
  DWORD EmptyRecycleBin(DWORD value1, DWORD value2) override;

 private:
  void SendSandmoorCopyData(LPCWSTR address, LPCWSTR action);

  ZmAppContext& context_;
  ZmAppServices& services_;
  UIApp& ui_;
  CSystemTray& tray_;
};
