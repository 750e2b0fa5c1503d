/*
 * Connects the VPN handlers to the queue, the VPN tray window and the remote-content dialogs by
 * forwarding each call to the object that does the work. PostQueued carries a typed payload
 * through the shared UI queue, while PostWindowMessage posts a bare window message.
 */
#include "app/object/AppTunnelixHost.h"

#include "app/object/AppNotifications.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/TunnelixTray.h"
#include "notify/core/UiPostQueue.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "win32/Messages.h"

HWND AppTunnelixHost::VpnTrayWindow() { return vpnTray_.GetSafeHwnd(); }

void AppTunnelixHost::PostQueued(HWND window, AppEvent type, const std::any& payload) {
  UiPostQueue::Instance().Post(window, static_cast<int>(EventCode(type)), payload);
}

void AppTunnelixHost::PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageW(window, message, wParam, lParam);
}

int AppTunnelixHost::BuildRemoteAddress(int32_t element, std::u16string& address) {
  return BuildIpmRequestUrl(address, element);
}

bool AppTunnelixHost::WantsVpnIcon() {
  int32_t wanted = 1;
  IZemroCore* core = context_.Core();
  // The icon is wanted unless the setting was read and is 0. A missing engine leaves the initial
  // 1, and a failed read puts 1 back in case the call changed the variable.
  if (core != nullptr && core->GetPropertyInt(settings_keys::kShowTunnelixIcon, &wanted) != ERROR_SUCCESS) {
    wanted = 1;
  }
  return wanted != 0;
}

void AppTunnelixHost::ShowVpnIcon() {
  // The tray object can exist without a window; the icon is then left alone.
  if (vpnTray_.GetSafeHwnd() != nullptr) {
    vpnTray_.ShowIcon();
  }
}

void AppTunnelixHost::HideVpnIcon() {
  if (vpnTray_.GetSafeHwnd() != nullptr) {
    vpnTray_.HideIcon();
  }
}

DWORD AppTunnelixHost::ShowRemoteDialog(int32_t element) {
  return notifications_.OnShowPageRequest(u"IDR_HTM_DIALOG_NAG_SCREEN", 0, element, u"");
}
