#pragma once

// One network connection as the firewall reports it: a fixed 152-byte record, little-endian, passed by pointer
// to the connection callbacks and copied whole by whoever keeps it.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"

inline constexpr size_t kZfwConnectionKeySize = 16;

// A socket address as the firewall lays it out: IPv4 bytes where a sockaddr_in6 keeps its flow label, IPv6
// bytes where it keeps its address.
struct ZfwEndpoint {
  uint16_t family;  // 2 IPv4, 23 IPv6
  uint16_t port;    // network byte order
  uint8_t ipv4[4];
  uint8_t ipv6[16];
  uint32_t scope;
};

struct ZfwConnection {
  // Names one connection across callbacks; compared as four 32-bit words.
  uint8_t key[kZfwConnectionKeySize];
  // The application's entry in the firewall's rule set.
  GUID applicationId;
  ZfwEndpoint local;
  ZfwEndpoint remote;
  // 1 inbound.
  uint32_t direction;
  // 6 TCP, 17 UDP.
  uint8_t protocol;
  uint8_t padding[3];
  // 1 to 17; 12 and 17 listen.
  uint32_t state;
  uint32_t reserved1;
  uint32_t processId;
  uint32_t reserved2;
  int64_t totalReceived;
  int64_t totalSent;
  uint32_t receiveRate;
  uint32_t sendRate;
  uint8_t reserved3[16];
};

static_assert(sizeof(ZfwEndpoint) == 28);
static_assert(offsetof(ZfwEndpoint, ipv4) == 4);
static_assert(offsetof(ZfwEndpoint, ipv6) == 8);
static_assert(sizeof(GUID) == 16);
static_assert(sizeof(ZfwConnection) == 152);
static_assert(offsetof(ZfwConnection, applicationId) == 16);
static_assert(offsetof(ZfwConnection, local) == 32);
static_assert(offsetof(ZfwConnection, remote) == 60);
static_assert(offsetof(ZfwConnection, direction) == 88);
static_assert(offsetof(ZfwConnection, protocol) == 92);
static_assert(offsetof(ZfwConnection, state) == 96);
static_assert(offsetof(ZfwConnection, processId) == 104);
static_assert(offsetof(ZfwConnection, totalReceived) == 112);
static_assert(offsetof(ZfwConnection, totalSent) == 120);
static_assert(offsetof(ZfwConnection, receiveRate) == 128);
static_assert(offsetof(ZfwConnection, sendRate) == 132);
