/*
 * Translates the pinned applications between their packed buffer and TaskbarAppRecord values.
 * Reading follows the distances from record to record and gives ReadRecord only the bytes of the
 * current one, so a text cannot run on into its neighbour. Building lays out the same format with
 * name and path back to back.
 */
#include "sandbox/securedesktop/records/TaskbarAppRecord.h"

#include <optional>

namespace sandbox {
namespace {

constexpr size_t kDistanceOffset = 0;
constexpr size_t kPredefinedOffset = 4;
constexpr size_t kShownOffset = 8;
constexpr size_t kReservedOffset = 12;
constexpr size_t kNameOffset = 24;
constexpr size_t kPathOffset = 28;

// Does no bounds check: the caller must pass at least the 32 head bytes, which ReadTaskbarApps
// ensures. The bytes are widened before shifting so that a high top byte cannot overflow a signed
// int.
uint32_t WordAt(std::span<const BYTE> record, size_t offset) {
  return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
         static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}

// The zero-terminated text at the offset, which must lie after the head; nothing when the record ends first.
std::optional<std::u16string> TextAt(std::span<const BYTE> record, uint32_t offset) {
  if (offset < kTaskbarAppHeadSize) {
    return std::nullopt;
  }
  std::u16string text;
  // Comparing `at` with the size first keeps the subtraction from wrapping when the offset points
  // past the record.
  for (size_t at = offset; at < record.size() && record.size() - at >= 2; at += 2) {
    const auto unit = static_cast<char16_t>(record[at] | record[at + 1] << 8);
    if (unit == u'\0') {
      return text;
    }
    text.push_back(unit);
  }
  return std::nullopt;
}

// The texts must lie inside the record's computed size, since that is all a copy of the record keeps.
bool TextInside(uint32_t offset, const std::u16string& text, size_t recordSize) {
  // With name "ab" and path "c" the size is 36 + 2 × 3 = 42. A path at 38 ends at 38 + 4 = 42 and
  // passes; at 40 it would end at 44 and be refused.
  return offset + 2 * (text.size() + 1) <= recordSize;
}

std::optional<TaskbarAppRecord> ReadRecord(std::span<const BYTE> record) {
  TaskbarAppRecord read;
  read.predefined = WordAt(record, kPredefinedOffset);
  read.shown = WordAt(record, kShownOffset);
  for (size_t word = 0; word < read.reserved.size(); ++word) {
    read.reserved[word] = WordAt(record, kReservedOffset + 4 * word);
  }
  const uint32_t nameOffset = WordAt(record, kNameOffset);
  const uint32_t pathOffset = WordAt(record, kPathOffset);
  std::optional<std::u16string> name = TextAt(record, nameOffset);
  std::optional<std::u16string> path = TextAt(record, pathOffset);
  if (!name || !path) {
    return std::nullopt;
  }
  read.name = std::move(*name);
  read.path = std::move(*path);
  const size_t size = read.Size();
  // Size counts both texts even if their offsets coincide. Name and path sharing "abc" at 32 both
  // end at 40, yet the size is 48, so a 40-byte record is refused.
  if (size > record.size() || !TextInside(nameOffset, read.name, size) || !TextInside(pathOffset, read.path, size)) {
    return std::nullopt;
  }
  return read;
}

void PutWord(std::vector<BYTE>& out, size_t offset, uint32_t word) {
  for (size_t i = 0; i < 4; ++i) {
    out[offset + i] = static_cast<BYTE>(word >> (8 * i));
  }
}

// Writes no terminator; it relies on the caller's buffer being zero-filled and large enough.
void PutText(std::vector<BYTE>& out, size_t offset, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    out[offset + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    out[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

}  // namespace

std::vector<TaskbarAppRecord> ReadTaskbarApps(std::span<const BYTE> buffer) {
  std::vector<TaskbarAppRecord> records;
  for (size_t at = 0; at < buffer.size() && buffer.size() - at >= kTaskbarAppHeadSize;) {
    const std::span<const BYTE> rest = buffer.subspan(at);
    const uint32_t distance = WordAt(rest, kDistanceOffset);
    // A distance of 0 marks the last record. The lower limit of 36 also guarantees that the walk
    // advances.
    if (distance != 0 && (distance < kTaskbarAppLeastSize || distance > rest.size())) {
      break;
    }
    const std::optional<TaskbarAppRecord> record = ReadRecord(distance == 0 ? rest : rest.first(distance));
    if (!record) {
      break;
    }
    records.push_back(*record);
    if (distance == 0) {
      break;
    }
    at += distance;
  }
  return records;
}

std::vector<BYTE> BuildTaskbarApps(const std::vector<TaskbarAppRecord>& records) {
  size_t total = 0;
  for (const TaskbarAppRecord& record : records) {
    total += record.Size();
  }
  std::vector<BYTE> out(total, 0);
  size_t at = 0;
  for (size_t index = 0; index < records.size(); ++index) {
    const TaskbarAppRecord& record = records[index];
    const size_t size = record.Size();
    const size_t pathOffset = kTaskbarAppHeadSize + 2 * (record.name.size() + 1);
    // For the records ("ab", "c") and one more, the first gets distance 42 and path offset 32 + 2
    // × 3 = 38, and the second gets distance 0.
    PutWord(out, at + kDistanceOffset, index + 1 < records.size() ? static_cast<uint32_t>(size) : 0);
    PutWord(out, at + kPredefinedOffset, record.predefined);
    PutWord(out, at + kShownOffset, record.shown);
    for (size_t word = 0; word < record.reserved.size(); ++word) {
      PutWord(out, at + kReservedOffset + 4 * word, record.reserved[word]);
    }
    PutWord(out, at + kNameOffset, static_cast<uint32_t>(kTaskbarAppHeadSize));
    PutWord(out, at + kPathOffset, static_cast<uint32_t>(pathOffset));
    PutText(out, at + kTaskbarAppHeadSize, record.name);
    PutText(out, at + pathOffset, record.path);
    at += size;
  }
  return out;
}

}  // namespace sandbox
