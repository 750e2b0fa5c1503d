/*
 * Takes the engine's status as one block of bytes and picks single fields out of it by offset. A
 * caller reads the record once and passes it to the typed readers, so the fields it compares come
 * from the same moment. The readers build values byte by byte, so neither the alignment of a field
 * nor the machine's byte order matters.
 */
#include "browser/bridge/ProgramStatusRecord.h"

#include <algorithm>

namespace {

constexpr unsigned kBitsPerByte = 8;

uint64_t LittleEndian(const ProgramStatusRecord& record, size_t offset, size_t bytes) {
  uint64_t value = 0;
  for (size_t index = 0; index < bytes; ++index) {
    // Bytes 00 08 00 00 give 0x800. The cast comes before the shift because a shift of up to 56
    // bits needs the 64-bit type. The offset and width must stay inside the record, as the index
    // is not checked.
    value |= static_cast<uint64_t>(record[offset + index]) << (kBitsPerByte * index);
  }
  return value;
}

}  // namespace

ProgramStatusRecord ReadProgramStatus(IZemroCore* core) {
  ProgramStatusRecord record{};
  if (core != nullptr && core->GetStatus(record.data(), kStatusRecordSize) != 0) {
    // Clears whatever a failed call may have written, so no half-filled record gets out.
    record.fill(0);
  }
  return record;
}

uint32_t StatusUnsigned32(const ProgramStatusRecord& record, size_t offset) {
  return static_cast<uint32_t>(LittleEndian(record, offset, sizeof(uint32_t)));
}

int32_t StatusSigned32(const ProgramStatusRecord& record, size_t offset) {
  return static_cast<int32_t>(StatusUnsigned32(record, offset));
}

uint64_t StatusUnsigned64(const ProgramStatusRecord& record, size_t offset) {
  return LittleEndian(record, offset, sizeof(uint64_t));
}

int64_t StatusSigned64(const ProgramStatusRecord& record, size_t offset) {
  return static_cast<int64_t>(StatusUnsigned64(record, offset));
}

std::u16string StatusText(const ProgramStatusRecord& record, size_t offset, size_t units) {
  // An offset past the end leaves 0 units, and an odd last byte is not read as half a unit.
  const size_t available = (record.size() - std::min(offset, record.size())) / sizeof(char16_t);
  std::u16string text;
  for (size_t index = 0; index < std::min(units, available); ++index) {
    const auto unit = static_cast<char16_t>(LittleEndian(record, offset + index * sizeof(char16_t), sizeof(char16_t)));
    if (unit == u'\0') {
      break;
    }
    text.push_back(unit);
  }
  return text;
}
