#pragma once

// The firewall's callback sink, registered once at start-up with IZemroFirewall::RegisterNotification and
// called on the engine's threads. Slot order is the engine's.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/NotificationRecords.h"

class IZfwNotification {
 public:
  virtual DWORD OnFirewallQuestion(ZfwQuestionRecord* question, int32_t value) = 0;
  virtual DWORD OnFirewallSettingsChanged(DWORD ignored) = 0;
  // 1223 when the user cancelled.
  virtual DWORD OnNetworkDetected(ZfwProfileRecord* profile, int32_t value) = 0;
  virtual DWORD OnFirewallProfileChanged(ZfwProfileRecord* profile) = 0;
  // 0 once the user interface is up, else kFirewallUiNotReady.
  virtual DWORD IsUiReady(DWORD ignored) = 0;
  virtual DWORD OnFirewallStateChanged() = 0;
  // The program's GUID as four 32-bit words.
  virtual DWORD OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) = 0;

 protected:
  virtual ~IZfwNotification() = default;
};

inline constexpr DWORD kFirewallUiNotReady = 0x7FFF0002;
