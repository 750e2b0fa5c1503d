/*
 * On OK, reads the mode word and the friends box from the page, lets ChosenNetworkMode turn them
 * into a number and writes that into the profile record. Without a record or a mode nothing is
 * written, and OK still goes on to the base class.
 */
#include "firewall/ui/ZfwDlg_NetworkDetected.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/interfaces/ZfwRecords.h"
#include "firewall/ui/NetworkModeChoice.h"
#include "hlengine/EngineTypes.h"
#include "settings/ConfirmInRemoteSession.h"

ZfwDlg_NetworkDetected::ZfwDlg_NetworkDetected(void* profileRecord, void* rememberRecord)
    : profile(profileRecord), remember(rememberRecord) {
  NeverRestoreSavedSize();
}

void ZfwDlg_NetworkDetected::OnOK() {
  // The choice is read from page elements, so this comes before the base class ends the dialog.
  StoreChosenMode();
  ZmHtm_DlgTopmost::OnOK();
}

void ZfwDlg_NetworkDetected::StoreChosenMode() {
  if (profile == nullptr) {
    return;
  }
  const htmlayout::dom::element nest = GetElementW(u"mode_nest");
  const char16_t* word = nest.is_valid() ? nest.get_attribute("mode") : nullptr;
  const htmlayout::dom::element friends = GetElementW(u"friends");
  // A missing element counts as an empty word or a cleared box.
  const std::optional<int32_t> mode = ChosenNetworkMode(
      word != nullptr ? std::u16string_view(word) : std::u16string_view(),
      friends.is_valid() && friends.get_state(STATE_CHECKED), [this] { return ConfirmInRemoteSession(GetSafeHwnd()); });
  if (mode) {
    // The record is plain bytes, and memcpy needs no alignment at the offset.
    std::memcpy(static_cast<BYTE*>(profile) + zfw::kProfileValueOffset, &*mode, sizeof *mode);
  }
}
