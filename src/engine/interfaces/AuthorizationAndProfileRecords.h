#pragma once

// The records the engine hands with an authorization request and the firewall with a network profile, in the
// engine's layout.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/NotificationRecords.h"
#include "engine/interfaces/ZfwRecords.h"

// Kinds of authorization requests.
inline constexpr int32_t kAuthorizationShieldsOff = 1;
inline constexpr int32_t kAuthorizationSettings = 2;
inline constexpr int32_t kAuthorizationUninstall = 3;
inline constexpr int32_t kAuthorizationAlwaysAllowed = 4;
inline constexpr int32_t kAuthorizationAllowed = 1;

struct ZmAuthorizationRequest {
  int32_t reserved = 0;
  int32_t kind = 0;
  // 1 when the user allowed it.
  int32_t answer = 0;
  // The consent dialog's page; null for its own.
  LPCWSTR page = nullptr;
};

// Profile modes.
inline constexpr int32_t kProfileModeNone = 0;
inline constexpr int32_t kProfileModeFriends = 1;
inline constexpr int32_t kProfileModePrivate = 2;
inline constexpr int32_t kProfileModePublic = 3;

struct ZfwProfileRecord {
  // Ends with a terminator within the field.
  char16_t name[zfw::kProfileNameLength] = {};
  BYTE addresses[zfw::kProfileModeOffset - zfw::kProfileNameLength * sizeof(char16_t)] = {};
  // Written by the new-network dialog.
  int32_t mode = 0;
};
static_assert(sizeof(ZfwProfileRecord) == zfw::kProfileSize &&
              offsetof(ZfwProfileRecord, mode) == zfw::kProfileModeOffset);
