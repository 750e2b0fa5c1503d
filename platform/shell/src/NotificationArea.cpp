/*
 * Models the tray in memory: Shell_NotifyIconW adds, changes and deletes icon records, and the
 * functions in the shell namespace let a host look at them, place them and send events back to
 * their windows. Records are identified by window and id together. One mutex guards the icons,
 * their names, their places and the ready flag; the presence flag is atomic and stands apart.
 * Messages are posted with the mutex released.
 */
#include "shell/NotificationArea.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

std::mutex g_mutex;
std::vector<shell::TrayIcon> g_icons;
// Names are kept by icon handle and copied into a record when the handle is assigned to it.
std::map<HICON, shell::IconName> g_iconNames;
bool g_ready = true;
// Holds places only for icons that were listed when the place was set; deleting an icon or
// restarting the shell drops them.
std::map<std::pair<HWND, UINT>, RECT> g_places;
std::atomic<bool> g_areaPresent{true};

// Stops at the first null or after N - 1 characters, so an unterminated field is never read past
// its end: a field of 128 gives at most 127.
template <size_t N>
std::u16string BoundedText(const WCHAR (&field)[N]) {
  return std::u16string(field, std::find(field, field + N - 1, u'\0'));
}

// Callers may pass the shorter XP structure or the full one; any other size is refused.
bool AcceptedSize(DWORD size) { return size == kNotifyIconDataXpSize || size == sizeof(NOTIFYICONDATAW); }

// The caller must hold g_mutex, and the iterator is good only until g_icons changes.
std::vector<shell::TrayIcon>::iterator FindLocked(HWND window, UINT id) {
  return std::find_if(g_icons.begin(), g_icons.end(),
                      [&](const shell::TrayIcon& icon) { return icon.window == window && icon.id == id; });
}

// Copies just the fields whose flags are set, so a modify call leaves the others as they were. The
// caller must hold g_mutex.
void Apply(const NOTIFYICONDATAW& data, shell::TrayIcon& icon) {
  if (data.uFlags & NIF_MESSAGE) {
    icon.callbackMessage = data.uCallbackMessage;
  }
  if (data.uFlags & NIF_ICON) {
    icon.icon = data.hIcon;
    auto named = g_iconNames.find(data.hIcon);
    icon.iconName = named == g_iconNames.end() ? std::nullopt : std::optional<shell::IconName>(named->second);
  }
  if (data.uFlags & NIF_TIP) {
    icon.tip = BoundedText(data.szTip);
  }
  // Unlike the other fields this one is rewritten on every call, so a modify without NIF_SHOWTIP
  // turns it off.
  icon.showTip = data.uFlags & NIF_SHOWTIP;
  // The hidden state changes only when the mask names it; a state bit outside the mask is ignored.
  if ((data.uFlags & NIF_STATE) && (data.dwStateMask & NIS_HIDDEN)) {
    icon.hidden = data.dwState & NIS_HIDDEN;
  }
  if (data.uFlags & NIF_INFO) {
    icon.balloonText = BoundedText(data.szInfo);
    icon.balloonTitle = BoundedText(data.szInfoTitle);
    icon.balloonFlags = data.dwInfoFlags;
    icon.balloonTimeout = data.uTimeout;
  }
}

bool Add(const NOTIFYICONDATAW& data) {
  // Only adding depends on readiness; icons already listed can still be changed or deleted.
  if (!g_ready) {
    return crt::FailWith(ERROR_TIMEOUT, false);
  }
  if (FindLocked(data.hWnd, data.uID) != g_icons.end()) {
    return crt::FailWith(ERROR_ALREADY_EXISTS, false);
  }
  shell::TrayIcon icon;
  icon.window = data.hWnd;
  icon.id = data.uID;
  Apply(data, icon);
  g_icons.push_back(icon);
  return true;
}

