/*
 * Turns VPN events from the engine into broadcasts, window posts, toasters and dialogs. State,
 * server and status changes are passed on without interpretation, and a null window or record
 * drops the post while the handler still answers 0. An auto-connect event is looked up in a table
 * of local toasters first, then in a switch that maps it to a remote-content element. The error
 * handler queues its code to the main window before it considers a toaster, then borrows the
 * remote toaster and auto-connect paths for some codes. Nothing here keeps state between calls.
 */
#include "notify/alerts/TunnelixNotifications.h"

#include <array>
#include <optional>
#include <span>

#include "app/base/runtime/CheckedFormat.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/ToasterRequest.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixSsidFilter.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"

namespace {

constexpr int32_t kDefaultRemoteToasterSeconds = 20;
constexpr int32_t kDeferrableRemoteType = 24;
constexpr int32_t kErrorToasterType = 3;
constexpr UINT kErrorTitle = 61295;
constexpr UINT kOtherErrorText = 61301;
constexpr int32_t kErrorRemoteToasterElement = 124;
constexpr int32_t kErrorShownAsDialogType = 22;

// One auto-connect event answered from the program's own strings. `type` is the search key,
// `poolKey` selects the body text, and `title` stays a string id until the toaster is built, so
// the table can be constexpr.
struct LocalToaster {
  int32_t type;
  const char16_t* poolKey;
  UINT title;
  int32_t messageType;
};

// Rows are found by their `type` field, not by position, as type 25 in the fifth row shows. This
// table is searched before RemoteShowOf, so a type entered in both would show the local toaster.
constexpr std::array kLocalToasters = {
    LocalToaster{0, u"tunnelixtoasteraskforautoconnect", 61293, 8},
    LocalToaster{1, u"tunnelixtoasternotifyautoconnected", 61294, 2},
    LocalToaster{2, u"tunnelixtoasternotifyautoconnectfailed", 61295, 5},
    LocalToaster{3, u"tunnelixtoasternotifyautodisconnected", 61296, 8},
    LocalToaster{25, u"tunnelixtoasternotifyautoreconnecting", 61375, 8},
};

enum class Shown { kRemoteToaster, kRemoteDialog };

struct RemoteShow {
  Shown how;
  int32_t element;
};

// Several types share one element: 16, 18, 22 and 23 all give dialog 113. An empty result means
// the type is unknown, which ShowAutoConnectEvent turns into an error code for the engine.
std::optional<RemoteShow> RemoteShowOf(int32_t type) {
  switch (type) {
    case 10:
    case 11:
      return RemoteShow{Shown::kRemoteToaster, 93};
    case 12:
      return RemoteShow{Shown::kRemoteToaster, 105};
    case 13:
      return RemoteShow{Shown::kRemoteToaster, 106};
    case 14:
    case 17:
      return RemoteShow{Shown::kRemoteToaster, 108};
    case 20:
    case 21:
      return RemoteShow{Shown::kRemoteToaster, 181};
    case 24:
      return RemoteShow{Shown::kRemoteToaster, 183};
    case 15:
      return RemoteShow{Shown::kRemoteDialog, 111};
    case 16:
    case 18:
    case 22:
    case 23:
      return RemoteShow{Shown::kRemoteDialog, 113};
    default:
      return std::nullopt;
  }
}

// Just the two types that show element 93 are checked against the excluded networks; type 12, for
// example, is shown whatever its network name.
bool IsNetworkFiltered(int32_t type) { return type == 10 || type == 11; }

int32_t RemoteToasterSeconds(AlertTray& tray) {
  int32_t seconds = kDefaultRemoteToasterSeconds;
  IZemroCore* core = tray.Context().Core();
  if (core == nullptr || core->GetPropertyInt(settings_keys::kPopupDurationBlue, &seconds) != 0) {
    // Set again here so that anything a failed read left in `seconds` is not used.
    seconds = kDefaultRemoteToasterSeconds;
  }
  return seconds;
}

// Builds the content address first, so a failure returns the builder's code with no toaster sent.
// OnTunnelixError also comes through here, with a null network name.
DWORD ShowRemoteToaster(TunnelixNotificationHost& host, AlertTray& tray, int32_t element, LPCWSTR networkName,
                        bool deferrable) {
  std::u16string address;
  if (const int code = host.BuildRemoteAddress(element, address); code != 0) {
    return static_cast<DWORD>(code);
  }
  ZmPopupMessageParams request;
  request.lifeTimeSeconds = RemoteToasterSeconds(tray);
  request.templateId = u"IDR_HTM_TASKBAR_POPUP_REMOTE";
  request.contentRef = address.c_str();
  request.SetFactory(GetPopupWithChildFrameFactory());
  // The name is escaped because it is placed in markup, where a character such as < would
  // otherwise be read as part of a tag. With a null name the wifiSSID text is not set at all.
  if (networkName != nullptr) {
    request.namedTexts[u"wifiSSID"] = EscapedForMarkup(networkName);
  }
  request.deferrable = deferrable ? 1 : 0;
  tray.ShowToaster(request);
  return 0;
}

DWORD ShowLocalToaster(AlertTray& tray, const LocalToaster& toaster) {
  ToasterRecipe recipe;
  recipe.body = PoolToasterBody(tray, toaster.poolKey, {});
  recipe.title = tray.String(toaster.title);
  recipe.upperCaseTitle = true;
  recipe.messageType = toaster.messageType;
  SendToasterRequest(tray, recipe);
  return 0;
}

// Tries the local table, then the remote mapping. Type 2 ends at the table, type 15 asks for
// dialog 111, type 24 becomes a deferrable toaster with element 183, and type 5 matches neither
// and is refused.
DWORD ShowAutoConnectEvent(TunnelixNotificationHost& host, AlertTray& tray, int32_t type, LPCWSTR networkName) {
  for (const LocalToaster& toaster : kLocalToasters) {
    if (toaster.type == type) {
      return ShowLocalToaster(tray, toaster);
    }
  }
  const std::optional<RemoteShow> remote = RemoteShowOf(type);
  if (!remote) {
    return kNotificationMissingArgument;
  }
  if (remote->how == Shown::kRemoteDialog) {
    // The event is dealt with once the dialog is asked for; content that does not load is the dialog's own fault.
    static_cast<void>(host.ShowRemoteDialog(remote->element));
    return 0;
  }
  return ShowRemoteToaster(host, tray, remote->element, networkName, type == kDeferrableRemoteType);
}

// The string whose text an error's toaster shows.
UINT ErrorTextId(int32_t code) {
  switch (code) {
    case 3:
      return 61297;
    case 8:
      return 61298;
    case 9:
      return 61299;
    case 10:
      return 61300;
    default:
      return kOtherErrorText;
  }
}

// Builds the request itself instead of calling SendToasterRequest, because the text is needed
// twice: as the body and as the named text `reason`, which has to be added before the request is
// shown.
void ShowErrorToaster(AlertTray& tray, int32_t code) {
  const std::u16string format = tray.String(ErrorTextId(code));
  // An empty string skips the formatter and stays empty, so the toaster is still sent, with an
  // empty body.
  const std::u16string text = format.empty() ? format : FormatChecked(format, std::span<const crt::FormatArg>());
  ToasterRecipe recipe;
  recipe.body = text;
  recipe.title = tray.String(kErrorTitle);
  recipe.upperCaseTitle = true;
  recipe.messageType = kErrorToasterType;
  ZmPopupMessageParams request = MakeToasterRequest(recipe);
  request.namedTexts[u"reason"] = text;
  tray.ShowToaster(request);
}

}  // namespace

