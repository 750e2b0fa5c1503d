#pragma once

// The VPN's records as the engine lays them out: its status, and one location (server) it offers. The user
// interface reads only the fields named here; the rest is the engine's and is copied along untouched.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"

namespace engine {

// The connection states of _vpnStatus::state; 0 and 1 are error states.
inline constexpr int32_t kTunnelixDisconnected = 2;
inline constexpr int32_t kTunnelixConnected = 3;
inline constexpr int32_t kTunnelixConnecting = 4;
inline constexpr int32_t kTunnelixDisconnecting = 5;
inline constexpr int32_t kTunnelixInstalling = 6;
// _vpnStatus::errorKind when the computer has no internet connection.
inline constexpr uint32_t kTunnelixNoInternet = 3;

struct _vpnStatus {
  int32_t state = 0;
  BYTE opaque1[1040] = {};
  // The location connected to; 0 for none.
  uint32_t connectedLocationId = 0;
  uint32_t errorKind = 0;
  BYTE opaque2[108] = {};
  // Not 0 while the VPN cannot be used here; the tray icon then stays away.
  uint32_t blockWord = 0;
  BYTE opaque3[276] = {};
  // Changes whenever the engine's list of locations changed.
  uint32_t locationListStamp = 0;
  BYTE opaque4[44] = {};
};

// Texts are UTF-16 and zero-terminated within their fields.
struct _vpnTunnelixServer {
  BYTE opaque[256] = {};
  // The text of the location in a list.
  WCHAR listText[128] = {};
  // The location's name where it is shown as the chosen one.
  WCHAR name[262] = {};
  // 0: no location.
  uint32_t id = 0;
};

static_assert(sizeof(_vpnStatus) == 1488);
static_assert(offsetof(_vpnStatus, connectedLocationId) == 1044);
static_assert(offsetof(_vpnStatus, errorKind) == 1048);
static_assert(offsetof(_vpnStatus, blockWord) == 1160);
static_assert(offsetof(_vpnStatus, locationListStamp) == 1440);
static_assert(sizeof(_vpnTunnelixServer) == 1040);
static_assert(offsetof(_vpnTunnelixServer, listText) == 256);
static_assert(offsetof(_vpnTunnelixServer, name) == 512);
static_assert(offsetof(_vpnTunnelixServer, id) == 1036);

}  // namespace engine

inline constexpr DWORD kTunnelixStatusRecordSize = sizeof(engine::_vpnStatus);
inline constexpr DWORD kTunnelixWordOffset = offsetof(engine::_vpnStatus, blockWord);
