/*
 * Fills the page from the network record once the document has loaded, and on OK reads the page
 * back into the same record. The two directions meet only in the page: nothing typed or chosen is
 * kept in the dialog, so the elements must still exist when OnOK runs. Elements the page lacks are
 * skipped on the way in, and on the way out they leave the name and profile as they were. Both
 * record pointers may be null, and each is tested before its use.
 */
#include "firewall/ui/questions/ZfwDlg_NetworkDetected.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "app/base/texts/NetworkTexts.h"
#include "engine/interfaces/ZfwRecords.h"
#include "firewall/BytesToHexString.h"
#include "firewall/IpAddressParsing.h"
#include "firewall/IpAddressToString.h"
#include "firewall/ui/questions/NetworkModeChoice.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/EventTypes.h"
#include "htmlui/ZmAppContext.h"
#include "settings/ConfirmInRemoteSession.h"

namespace {

using htmlayout::dom::element;

// Characters the name field takes, without its terminator.
constexpr size_t kLongestName = zfw::kProfileNameLength - 1;

// Stops at the first terminator or at the field's end. When find returns npos, substr takes the
// whole field, so a completely filled field is not read past its last character.
template <size_t Length>
std::u16string FieldText(const char16_t (&field)[Length]) {
  const std::u16string_view text(field, Length);
  return std::u16string(text.substr(0, text.find(u'\0')));
}

// The family decides how many bytes count: 4 for IPv4, 16 for IPv6. Any other family leaves the
// address as it was constructed.
ip::addr NetworkAddress(const ZfwNetworkProfile& network) {
  ip::addr address;
  if (network.addressFamily == kZfwFamilyIpv4) {
    address.family = kZfwFamilyIpv4;
    std::copy_n(network.address, 4, address.bytes);
  } else if (network.addressFamily == kZfwFamilyIpv6) {
    address.family = kZfwFamilyIpv6;
    std::copy_n(network.address, 16, address.bytes);
  }
  return address;
}

}  // namespace

ZfwDlg_NetworkDetected::ZfwDlg_NetworkDetected(ZmAppContext& context, ZfwNetworkProfile* networkRecord,
                                               int32_t* rememberRecord)
    : network(networkRecord), remember(rememberRecord), context_(context) {
  NeverRestoreSavedSize();
}

LRESULT ZfwDlg_NetworkDetected::OnDocumentComplete(UINT uid) {
  if (network != nullptr && context_.Firewall() != nullptr) {
    FillAddresses();
    SetText(u"isp", FieldText(network->providerName));
    SetText(u"manufacture", FieldText(network->manufacturerName));
    SetText(u"adapter", FieldText(network->adapterName));
    SetText(u"mac", BytesToHexString(network->hardwareAddress, network->hardwareAddressLength));
    FillNameField();
    // The second argument names the state bits to clear, so a box the page delivers checked is
    // unchecked when the record does not hold 1.
    if (element box = GetElementW(u"remember"); box.is_valid()) {
      const bool kept = remember != nullptr && *remember == 1;
      const UINT checked = STATE_CHECKED;
      box.set_state(kept ? checked : 0u, kept ? 0u : checked);
    }
    if (const element title = GetElementW(u"title"); title.is_valid() && !title.text().empty()) {
      SetWindowText(title.text().c_str());
    }
  }
  return ZmHtm_DlgTopmost::OnDocumentComplete(uid);
}

void ZfwDlg_NetworkDetected::FillAddresses() {
  const ip::addr address = NetworkAddress(*network);
  std::u16string host;
  ResolveHostName(context_.Util(), address, host);
  SetText(u"ip_address", host + u" [" + IpAddressToString(address) + u"]");
  const std::u16string domainText = FieldText(network->domainText);
  ip::addr domain;
  std::u16string domainName;
  // Only a domain text that is itself an address is looked up; for other text the name stays
  // empty.
  if (ParseIpAddress(domainText.c_str(), domain)) {
    ResolveHostName(context_.Util(), domain, domainName);
  }
  // Without the test for two empty strings, a network without a domain would show as " []".
  SetText(u"domain", domainText.empty() && domainName.empty() ? u"" : domainName + u" [" + domainText + u"]");
}

void ZfwDlg_NetworkDetected::FillNameField() {
  element field = GetElementW(u"network_name");
  if (!field.is_valid()) {
    return;
  }
  // The view points into a temporary string, which lives until this whole statement ends and so
  // outlasts the set_value call.
  field.set_value(json::value(std::u16string_view(FieldText(network->name))));
  field.set_state(STATE_FOCUS);
  TEXT_EDIT_SELECTION_PARAMS selectAll;
  selectAll.methodID = TEXT_EDIT_SET_SELECTION;
  // An end far beyond any name selects the text to its last character, so typing replaces the
  // suggested name.
  selectAll.selection_end = static_cast<UINT>(std::numeric_limits<int32_t>::max());
  field.call_behavior_method(&selectAll);
}

void ZfwDlg_NetworkDetected::OnOK() {
  if (network != nullptr) {
    StoreChosenMode();
    StoreName();
  }
  if (remember != nullptr) {
    const element box = GetElementW(u"remember");
    *remember = box.is_valid() && box.get_state(STATE_CHECKED) ? 1 : 0;
  }
  ZmHtm_DlgTopmost::OnOK();
}

// A missing "mode" attribute becomes an empty word, which yields no mode and leaves the record's
// profile alone. The confirmation is passed as a function because it must appear only if the word
// calls for it.
void ZfwDlg_NetworkDetected::StoreChosenMode() {
  const element nest = GetElementW(u"mode_nest");
  const char16_t* word = nest.is_valid() ? nest.get_attribute("mode") : nullptr;
  const element friends = GetElementW(u"friends");
  const std::optional<int32_t> mode = ChosenNetworkMode(
      word != nullptr ? std::u16string_view(word) : std::u16string_view(),
      friends.is_valid() && friends.get_state(STATE_CHECKED), [this] { return ConfirmInRemoteSession(GetSafeHwnd()); });
  if (mode) {
    network->profile = *mode;
  }
}

// A name longer than the field is cut to it rather than lost.
void ZfwDlg_NetworkDetected::StoreName() {
  const element field = GetElementW(u"network_name");
  if (!field.is_valid()) {
    return;
  }
  const std::u16string name = field.get_value().get_string().substr(0, kLongestName);
  // Clearing the whole field first removes the tail of a longer old name and supplies the
  // terminator: "Home" written over "Office" would otherwise read "Homece".
  std::fill(std::begin(network->name), std::end(network->name), u'\0');
  std::copy(name.begin(), name.end(), network->name);
}

void ZfwDlg_NetworkDetected::SetText(std::u16string_view id, const std::u16string& text) const {
  if (element target = GetElementW(id); target.is_valid()) {
    target.set_text(text.c_str());
  }
}
