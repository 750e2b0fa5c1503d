#pragma once

// The sandbox configuration's lists as the engine hands them over: little-endian records of zero-terminated
// UTF-16 texts, each list closed by an entry whose text is empty. The engine gives every buffer with its size
// in bytes; the readers stop at that size as well as at the closing entry, and leave out an entry that the
// size cuts short.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace sandbox {

// The virtualization list: kind 0 marks a folder, any other kind a program.
struct VirtEntry {
  int32_t kind = 0;
  std::u16string text;
  bool operator==(const VirtEntry&) const = default;
};

// A running program of the sandbox: its process, the process that started it, and its program's path.
struct ProcessEntry {
  uint32_t processId = 0;
  uint32_t parentProcessId = 0;
  std::u16string text;
  bool operator==(const ProcessEntry&) const = default;
};

// One item of the privacy list: state 1 on, 2 off; flags 0x100 and 0x200 are its two options.
struct PrivacyRecord {
  int32_t state = 0;
  uint32_t flags = 0;
  std::u16string id;
  std::u16string text;
  bool operator==(const PrivacyRecord&) const = default;
};

inline constexpr size_t kProcessHeadSize = 12;
inline constexpr size_t kPrivacyRecordSize = 140;
inline constexpr size_t kPrivacyIdOffset = 8;
inline constexpr size_t kPrivacyIdUnits = 64;
inline constexpr size_t kPrivacyTextOffset = 136;
inline constexpr uint32_t kPrivacyOptionA = 0x100;
inline constexpr uint32_t kPrivacyOptionB = 0x200;

std::vector<VirtEntry> ReadVirtEntries(std::span<const BYTE> buffer);
std::vector<std::u16string> ReadTextList(std::span<const BYTE> buffer);
std::vector<ProcessEntry> ReadProcessEntries(std::span<const BYTE> buffer);
// Records follow each other until one whose id and text are both empty.
std::vector<PrivacyRecord> ReadPrivacyRecords(std::span<const BYTE> buffer);

// Each with its closing entry. An entry with an empty text would close the list early, so none is written.
std::vector<BYTE> BuildVirtEntries(const std::vector<VirtEntry>& entries);
std::vector<BYTE> BuildTextList(const std::vector<std::u16string>& texts);
std::vector<BYTE> BuildProcessEntries(const std::vector<ProcessEntry>& entries);
// Nothing when an id does not fit its field (more than 63 units).
std::optional<std::vector<BYTE>> BuildPrivacyRecords(const std::vector<PrivacyRecord>& records);

}  // namespace sandbox
