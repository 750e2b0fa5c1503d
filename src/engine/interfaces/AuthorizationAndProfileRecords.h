#pragma once

// The record the engine hands with an authorization request, in the engine's layout, and the profile values a
// network record (ZfwNetworkProfile) carries.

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
