#include "TrayDock.h"

#include <cstdio>
#include <set>
#include <string>

#include "crt/Utf.h"
#include "shell/NotificationArea.h"
#include "win32/Window.h"

namespace x11 {
namespace {

constexpr uint8_t kEventTypeMask = 0x7F;

bool IsShown(const shell::TrayIcon& icon, DWORD thread) {
  return !icon.hidden && IsWindow(icon.window) && GetWindowThreadProcessId(icon.window, nullptr) == thread;
}

}  // namespace

TrayDock::TrayDock(const XConnection& connection, DWORD uiThread) : connection_(connection), uiThread_(uiThread) {}

void TrayDock::Follow() {
  std::set<Key> shown;
  for (const shell::TrayIcon& icon : shell::TrayIcons()) {
    if (!IsShown(icon, uiThread_)) {
      continue;
    }
    const Key key{icon.window, icon.id};
    shown.insert(key);
    auto& docked = icons_[key];
    if (!docked) {
      docked = std::make_unique<TrayIconWindow>(connection_, icon.window, icon.id);
      FindManager();
      if (manager_ != XCB_NONE) {
        docked->Dock(manager_);
      } else {
        ReportMissingTray(icon.tip);
      }
    }
    docked->ShowIcon(icon.icon);
  }
  std::erase_if(icons_, [&](const auto& entry) { return !shown.contains(entry.first); });
}

xcb_window_t TrayDock::XWindowOf(HWND window, UINT id) const {
  const auto found = icons_.find(Key{window, id});
  return found == icons_.end() ? XCB_NONE : found->second->Id();
}

void TrayDock::FindManager() {
  xcb_connection_t* x = connection_.Get();
  XcbPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, connection_.Atom().systemTray), nullptr));
  manager_ = owner ? owner->owner : XCB_NONE;
}

void TrayDock::ReportMissingTray(const std::u16string& tip) {
  if (std::exchange(reported_, true)) {
    return;
  }
  std::fprintf(stderr, "x11: no system tray on this display; the notification-area icon \"%s\" is not shown\n",
               crt::Utf16ToUtf8(tip).c_str());
}

// A tray announces itself to the root window when it takes the screen's tray selection.
bool TrayDock::IsManagerNews(const xcb_generic_event_t& event) const {
  if ((event.response_type & kEventTypeMask) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
  return message.type == connection_.Atom().manager && message.data.data32[1] == connection_.Atom().systemTray;
}

TrayIconWindow* TrayDock::Find(xcb_window_t id) {
  for (auto& [key, icon] : icons_) {
    if (icon->Id() == id) {
      return icon.get();
    }
  }
  return nullptr;
}

bool TrayDock::Handle(const xcb_generic_event_t& event) {
  if (IsManagerNews(event)) {
    manager_ = reinterpret_cast<const xcb_client_message_event_t&>(event).data.data32[2];
    for (auto& [key, icon] : icons_) {
      icon->Dock(manager_);
    }
    return true;
  }
  switch (event.response_type & kEventTypeMask) {
    case XCB_EXPOSE: {
      TrayIconWindow* icon = Find(reinterpret_cast<const xcb_expose_event_t&>(event).window);
      if (icon) {
        icon->Expose();
      }
      return icon != nullptr;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      TrayIconWindow* icon = Find(configure.window);
      if (icon) {
        icon->Resized(configure.width, configure.height);
      }
      return icon != nullptr;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
      TrayIconWindow* icon = Find(button.event);
      if (icon) {
        icon->Button(button.detail, (event.response_type & kEventTypeMask) == XCB_BUTTON_PRESS,
                     POINT{button.root_x, button.root_y}, button.time);
      }
      return icon != nullptr;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
      TrayIconWindow* icon = Find(crossing.event);
      if (icon && crossing.mode == XCB_NOTIFY_MODE_NORMAL) {
        const POINT at{crossing.root_x, crossing.root_y};
        if ((event.response_type & kEventTypeMask) == XCB_ENTER_NOTIFY) {
          icon->Enter(at);
        } else {
          icon->Leave(at);
        }
      }
      return icon != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace x11
