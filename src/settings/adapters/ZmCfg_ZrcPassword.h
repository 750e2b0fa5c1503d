#pragma once

// The adapter of the remote-control password: never shown (it always loads empty), stored in the form the
// remote-assistance library gives it. An empty field means "unchanged" and stores nothing.

#include "settings/adapters/ZmCfg_Property.h"

// Answered when the remote-assistance behaviour, its library or its transformation fails.
inline constexpr DWORD kPasswordNotTransformed = static_cast<DWORD>(-1);

class ZmCfg_ZrcPassword : public ZmCfg_Property {
 public:
  using ZmCfg_Property::ZmCfg_Property;

  // An empty text, status 0.
  DWORD Get(const std::u16string& path, LPWSTR buffer, DWORD size) override;
  DWORD Set(const std::u16string& path, LPCWSTR text) override;
};
