/*
 * Answers the right click and the menu commands of the desktop page. The click opens the desktop's
 * menu, and commands come back through OnCommand, which quits, switches away or takes an icon off.
 * The icon to remove is found through the page alone: from the menu entry to a widget nearby, then
 * by file name to the item on the desktop.
 */
#include "sandbox/securedesktop/ZmBehav_SM_Desktop.h"

#include "hlengine/EventApi.h"
#include "sandbox/securedesktop/LeaveSecureDesktop.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/SnxTaskbarHost.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"

namespace sandbox {

namespace {

// Mouse and behaviour events.
constexpr UINT kDesktopSubscription = HANDLE_MOUSE | HANDLE_BEHAVIOR_EVENT;
constexpr const char* kDesktopMenu = "#snx_taskbar_browser_content";
constexpr const char* kIconMenu = "#snx_popup";
constexpr BOOL kDesktopMenuMode = 2;

}  // namespace

ZmBehav_SM_Desktop::ZmBehav_SM_Desktop(SnxTaskbarHost& host)
    : ZmBehav(kDesktopBehaviorName, kDesktopSubscription), host_(host) {}

void ZmBehav_SM_Desktop::attached(HELEMENT) {}

BOOL ZmBehav_SM_Desktop::on_mouse(HELEMENT element, HELEMENT, UINT event, POINT position, UINT buttons, UINT) {
  if (event != MOUSE_UP || (buttons & PROP_MOUSE_BUTTON) == 0) {
    return FALSE;
  }
  const htmlayout::dom::element menu = htmlayout::dom::element(element).root().find_first(kDesktopMenu);
  if (menu.is_valid()) {
    HTMLayoutShowPopupAt(menu, position, kDesktopMenuMode);
  }
  return TRUE;
}

// True means the name is known here, even when nothing was done: "check" is taken without any
// action, and quitting or switching does nothing while no taskbar exists.
bool ZmBehav_SM_Desktop::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  if (name == u"snx_quit") {
    if (Zm5_Taskbar::IsCreated()) {
      QuitSecureDesktop();
    }
  } else if (name == u"snx_switch") {
    if (Zm5_Taskbar::IsCreated()) {
      host_.SecureDesktop().SwitchToDefaultDesktop();
    }
  } else if (name == u"remove") {
    RemoveDesktopIcon(element, target);
  } else if (name != u"check") {
    return false;
  }
  return true;
}

void ZmBehav_SM_Desktop::QuitSecureDesktop() { CloseSecureDesktop(host_.SecureDesktop()); }

void ZmBehav_SM_Desktop::RemoveDesktopIcon(HELEMENT element, HELEMENT target) {
  if (target == nullptr) {
    return;
  }
  // Two levels up from the entry lies the element that holds both its menu and the widget naming
  // the file.
  const htmlayout::dom::element holder = htmlayout::dom::element(target).parent().parent();
  const htmlayout::dom::element widget = holder.is_valid() ? holder.find_first("widget") : htmlayout::dom::element();
  const char16_t* filename = widget.is_valid() ? widget.get_attribute("filename") : nullptr;
  if (filename == nullptr) {
    return;
  }
  if (htmlayout::dom::element icon = FindDesktopIcon(element, filename); icon.is_valid()) {
    DeleteDesktopIcon(icon);
  }
  // The icon menu is closed even when no icon matched.
  if (htmlayout::dom::element menu = htmlayout::dom::element(element).root().find_first(kIconMenu); menu.is_valid()) {
    menu.hide_popup();
  }
}

htmlayout::dom::element ZmBehav_SM_Desktop::FindDesktopIcon(HELEMENT element, std::u16string_view filename) {
  for (const htmlayout::dom::element& item : htmlayout::dom::element(element).find_all("widget.file-item")) {
    const htmlayout::dom::element icon = item.find_first("option.desktop_icon");
    const char16_t* named = icon.is_valid() ? icon.get_attribute("filename") : nullptr;
    if (named != nullptr && std::u16string_view(named) == filename) {
      // The match is made on the inner option, but the enclosing item is returned, so that
      // deleting it takes the whole icon away.
      return item;
    }
  }
  return {};
}

void ZmBehav_SM_Desktop::DeleteDesktopIcon(htmlayout::dom::element& icon) { icon.destroy(); }

}  // namespace sandbox
