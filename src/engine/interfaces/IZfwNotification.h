#pragma once

// The firewall's callback sink, registered once at start-up with IZemroFirewall::RegisterNotification and
// called on the engine's threads. Slot order is the engine's.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/NotificationRecords.h"

class IZfwNotification {
 public:
  // The answer goes into `question`, which the firewall reads once the call returns; `application` may be null.
  virtual DWORD OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) = 0;
  virtual DWORD OnFirewallSettingsChanged(DWORD ignored) = 0;
  // 1223 when the user cancelled. `remember` is 1 in to show the choice as kept, and out when the user kept it.
  virtual DWORD OnNetworkDetected(ZfwNetworkProfile* profile, int32_t* remember) = 0;
  virtual DWORD OnFirewallProfileChanged(ZfwNetworkProfile* profile) = 0;
  // 0 once the user interface is up, else kFirewallUiNotReady.
  virtual DWORD IsUiReady(DWORD ignored) = 0;
  virtual DWORD OnFirewallStateChanged() = 0;
  // The program's GUID as four 32-bit words.
  virtual DWORD OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) = 0;

 protected:
  virtual ~IZfwNotification() = default;
};

inline constexpr DWORD kFirewallUiNotReady = 0x7FFF0002;
