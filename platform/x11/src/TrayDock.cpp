/*
 * Keeps a map from notification-area icons to embedded X windows in step with what the shell
 * lists. Follow compares the shell's list with the map, makes and docks the windows it lacks, and
 * drops the entries whose icon is gone. The manager window, found by asking for the selection's
 * owner or told by a client message, passes through UseManager, which sets the size and visual
 * that new windows get. Handle passes X events on to the icon window they name and leaves the
 * others to its caller.
 */
#include "TrayDock.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "crt/Utf.h"
#include "shell/NotificationArea.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/Window.h"

namespace x11 {
namespace {

// The top bit of response_type marks an event sent by another client. A tray's announcement comes
// that way, as 161 instead of 33, so the type compares equal only once that bit is masked off.
constexpr uint8_t kEventTypeMask = 0x7F;
// What a panel's tray commonly gives its icons when it names no size.
constexpr uint16_t kCommonIconSide = 22;

// Icons of windows that belong to other threads, or are already destroyed, count as not shown, so
// Follow drops them as it does hidden ones.
bool IsShown(const shell::TrayIcon& icon, DWORD thread) {
  return !icon.hidden && IsWindow(icon.window) && GetWindowThreadProcessId(icon.window, nullptr) == thread;
}

}  // namespace

TrayDock::TrayDock(const XConnection& connection, DWORD uiThread)
    : connection_(connection),
      uiThread_(uiThread),
      visual_(connection.FindVisual(connection.Screen()->root_visual)),
      iconSide_(kCommonIconSide) {
  // Known from the start, so a window that hides itself to the icon knows whether it could come back.
  FindManager();
}

TrayDock::~TrayDock() { shell::SetNotificationAreaPresent(true); }

void TrayDock::Follow() {
  std::vector<shell::TrayIcon> shown = shell::TrayIcons();
  std::erase_if(shown, [&](const shell::TrayIcon& icon) { return !IsShown(icon, uiThread_); });
  // The tray is asked for only when an icon comes, not at every refresh.
  if (std::any_of(shown.begin(), shown.end(), [&](const shell::TrayIcon& icon) {
        // An entry without a window counts as known too, so an icon that waits for a tray does not
        // cause a round trip to the server at each call.
        return !icons_.contains(Key{icon.window, icon.id});
      })) {
    FindManager();
  }
  std::set<Key> keys;
  for (const shell::TrayIcon& icon : shown) {
    const Key key{icon.window, icon.id};
    keys.insert(key);
    // The entry is made even while there is no tray, with a null window. That makes `added` true
    // just once per icon, and a later call fills the window in when a manager is known.
    const auto [entry, added] = icons_.try_emplace(key);
    std::unique_ptr<TrayIconWindow>& docked = entry->second;
    if (!docked && manager_ != XCB_NONE) {
      docked = std::make_unique<TrayIconWindow>(connection_, visual_, icon.window, icon.id);
      docked->Dock(manager_, iconSide_);
    }
    if (docked) {
      docked->ShowIcon(icon.icon);
    } else if (added) {
      ReportMissingTray(icon.tip);
    }
  }
  // Erasing an entry destroys its X window, which takes the icon out of the tray.
  std::erase_if(icons_, [&](const auto& entry) { return !keys.contains(entry.first); });
}

xcb_window_t TrayDock::XWindowOf(HWND window, UINT id) const {
  const auto found = icons_.find(Key{window, id});
  return found == icons_.end() || !found->second ? XCB_NONE : found->second->Id();
}

void TrayDock::FindManager() {
  xcb_connection_t* x = connection_.Get();
  XcbPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, connection_.Atom().systemTray), nullptr));
  UseManager(owner ? owner->owner : XCB_NONE);
}

void TrayDock::UseManager(xcb_window_t manager) {
  // With no manager the size, the visual and the windows already made stay as they were; Follow
  // makes no new ones until a manager is known.
  manager_ = manager;
  shell::SetNotificationAreaPresent(manager != XCB_NONE);
  if (manager == XCB_NONE) {
    return;
  }
  iconSide_ = IconSideOf(manager);
  const Visual visual = VisualOf(manager);
  if (visual.type->visual_id == visual_.type->visual_id) {
    return;
  }
  visual_ = visual;
  // The entries stay and only their windows go, so Follow has to run afterwards to make them again
  // with the new visual. Both Follow itself and Handle see to that.
  for (auto& [key, icon] : icons_) {
    icon.reset();
  }
}

// The screen's visual when the tray names none, or one the screen does not have.
Visual TrayDock::VisualOf(xcb_window_t manager) const {
  xcb_connection_t* x = connection_.Get();
  XcbPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
      x, xcb_get_property(x, 0, manager, connection_.Atom().netSystemTrayVisual, XCB_ATOM_VISUALID, 0, 1), nullptr));
  // The reply is read only when it holds exactly one 32-bit value; a missing property or one of
  // another format falls through to the screen's visual.
  if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 4) {
    const Visual asked =
        connection_.FindVisual(*static_cast<const xcb_visualid_t*>(xcb_get_property_value(property.get())));
    if (asked.type) {
      return asked;
    }
  }
  return connection_.FindVisual(connection_.Screen()->root_visual);
}

uint16_t TrayDock::IconSideOf(xcb_window_t manager) const {
  xcb_connection_t* x = connection_.Get();
  XcbPtr<xcb_get_property_reply_t> property(xcb_get_property_reply(
      x, xcb_get_property(x, 0, manager, connection_.Atom().netSystemTrayIconSize, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 4) {
    const uint32_t side = *static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    // X window sizes are 16 bits wide, so a side that does not fit is refused instead of cut: 24
    // is taken, while 0 and 70000 both give 22.
    if (side > 0 && side <= UINT16_MAX) {
      return static_cast<uint16_t>(side);
    }
  }
  return kCommonIconSide;
}

void TrayDock::ReportMissingTray(const std::u16string& tip) {
  // The flag belongs to the dock and not to an icon, so only the first icon without a tray is
  // named.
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
  // In a MANAGER message the second value is the selection taken and the third its new owner,
  // which Handle reads as the manager window.
  return message.type == connection_.Atom().manager && message.data.data32[1] == connection_.Atom().systemTray;
}

TrayIconWindow* TrayDock::Find(xcb_window_t id) {
  for (auto& [key, icon] : icons_) {
    if (icon && icon->Id() == id) {
      return icon.get();
    }
  }
  return nullptr;
}

bool TrayDock::Handle(const xcb_generic_event_t& event) {
  if (IsManagerNews(event)) {
    // The order matters: UseManager first drops the windows whose visual no longer fits, the loop
    // docks those that are left with the new tray, and Follow then makes and docks the missing
    // ones.
    UseManager(reinterpret_cast<const xcb_client_message_event_t&>(event).data.data32[2]);
    for (auto& [key, icon] : icons_) {
      if (icon) {
        icon->Dock(manager_, iconSide_);
      }
    }
    Follow();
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
      // Crossings caused by a pointer grab starting or ending are not passed to the icon, as the
      // pointer itself did not move, but they still count as handled.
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
