#pragma once

// Lets the user choose the computer of the remote-control account to connect to.

#include <cstdint>

#include "htmlui/dialogs/ZmHtm_Dialog.h"

inline constexpr int32_t kNoSiteSelected = 0xFFFFFF;

class ZmDlg_ZrcSites : public ZmHtm_Dialog {
 public:
  explicit ZmDlg_ZrcSites(int32_t sitesValue);

  int32_t value;
  int32_t selection = kNoSiteSelected;
};
