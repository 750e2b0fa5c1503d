#pragma once

// The firewall part of the engine (kdwGetFirewall), absent when the library cannot give it; callers test
// it for null. Never deleted by the caller.

#include "crt/WinTypes.h"
#include "engine/IZfwNotification.h"

class IZemroFirewall {
 public:
  virtual DWORD RegisterNotification(IZfwNotification* sink) = 0;

 protected:
  virtual ~IZemroFirewall() = default;
};
