#pragma once

// The records the engine hands to the threat operations of IZemroNotification, laid out in the engine's own
// order. The engine owns them; a handler reads them during its call and may write only the fields named
// writable.

#include <cstddef>
#include <cstdint>

#include "crt/WinTypes.h"

// The top byte of ZmFoundItem::typeWord tells what became of the item.
inline constexpr uint32_t kFoundItemOutcomeShift = 24;
inline constexpr uint32_t kFoundItemMovedToChest = 0x06;
// The bits of ZmFoundItem::typeWord that tell a rootkit's kind (0 for no rootkit).
inline constexpr uint32_t kFoundItemRootkitMask = 0x70;
// Detection names are narrow texts of at most this many bytes, the terminator included.
inline constexpr size_t kDetectionNameBytes = 32;

struct ZmFoundItem {
  uint32_t typeWord = 0;
  // Non-zero: the outcome text stays empty.
  uint32_t done = 0;
  // The chest entry, when the outcome is kFoundItemMovedToChest.
  uint32_t chestId = 0;
  char detectionName[kDetectionNameBytes] = {};
  // Passed on to IZemroCore::RecordItemAction.
  uint32_t actionValue1 = 0;
  uint32_t actionValue2 = 0;
  uint32_t kindFlags = 0;
  // The file or address that was blocked.
  LPCWSTR object = nullptr;
};

// Event flag the handler sets when it shows the alert dialog instead of a toaster.
inline constexpr uint32_t kDetectionShownAsDialog = 0x10;

struct ZmDetectionEvent {
  // Writable: kDetectionShownAsDialog.
  uint32_t flags = 0;
  // Null: nothing to show.
  ZmFoundItem* item = nullptr;
  LPCWSTR path = nullptr;
  // "FileSystemShield", "NetworkShield", "WebShield", "ScriptShield", ...
  LPCWSTR shield = nullptr;
  // The action taken, 1..14.
  int32_t action = 0;
};

struct ZmFoundItemsRecord {
  // The first item's rootkit bits tell a rootkit.
  ZmFoundItem* items = nullptr;
  uint32_t count = 0;
  // Writable: set to 1 when the user accepts a boot-time scan.
  uint8_t bootScan = 0;
};

// The threat-detected dialog's request; the dialog reads it as the engine gives it.
struct ZmThreatDetectedRequest;
