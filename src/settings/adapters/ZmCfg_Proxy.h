#pragma once

// The engine's proxy settings ("proxy_settings") as the proxy control's text: mode, authentication kind,
// port, address, user name and password, each followed by U+000B, an empty text written "0".

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

// Answered by Save for a text of fewer than six fields; nothing is stored then.
inline constexpr DWORD kProxyTooFewFields = 1;

class ZmCfg_Proxy : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_PROXY_SETTINGS".
  std::u16string GetKey() const override;
  DWORD Save() override;
  // A failed read is answered and leaves the value alone.
  DWORD Load() override;
};
