/*
 * Turns a command or an Enter in one of the two address fields into the modal address tools for
 * the text of that field. Both ways meet in ShowGeoIp, which reads the field and either asks the
 * user for an address or passes the text to RunGeoIp. The text is tested only for being empty and
 * goes to the dialog as typed.
 */
#include "firewall/ui/addresses/ZmBehav_PageFwUtilities.h"

#include "firewall/ui/addresses/ZfwDlg_GeoIP.h"
#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/ValueText.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr int kSummaryMode = 0;
constexpr int kTracerouteMode = 1;
constexpr UINT kEnterKey = 13;
constexpr UINT kTypeAnAddress = 306;
constexpr char16_t kSummaryField[] = u"ip_address1";
constexpr char16_t kTracerouteField[] = u"ip_address2";

}  // namespace

ZmBehav_PageFwUtilities::ZmBehav_PageFwUtilities(ZmAppContext& context)
    : ZmBehav("ZmBehav_PageFwUtilities", kSubscription), context_(context) {}

BOOL ZmBehav_PageFwUtilities::handle_key(HELEMENT element, KEY_PARAMS& params) {
  if (params.cmd != KEY_DOWN || params.key_code != kEnterKey) {
    return ZmBehav::handle_key(element, params);
  }
  // The handler belongs to the whole page, so the field with the focus is told by the event's
  // target. An Enter with any other target opens nothing.
  const htmlayout::dom::element focused(params.target);
  if (focused.is_valid() && focused.test(u"#ip_address1")) {
    ShowGeoIp(element, kSummaryField, kSummaryMode);
  } else if (focused.is_valid() && focused.test(u"#ip_address2")) {
    ShowGeoIp(element, kTracerouteField, kTracerouteMode);
  }
  // The field keeps its Enter.
  return FALSE;
}

bool ZmBehav_PageFwUtilities::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT) {
  if (name == u"show_details") {
    ShowGeoIp(element, kSummaryField, kSummaryMode);
  } else if (name == u"show_trace") {
    ShowGeoIp(element, kTracerouteField, kTracerouteMode);
  } else {
    return false;
  }
  return true;
}

void ZmBehav_PageFwUtilities::ShowGeoIp(HELEMENT element, std::u16string_view field, int mode) {
  // The field is searched by its id in the element's window; a field that is not found counts as
  // empty and leads to the same message.
  const htmlayout::dom::element input = GetElementByIdInSameWindowOf(element, field);
  // The text the user typed: an edit field keeps it as its value.
  const std::u16string address = input.is_valid() ? htmlui::ValueText(input.get_value().raw()) : std::u16string();
  if (address.empty()) {
    const std::u16string text = htmlui::LanguageString(kTypeAnAddress);
    ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, GetElementRootHwndOf(element));
    return;
  }
  RunGeoIp(address, mode);
}

void ZmBehav_PageFwUtilities::RunGeoIp(const std::u16string& address, int mode) {
  // The dialog is a local object, which works because the call below returns only after the modal
  // page has closed.
  ZfwDlg_GeoIP dialog(context_, address, mode);
  dialog.DoModalPage(u"IDR_HTM_DIALOG_GEO_IP");
}
