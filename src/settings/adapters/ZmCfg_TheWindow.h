#pragma once

// A page argument of the HTML window that shows the element ("window:<name>"), so a page can hand a choice
// to the page that follows it in the same window.

#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_TheWindow : public ZmCfg_Item {
 public:
  // Keeps the element's root window.
  explicit ZmCfg_TheWindow(HELEMENT element);

  // The base copy and the other adapter's window.
  void Copy(const ZmCfg_Item* other) override;
  // "RW_CFG_ITEM_THE_WINDOW".
  std::u16string GetKey() const override;
  // Without the HTML window nothing happens; status 0.
  DWORD Save() override;
  DWORD Load() override;

 private:
  HWND window_ = nullptr;
};
