/*
 * Checks the decoding of a registry value's type and bytes into text or a number, without touching
 * the registry. Each table row goes straight to a decoder, and an empty optional stands for data
 * that the decoder refuses.
 */
#include "engine/RegistryValue.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "registry/Registry.h"

namespace {

// Splits each unit low byte first, the order in which the registry stores text, and adds no
// terminator.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

struct TextRow {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  std::optional<std::u16string> expected;
};

// Missing terminators and empty data are accepted, but an odd byte count is not, nor is a
// multi-string. Expandable text is returned with %TEMP% unexpanded. The last row pairs bytes low
// first: E9 00 is U+00E9 and 2D 4E is U+4E2D.
TEST(RegistryValue, ReadsTextUpToItsFirstNul) {
  const TextRow rows[] = {
      {"terminated", REG_SZ, Utf16Bytes(std::u16string(u"C:\\Zemro\0", 9)), u"C:\\Zemro"},
      {"unterminated", REG_SZ, Utf16Bytes(u"abc"), u"abc"},
      {"extra after embedded NUL", REG_SZ, Utf16Bytes(std::u16string(u"ab\0cd\0", 6)), u"ab"},
      {"empty", REG_SZ, {}, u""},
      {"only a NUL", REG_SZ, {0, 0}, u""},
      {"expandable", REG_EXPAND_SZ, Utf16Bytes(u"%TEMP%\\x"), u"%TEMP%\\x"},
      {"odd length", REG_SZ, {'a', 0, 'b'}, std::nullopt},
      {"a number", REG_DWORD, {1, 0, 0, 0}, std::nullopt},
      {"binary", REG_BINARY, Utf16Bytes(u"ab"), std::nullopt},
      {"multi-string", REG_MULTI_SZ, Utf16Bytes(std::u16string(u"a\0\0", 3)), std::nullopt},
      {"beyond ASCII", REG_SZ, {0xE9, 0x00, 0x2D, 0x4E}, u"\u00e9\u4e2d"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(engine::DecodeRegistryText(row.type, row.data), row.expected) << row.name;
  }
}

struct DwordRow {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  std::optional<DWORD> expected;
};

// The text row is two units without a terminator, so exactly four bytes: it is refused for its
// type, not its size.
TEST(RegistryValue, ReadsNumbersOfExactlyFourBytes) {
  const DwordRow rows[] = {
      {"little-endian", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {"three bytes", REG_DWORD, {1, 0, 0}, std::nullopt},
      {"eight bytes", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
      {"binary of four bytes", REG_BINARY, {1, 0, 0, 0}, std::nullopt},
      {"text", REG_SZ, Utf16Bytes(u"12"), std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(engine::DecodeRegistryDword(row.type, row.data), row.expected) << row.name;
  }
}

}  // namespace
