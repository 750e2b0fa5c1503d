#pragma once

// An application the firewall knows, as its client library hands it out: a named object with the path of its
// module. The firewall owns it; whoever opened it gives it back with IZemroFirewall::ReleaseApplication.

#include "crt/WinTypes.h"

namespace Zfw {

class CZfwNamedObject {
 public:
  virtual ~CZfwNamedObject() = default;
  // Never null.
  virtual LPCWSTR Name() const = 0;
};

class CZfwApplication : public CZfwNamedObject {
 public:
  // Never null; empty when the firewall has no path for it.
  virtual LPCWSTR GetModulePathName() const = 0;
};

}  // namespace Zfw
