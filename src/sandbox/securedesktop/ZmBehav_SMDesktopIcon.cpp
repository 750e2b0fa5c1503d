/*
 * Serves one icon element, on a double click and on each drawing of its content. Both handlers
 * read the element's attributes afresh, so a changed attribute takes effect at the next event.
 */
#include "sandbox/securedesktop/ZmBehav_SMDesktopIcon.h"

#include <string>

#include "gdi/Images.h"
#include "gdi/UniqueIcon.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"

namespace sandbox {

namespace {

// Mouse and drawing.
constexpr UINT kDesktopIconSubscription = HANDLE_INITIALIZATION | HANDLE_MOUSE | HANDLE_DRAW;

std::u16string Attribute(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  return value != nullptr ? std::u16string(value) : std::u16string();
}

}  // namespace

ZmBehav_SMDesktopIcon::ZmBehav_SMDesktopIcon() : ZmBehav(kDesktopIconBehaviorName, kDesktopIconSubscription) {}

BOOL ZmBehav_SMDesktopIcon::on_mouse(HELEMENT element, HELEMENT, UINT event, POINT, UINT buttons, UINT) {
  // Taking the release ends it here; the page's behaviour opens the desktop's menu on this same
  // event.
  if (event == MOUSE_UP && (buttons & PROP_MOUSE_BUTTON) != 0) {
    return TRUE;
  }
  if (event != MOUSE_DCLICK || (buttons & MAIN_MOUSE_BUTTON) == 0) {
    return FALSE;
  }
  const htmlayout::dom::element icon(element);
  ZmHtm_Command command(Attribute(icon, "snx_command"), element);
  command.Execute(icon.get_element_hwnd(false));
  return TRUE;
}

BOOL ZmBehav_SMDesktopIcon::on_draw(HELEMENT element, UINT layer, HDC dc, const RECT& area) {
  if (layer != DRAW_CONTENT) {
    return FALSE;
  }
  // The icon is fetched anew for each content drawing and held only for this call. When none comes
  // back, nothing is drawn and the element still shows its own content.
  const gdi::UniqueIcon icon(
      SecureDesktopShell::ExtractFileIcon(Attribute(htmlayout::dom::element(element), "filename"), kDesktopIconSize));
  if (icon) {
    DrawIconEx(dc, area.left + kDesktopIconIndent, area.top, icon.get(), kDesktopIconSize, kDesktopIconSize, 0, nullptr,
               DI_NORMAL);
  }
  return FALSE;
}

}  // namespace sandbox
