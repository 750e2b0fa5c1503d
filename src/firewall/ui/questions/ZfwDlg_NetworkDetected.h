#pragma once

// The firewall's always-on-top question about a network it has not seen before: it shows what the firewall
// knows of the network, and on OK writes the name, the chosen profile and whether to remember the choice into
// the firewall's records. The handler that asked then applies the profile.

#include <cstdint>
#include <string>
#include <string_view>

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

class ZmAppContext;
struct ZfwNetworkProfile;

inline constexpr const char16_t* kNetworkDetectedPage = u"IDR_HTM_DIALOG_NETWORK_DETECTED";

class ZfwDlg_NetworkDetected : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the firewall's and live as long as the dialog. `rememberRecord` is 1 in to show the
  // choice as kept.
  ZfwDlg_NetworkDetected(ZmAppContext& context, ZfwNetworkProfile* networkRecord, int32_t* rememberRecord);

  LRESULT OnDocumentComplete(UINT uid) override;
  // The answer goes into the records before the dialog ends; Cancel leaves them as they came.
  void OnOK() override;

  ZfwNetworkProfile* network;
  int32_t* remember;

 private:
  void FillAddresses();
  void FillNameField();
  void StoreChosenMode();
  void StoreName();

  void SetText(std::u16string_view id, const std::u16string& text) const;

  ZmAppContext& context_;
};