DWORD OnTunnelixAccountChanged(TunnelixNotificationHost& host) {
  // The icon shows the connected state (2) until the VPN reports its own.
  constexpr LPARAM kConnected = 2;
  if (!host.WantsVpnIcon()) {
    host.HideVpnIcon();
    return 0;
  }
  // The icon is asked for before the state is posted, so the posted state applies to an icon that
  // has already been requested.
  host.ShowVpnIcon();
  if (const HWND window = host.VpnTrayWindow()) {
    host.PostWindowMessage(window, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTunnelixStatus), kConnected);
  }
  return 0;
}

DWORD OnTunnelixStateChanged(TunnelixNotificationHost& host) {
  host.Context().BroadcastNotification(AppEvent::kTunnelixStateChanged, 0);
  return 0;
}

DWORD OnTunnelixServerChanged(TunnelixNotificationHost& host, const engine::_vpnTunnelixServer* server) {
  const HWND window = host.Context().MainWindowHandle();
  if (window != nullptr && server != nullptr) {
    // The std::any holds a copy of the record, so what is queued does not refer to the engine's
    // `server` pointer after this call returns.
    host.PostQueued(window, AppEvent::kTunnelixServer, std::any(*server));
  }
  return 0;
}

// Posts the same message and event code as OnTunnelixAccountChanged, with the engine's state in
// place of the fixed 2, so a later event replaces that provisional state.
DWORD OnTunnelixEvent(TunnelixNotificationHost& host, int32_t state) {
  if (const HWND window = host.VpnTrayWindow()) {
    host.PostWindowMessage(window, WM_ZM_ENGINE_EVENT, EventCode(AppEvent::kTunnelixStatus), state);
  }
  return 0;
}

