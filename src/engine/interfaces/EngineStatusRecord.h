#pragma once

// The record IZemroCore::GetStatus fills, with the words the user interface reads at their fixed offsets.
// Callers zero it before the call; words not named here stay opaque.

#include <cstddef>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// The overall state; any value not listed is yellow.
inline constexpr DWORD kStatusGreen = 0;
inline constexpr DWORD kStatusRed = 2;
inline constexpr DWORD kStatusGray = 3;

// The flags word; kStatusServiceStopped is its engine-service bit.
inline constexpr DWORD kStatusShieldsOff = 0x1;
inline constexpr DWORD kStatusFirewallOff = 0x2;
inline constexpr DWORD kStatusAntiSpamOff = 0x4;
inline constexpr DWORD kStatusAutomaticUpdatesOff = 0x20;
inline constexpr DWORD kStatusDefinitionsOutOfDate = 0x80;
inline constexpr DWORD kStatusIncompatibleSoftware = 0x100;
inline constexpr DWORD kStatusInconsistentInstallation = 0x400;
inline constexpr DWORD kStatusSecureDnsCannotRun = 0x800;
inline constexpr DWORD kStatusSingleShieldsOff = 0x0FFF0000;

// The second flags word.
inline constexpr DWORD kStatus2RestartRequired = 0x8;
inline constexpr DWORD kStatus2WrongSystemTime = 0x10;

// The update flags word.
inline constexpr DWORD kStatusUpdateDefinitionsDue = 0x8;
inline constexpr DWORD kStatusUpdateProgramDue = 0x10;

struct EngineStatusRecord {
  DWORD state;
  DWORD flags;
  DWORD flags2;
  DWORD updateFlags;
  BYTE unnamed[kStatusVersionOffset - 4 * sizeof(DWORD)];
  DWORD version;
  BYTE rest[kStatusRecordSize - kStatusVersionOffset - sizeof(DWORD)];
};

static_assert(sizeof(EngineStatusRecord) == kStatusRecordSize);
static_assert(offsetof(EngineStatusRecord, state) == 0);
static_assert(offsetof(EngineStatusRecord, flags) == kStatusWordOffset);
static_assert(offsetof(EngineStatusRecord, flags2) == 8);
static_assert(offsetof(EngineStatusRecord, updateFlags) == 12);
static_assert(offsetof(EngineStatusRecord, version) == kStatusVersionOffset);
