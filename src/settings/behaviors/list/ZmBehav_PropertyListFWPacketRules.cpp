/*
 * Adds one command to the address list: it opens a modal dialog on the value of the list's pop-up
 * combo box and writes the dialog's result back. Other commands go on to the base class.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListFWPacketRules.h"

#include <string>

#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/elements/ValueText.h"

using htmlayout::dom::element;

namespace {

constexpr UINT kAddressDialogFlags = 131;

void DefineAddressGroup(HELEMENT list) {
  element combo = element(list).find_first(u".zm_combobox[has_popup]");
  if (!combo.is_valid()) {
    return;
  }
  // The dialog takes text, so the value is converted first; the pointer passed below stays valid
  // because this string outlives the modal call.
  const std::u16string value = htmlui::ValueText(combo.get_value().raw());
  ZmHtm_Dialog dialog(kAddressDialogFlags, nullptr);
  dialog.DoModalPageWithParams(u"IDR_HTM_DIALOG_FW_ADDRESSES", true, value.c_str(), u"", u"");
  combo.set_value(dialog.GetValue(u"addresses_list"));
}

}  // namespace

ZmBehav_PropertyListFWPacketRules::ZmBehav_PropertyListFWPacketRules(ZmAppContext& application)
    : ZmBehav_PropertyListFWAddresses(application, "ZmBehav_PropertyListFWPacketRules", kListEvents) {}

bool ZmBehav_PropertyListFWPacketRules::OnCommand(std::u16string_view name, HELEMENT he, HELEMENT target) {
  if (name == u"define_address_group") {
    DefineAddressGroup(he);
    return true;
  }
  return ZmBehav_PropertyListFWAddresses::OnCommand(name, he, target);
}
