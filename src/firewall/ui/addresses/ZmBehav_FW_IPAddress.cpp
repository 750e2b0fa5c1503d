/*
 * Shows an IP address, or the name resolved for it, in a page element and serves the popup menu
 * opened by a click on it. The state lives in the element's attributes: "ip_address", "resolve"
 * (show the name) and "resolved" (the name), from which Refresh derives the visible text. A menu
 * command finds its address again through the popup's owner, then toggles the name or opens the
 * GeoIP dialog.
 */
#include "firewall/ui/addresses/ZmBehav_FW_IPAddress.h"

#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/ElementHelpers.h"

namespace {

using htmlayout::dom::element;

// The name shown while no resolver has given one.
constexpr char16_t kPlaceholderName[] = u"Dymmy Address";
// Below the anchor, as the popup menus of the pages open.
constexpr UINT kPopupBelow = 2;

bool Has(const element& address, const char* attribute) { return address.get_attribute(attribute) != nullptr; }

void Refresh(element address) {
  if (Has(address, "resolve") && !Has(address, "resolved")) {
    address.set_attribute("resolved", kPlaceholderName);
    if (!Has(address, "resolved")) {
      address.set_attribute("invalid", u"");
    }
  }
  // The name replaces the number only while "resolve" is set. Switching it off leaves "resolved"
  // in place, so the same name returns when it is switched on again.
  const char16_t* shown = address.get_attribute("ip_address");
  if (const char16_t* resolved = address.get_attribute("resolved"); resolved != nullptr && Has(address, "resolve")) {
    shown = resolved;
  }
  element text = address.child(0);
  if (shown != nullptr && text.is_valid()) {
    text.set_text(shown);
  }
  address.update();
}

}  // namespace

void ZmBehav_FW_IPAddress::attached(HELEMENT element) { Refresh(element); }

BOOL ZmBehav_FW_IPAddress::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  if (params.cmd != MOUSE_DOWN) {
    return FALSE;
  }
  element address(he);
  element popup = GetElementByIdInSameWindow(address, u"ip_popup");
  if (!popup.is_valid()) {
    return FALSE;
  }
  address.set_attribute("popup-shown", u"");
  address.update();
  // The popup is shared by the addresses of the page, so its "resolve" mark is set or removed at
  // each opening to match the one clicked.
  if (Has(address, "resolve")) {
    popup.set_attribute("resolve", u"");
  } else {
    popup.remove_attribute("resolve");
  }
  popup.show_popup(address, kPopupBelow);
  popup.set_state(0, STATE_FOCUS);
  address.remove_attribute("popup-shown");
  address.set_timer(0);
  return TRUE;
}

bool ZmBehav_FW_IPAddress::OnHtmCommand(ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  // The third token names the command; a shorter command or another name is left unhandled.
  if (tokens.size() < 3 || (tokens[2] != u"toggle_resolve" && tokens[2] != u"show_on_map")) {
    return false;
  }
  const element contents = GetElementByIdInWindow(context_.MainWindowHandle(), u"contents");
  element address = contents.is_valid() ? contents.find_first(u"div:owns-popup") : element();
  if (!address.is_valid()) {
    // The command was recognised, so it counts as handled even when no element owns a popup.
    return true;
  }
  if (tokens[2] == u"show_on_map") {
    const char16_t* ip = address.get_attribute("ip_address");
    RunGeoIp(ip != nullptr ? ip : u"", static_cast<int>(GeoIpMode::kSummary));
    return true;
  }
  if (Has(address, "resolve")) {
    address.remove_attribute("resolve");
  } else {
    address.set_attribute("resolve", u"");
  }
  Refresh(address);
  return true;
}

void ZmBehav_FW_IPAddress::RunGeoIp(const std::u16string& address, int mode) {
  ZfwDlg_GeoIP dialog(context_, address, mode);
  // Returns when the dialog closes; its destructor then tells workers still running to stop.
  dialog.DoModalPage(u"IDR_HTM_DIALOG_GEO_IP");
}
