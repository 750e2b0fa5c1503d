#pragma once

// The adapter of a property of the firewall interface; without the firewall both directions answer 1467.

#include "settings/adapters/ZmCfg_Property.h"

inline constexpr DWORD kNoFirewallInterface = 1467;

class ZmCfg_FirewallProperty : public ZmCfg_Property {
 public:
  using ZmCfg_Property::ZmCfg_Property;

  DWORD Get(const std::u16string& path, LPWSTR buffer, DWORD size) override;
  DWORD Set(const std::u16string& path, LPCWSTR text) override;
};