DWORD OnTunnelixStatusChanged(TunnelixNotificationHost& host, const engine::_vpnStatus* status) {
  const HWND window = host.Context().MainWindowHandle();
  if (window != nullptr && status != nullptr) {
    host.PostQueued(window, AppEvent::kTunnelixStatus, std::any(*status));
  }
  return 0;
}

// Readiness is checked before the network filter, so an excluded network also gets the not-ready
// answer early on. Once the tray is ready, an excluded network counts as handled and returns 0.
DWORD OnTunnelixAutoConnectEvent(TunnelixNotificationHost& host, AlertTray& tray, int32_t type, LPCWSTR networkName) {
  if (!tray.TrayReady()) {
    return kNotificationNotReady;
  }
  // A null name cannot be compared with the exclusions, so types 10 and 11 are then shown
  // unfiltered.
  if (IsNetworkFiltered(type) && networkName != nullptr && IsSsidExcludedFromTunnelixToasters(networkName)) {
    return 0;
  }
  return ShowAutoConnectEvent(host, tray, type, networkName);
}

// The main window gets the code even when `noToaster` is set or the tray is not ready; those two
// conditions suppress just the visible part.
DWORD OnTunnelixError(TunnelixNotificationHost& host, AlertTray& tray, int32_t noToaster, int32_t errorCode) {
  if (const HWND window = host.Context().MainWindowHandle()) {
    host.PostQueued(window, AppEvent::kTunnelixError, std::any(errorCode));
  }
  if (noToaster != 0 || !tray.TrayReady()) {
    return 0;
  }
  // Codes 0, 17 and 19 show nothing. Code 20 is replayed as auto-connect type 22 and so opens
  // dialog 113. Other codes get a local toaster: 8 shows string 61298, while 5 has no string of
  // its own and shows 61301.
  switch (errorCode) {
    case 0:
    case 17:
    case 19:
      return 0;
    case 15:
    case 16:
      return ShowRemoteToaster(host, tray, kErrorRemoteToasterElement, nullptr, false);
    case 20:
      return ShowAutoConnectEvent(host, tray, kErrorShownAsDialogType, nullptr);
    default:
      ShowErrorToaster(tray, errorCode);
      return 0;
  }
}