bool Change(DWORD message, const NOTIFYICONDATAW& data) {
  auto found = FindLocked(data.hWnd, data.uID);
  if (found == g_icons.end()) {
    return crt::FailWith(ERROR_NOT_FOUND, false);
  }
  switch (message) {
    case NIM_MODIFY:
      Apply(data, *found);
      return true;
    case NIM_DELETE:
      // The place goes first because its key is read through the iterator that the next erase
      // invalidates.
      g_places.erase({found->window, found->id});
      g_icons.erase(found);
      return true;
    case NIM_SETVERSION:
      found->version = data.uVersion;
      return data.uVersion <= NOTIFYICON_VERSION_4;
    case NIM_SETFOCUS:
      return true;
    default:
      return crt::FailWith(ERROR_INVALID_PARAMETER, false);
  }
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
  if (!data || !AcceptedSize(data->cbSize) || !IsWindow(data->hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(g_mutex);
  return (message == NIM_ADD ? Add(*data) : Change(message, *data)) ? TRUE : FALSE;
}

HRESULT Shell_NotifyIconGetRect(const NOTIFYICONIDENTIFIER* identifier, RECT* iconLocation) {
  if (!identifier || !iconLocation) {
    return E_INVALIDARG;
  }
  std::lock_guard guard(g_mutex);
  const auto found = FindLocked(identifier->hWnd, identifier->uID);
  const auto place = g_places.find({identifier->hWnd, identifier->uID});
  // A hidden icon, or one nobody has placed, fails just like an unknown one, and the output
  // rectangle is left untouched.
  if (found == g_icons.end() || found->hidden || place == g_places.end()) {
    return E_FAIL;
  }
  *iconLocation = place->second;
  return S_OK;
}

namespace shell {

// Affects later assignments of the handle; records that already carry the icon keep the name they
// had.
void NameIcon(HICON icon, IconName name) {
  std::lock_guard guard(g_mutex);
  g_iconNames[icon] = std::move(name);
}

std::optional<TrayIcon> FindTrayIcon(HWND window, UINT id) {
  std::lock_guard guard(g_mutex);
  auto found = FindLocked(window, id);
  return found == g_icons.end() ? std::nullopt : std::optional<TrayIcon>(*found);
}

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard guard(g_mutex);
  return g_icons;
}

void SetShellReady(bool ready) {
  std::lock_guard guard(g_mutex);
  g_ready = ready;
}

// Forgets icons and places, then broadcasts TaskbarCreated, on which applications add their icons
// again. The inner block releases the mutex before the broadcast, and g_ready is set by then, so
// those additions are accepted.
void RestartShell() {
  {
    std::lock_guard guard(g_mutex);
    g_icons.clear();
    g_places.clear();
    g_ready = true;
  }
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
}

bool InjectTrayEvent(HWND window, UINT id, UINT event, POINT at) {
  // Works on a copy, so the mutex is not held while posting.
  const std::optional<TrayIcon> icon = FindTrayIcon(window, id);
  if (!icon || icon->callbackMessage == 0) {
    return false;
  }
  if (icon->version == NOTIFYICON_VERSION_4) {
    // Version 4 packs the position into wParam and the event with the id into lParam: x 300, y 20
    // gives 0x0014012C, and event 0x0201 for id 5 gives 0x00050201. Older versions send the id and
    // the event whole, without a position.
    const WPARAM point = MAKEWPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    const LPARAM eventAndId = MAKELPARAM(static_cast<WORD>(event), static_cast<WORD>(id));
    return PostMessageW(window, icon->callbackMessage, point, eventAndId);
  }
  return PostMessageW(window, icon->callbackMessage, id, static_cast<LPARAM>(event));
}

void SetTrayIconPlace(HWND window, UINT id, std::optional<RECT> place) {
  std::lock_guard guard(g_mutex);
  // No place, or an icon that is not listed, clears the entry, so a place cannot wait for an icon
  // added later.
  if (!place || FindLocked(window, id) == g_icons.end()) {
    g_places.erase({window, id});
    return;
  }
  g_places[{window, id}] = *place;
}

void SetNotificationAreaPresent(bool present) { g_areaPresent = present; }

bool NotificationAreaPresent() { return g_areaPresent; }

}  // namespace shell
