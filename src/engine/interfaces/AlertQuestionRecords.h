#pragma once

// The engine's question records behind the threat alert dialog's first four kinds. The engine owns them; the
// dialog reads the question and, after OK, writes the answer fields. Field order is the engine's; pointers are
// native, so offsets differ from the engine's 32-bit build.

#include <cstdint>

#include "crt/WinTypes.h"

// Item flags of a blocked threat.
inline constexpr uint32_t kBlockedNetworkConnection = 0x8;
inline constexpr uint32_t kBlockedFalsePositiveReport = 0x10;
inline constexpr uint32_t kBlockedChestOffered = 0x400;
inline constexpr uint32_t kBlockedIgnoreInsteadOfBlock = 0x800;
// Set by the dialog: the user sends a sample.
inline constexpr uint32_t kBlockedSendSample = 0x20000000;
// ZmScanRecord::flags: complete cleaning is available.
inline constexpr uint32_t kScanCompleteCleaning = 0x400000;

struct ZmScanRecord {
  BYTE header[64] = {};
  uint32_t flags = 0;
};

struct ZmBlockedThreatQuestion {
  uint32_t itemFlags = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  ZmScanRecord* scan = nullptr;
  BYTE reserved3[564] = {};
  // Written on OK.
  int32_t actionCode = 0;
};

struct ZmHiddenItem {
  LPCWSTR name = nullptr;
  LPCWSTR alternativeName = nullptr;
  // Bits 0x70 tell the kind of hidden item.
  uint32_t typeFlags = 0;
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
  LPCWSTR firstDescription = nullptr;
  LPCWSTR secondDescription = nullptr;
};

struct ZmHiddenItemNode {
  ZmHiddenItemNode* next = nullptr;
  ZmHiddenItem* item = nullptr;
};

// The first node; the last node's next is null.
struct ZmHiddenItemList {
  ZmHiddenItemNode* head = nullptr;
};

struct ZmHiddenItemsQuestion {
  uint32_t reserved = 0;
  ZmHiddenItemList* results = nullptr;
  // Written on OK: 1 ignore, 0 delete.
  uint32_t action = 0;
  uint8_t sendSample = 0;
  uint8_t dontAskAgain = 0;
  uint8_t cleared = 0;
};

// ZmThreatDetectedRequest::hidingFlags.
inline constexpr uint32_t kThreatHideDelete = 1;
inline constexpr uint32_t kThreatHideIgnore = 2;
inline constexpr uint32_t kThreatHideBlock = 4;
inline constexpr uint32_t kThreatBlockIsBlocking = 8;

struct ZmThreatDetectedRequest {
  uint32_t reserved = 0;
  uint32_t hidingFlags = 0;
  // Written on OK: 0 delete, 1 ignore, 2 block.
  uint32_t action = 0;
  // The engine's own markup.
  LPCWSTR mainText = nullptr;
  // Outside text.
  LPCWSTR permittedUrls = nullptr;
};
