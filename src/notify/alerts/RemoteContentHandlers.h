#pragma once

// The handlers of the engine's remote-content requests (screens of the remote-content service, remote toasters,
// count-down dialogs on the engine's own HTML) and of the partner clean-up service's results. The engine's
// thread only fills and hands over requests; remote toasters are built and shown on the user-interface thread.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

class AlertTray;
class RemoteContentAlertHost;

// A remote-content screen the tray window shows at once, queues or drops.
struct RemoteContentDialog {
  LPCWSTR page = nullptr;
  bool visible = false;
  int32_t element = 0;
  // Null: none.
  LPCWSTR urlSuffix = nullptr;
  bool deferrable = false;
};

// The unsecured-network screen's element.
inline constexpr int32_t kUnsecuredNetworkElement = 44;
// The longest address GetRemoteContentUrl writes, terminator included.
inline constexpr size_t kLongestRemoteContentUrl = 2084;

// True when the tray window marked the request failed.
bool SendRemoteContentDialogRequest(AlertTray& tray, const RemoteContentDialog& dialog);
// 1 when the request failed, else 0; 21 before the tray window exists.
int OnShowPageRequest(AlertTray& tray, LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix);
int OnShowRemoteContent(AlertTray& tray, int32_t element);
// The partner's VPN registered its uninstaller.
bool IsPartnerVpnInstalled();
// The network name goes percent-encoded into the address; `installed` tells whether the partner's VPN is.
int OnUnsecuredWifi(AlertTray& tray, LPCWSTR networkName, bool installed);
// 0; 160 without HTML text and element; 8 when the record cannot be made; the system's error when the post fails.
DWORD OnShowDialogRequest(AlertTray& tray, RemoteContentAlertHost& host, int32_t dialogId, LPCWSTR html, LPWSTR answer,
                          DWORD* answerSize, UINT flags, int32_t countDownButton, int32_t countDownSeconds,
                          int32_t element, LPCWSTR urlSuffix);
// On the user-interface thread: the element's remote toaster, shown or queued; nothing when its address cannot be
// built.
void ShowRemoteToasterTask(AlertTray& tray, RemoteContentAlertHost& host, int32_t element,
                           const std::u16string& urlSuffix);
// The element's address into `address` (at most kLongestRemoteContentUrl units); the builder's error, or 122 when
// it is longer.
DWORD GetRemoteContentUrl(RemoteContentAlertHost& host, LPWSTR address, int32_t element);
// 21 before the tray window exists.
int OnSkipfastResult(AlertTray& tray, RemoteContentAlertHost& host, int32_t kind, int32_t errorCode);
// The address with the suffix appended, joined by "&" unless the suffix begins with one.
std::u16string AppendUrlSuffix(std::u16string address, const std::u16string& suffix);
