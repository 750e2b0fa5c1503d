#pragma once

// The firewall's question about a connection no rule covers, and what it knows of the asking program; both
// are the firewall's, lent for the notification call, little-endian.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/ZfwConnection.h"

namespace zfw {

inline constexpr int32_t kAnswerDeny = 1;
inline constexpr int32_t kAnswerAllow = 2;

}  // namespace zfw

struct ZfwQuestion {
  ZfwEndpoint local;
  ZfwEndpoint remote;
  BYTE reserved1[4];
  // 2 for one direction; every other value is the other.
  int32_t direction;
  // 6 TCP, 17 UDP.
  uint8_t protocol;
  BYTE reserved2[3];
  uint32_t processId;
  BYTE reserved3[4];
  // 1 to 5; picks the question's text.
  int32_t kind;
  BYTE reserved4[8];
  // Written by the user interface: zfw::kAnswerAllow or kAnswerDeny.
  int32_t answer;
  // Written: 1 makes the answer a rule, 0 answers this once.
  int32_t remember;
  // Read as the slider's first level, written with the slider's level.
  int32_t level;
};
static_assert(offsetof(ZfwQuestion, local) == 0);
static_assert(offsetof(ZfwQuestion, remote) == 28);
static_assert(offsetof(ZfwQuestion, direction) == 60);
static_assert(offsetof(ZfwQuestion, protocol) == 64);
static_assert(offsetof(ZfwQuestion, processId) == 68);
static_assert(offsetof(ZfwQuestion, kind) == 76);
static_assert(offsetof(ZfwQuestion, answer) == 88);
static_assert(offsetof(ZfwQuestion, remember) == 92);
static_assert(offsetof(ZfwQuestion, level) == 96);
static_assert(sizeof(ZfwQuestion) == 100);

// Characters of each text, with the terminator; readers stop at the field's end.
inline constexpr size_t kZfwAppInfoTextLength = 512;

struct ZfwAppInfo {
  BYTE reserved[2688];
  char16_t companyName[kZfwAppInfoTextLength];
  char16_t description[kZfwAppInfoTextLength];
};
static_assert(offsetof(ZfwAppInfo, companyName) == 2688);
static_assert(offsetof(ZfwAppInfo, description) == 3712);
