#pragma once

// The engine's status record as the bridge reads it: whole, as bytes, with its fields at fixed offsets
// (little-endian).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

using ProgramStatusRecord = std::array<BYTE, kStatusRecordSize>;

namespace status_offsets {
inline constexpr size_t kMainStatus = 0;
inline constexpr size_t kUrgentNotifications = 4;
inline constexpr size_t kWarningNotifications = 8;
inline constexpr size_t kNoticeNotifications = 12;
inline constexpr size_t kCurrentDefinitionsVersion = 80;
inline constexpr size_t kCurrentDefinitionsTime = 88;
inline constexpr size_t kDefinitionCount = 96;
inline constexpr size_t kCurrentProgramVersion = 104;
inline constexpr size_t kLatestDefinitionsVersion = 108;
inline constexpr size_t kLatestProgramVersion = 112;
inline constexpr size_t kLastUpdateCheck = 120;
inline constexpr size_t kIncompatibleProducts = 128;
inline constexpr size_t kIncompatibleProductsUnits = 256;
inline constexpr size_t kModifiedFiles = 640;
inline constexpr size_t kProductInformation = 1324;
inline constexpr size_t kRemoteControlEnabled = 1328;
}  // namespace status_offsets

// The urgent-notification bit of a secure DNS that cannot run.
inline constexpr uint32_t kUrgentSecureDnsCannotRun = 0x800;

// All zeros without an engine or when the engine fails.
ProgramStatusRecord ReadProgramStatus(IZemroCore* core);

uint32_t StatusUnsigned32(const ProgramStatusRecord& record, size_t offset);
int32_t StatusSigned32(const ProgramStatusRecord& record, size_t offset);
uint64_t StatusUnsigned64(const ProgramStatusRecord& record, size_t offset);
int64_t StatusSigned64(const ProgramStatusRecord& record, size_t offset);
// UTF-16 units up to the first zero, at most `units` of them and never past the record's end.
std::u16string StatusText(const ProgramStatusRecord& record, size_t offset, size_t units);
