#pragma once

// The firewall part of the engine (kdwGetFirewall), absent when the library cannot give it; callers test
// it for null. Never deleted by the caller.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZfwNotification.h"

class IZemroFirewall {
 public:
  virtual DWORD RegisterNotification(IZfwNotification* sink) = 0;

  // Firewall settings by property URL, as the core's; `reserved` is 0. Sizes in characters.
  virtual DWORD GetPropertyString(LPCWSTR url, LPWSTR buffer, DWORD size, DWORD reserved) = 0;
  virtual DWORD SetPropertyString(LPCWSTR url, LPCWSTR value, DWORD reserved) = 0;
  // Leaves `value` alone unless the answer is 0.
  virtual DWORD GetPropertyInt(LPCWSTR url, int32_t* value) = 0;
  // Nonzero while the firewall filters.
  virtual BOOL IsEnabled() = 0;
  // The filtering mode; 3 is the public-network mode.
  virtual DWORD GetMode(DWORD* mode) = 0;
  // Brackets changes of the firewall's settings; the commit makes the firewall take them over.
  virtual DWORD BeginChanges() = 0;
  virtual DWORD CommitChanges() = 0;

 protected:
  virtual ~IZemroFirewall() = default;
};
