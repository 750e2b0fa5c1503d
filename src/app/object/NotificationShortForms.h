#pragma once

// Engine notifications in the short forms the developer words give: each builds the engine's arguments and goes
// the way the engine's own notification goes, gates included, answering what it answers.

#include <cstdint>

#include "crt/WinTypes.h"

class AppNotifications;

DWORD RaiseShowDialogRequest(AppNotifications& notifications, UINT flags, LPCWSTR html, int32_t elementId);
// A network by its name.
DWORD RaiseNetworkDetected(AppNotifications& notifications, LPCWSTR networkName);
// A profile by its mode.
DWORD RaiseFirewallProfileChanged(AppNotifications& notifications, int32_t profile);
// An application by its GUID text; 87 when that does not parse.
DWORD RaiseFirewallRuleApplied(AppNotifications& notifications, LPCWSTR applicationId, int32_t kind);
