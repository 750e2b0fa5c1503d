#pragma once

// The adapter of a shield provider's property; the provider's name (such as "WebShield") is the binding context. A
// check box stores "1" or "0" as text.

#include "settings/adapters/ZmCfg_Property.h"

class ZmCfg_ProviderProperty : public ZmCfg_Property {
 public:
  using ZmCfg_Property::ZmCfg_Property;

  DWORD Get(const std::u16string& path, LPWSTR buffer, DWORD size) override;
  DWORD Set(const std::u16string& path, LPCWSTR text) override;
};
