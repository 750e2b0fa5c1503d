/*
 * Checks the functions that read text, numbers and raw bytes from the registry, both by their
 * result and by the last error they leave. Each test first writes values under one key through the
 * fixture's Set, inside a temporary prefix, and then reads them back. Failing reads start from a
 * preset out value, which must come through unchanged.
 */
#include "engine/RegistryReaders.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/Environment.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr const char16_t* kKey = u"Software\\ZEMRO Software\\Zemro";

// Registry text is stored as UTF-16 with the low byte first. No terminator is added, so a row that
// wants one must have it in its text.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

class RegistryReaders : public ::testing::Test {
 protected:
  // Creates the key if needed and replaces the value, which lets table rows reuse one name. The
  // data goes in exactly as given, even where it does not fit the type. A view of 0 leaves the
  // choice of registry view to the system's default for the process.
  void Set(const char16_t* name, DWORD type, const std::vector<BYTE>& data, REGSAM view = 0) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr),
              0);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), 0);
    RegCloseKey(key);
  }

  machine::TemporaryPrefix prefix_;
};

struct TextRow {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  bool succeeds;
  std::u16string expected;  // the preset stays when the read fails
};

// The explicit lengths keep the NULs in the texts: C:\Zemro has 8 units and is stored with 9. Text
// ends at its first NUL, empty data is empty text, and an odd number of bytes or a type that is
// not text is refused.
TEST_F(RegistryReaders, ReadsTextValues) {
  const TextRow rows[] = {
      {"terminated", REG_SZ, Utf16Bytes(std::u16string(u"C:\\Zemro\0", 9)), true, u"C:\\Zemro"},
      {"embedded NUL", REG_SZ, Utf16Bytes(std::u16string(u"ab\0cd\0", 6)), true, u"ab"},
      {"empty", REG_SZ, {}, true, u""},
      {"odd length", REG_SZ, {'a', 0, 'b'}, false, u"preset"},
      {"a number", REG_DWORD, {1, 0, 0, 0}, false, u"preset"},
      {"binary", REG_BINARY, Utf16Bytes(u"ab"), false, u"preset"},
  };
  for (const auto& row : rows) {
    Set(u"Value", row.type, row.data);
    std::u16string text = u"preset";
    // A stale error is planted so that a successful read has to set ERROR_SUCCESS itself to pass.
    SetLastError(12345);
    EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, kKey, u"Value", text, 0), row.succeeds) << row.name;
    EXPECT_EQ(GetLastError(), row.succeeds ? ERROR_SUCCESS : ERROR_INVALID_DATA) << row.name;
    EXPECT_EQ(text, row.expected) << row.name;
  }
}

// Only REG_EXPAND_SZ is expanded; the same text as REG_SZ comes back with its percent signs. The
// lower-case name shows that variables are found regardless of case. The folder's 300 units exceed
// MAX_PATH, so an expansion buffer of that size would not do. The stored 25 units are 18 for the
// variable, 2 for the rest of the path, a NUL and four that must not appear.
TEST_F(RegistryReaders, ExpandsEnvironmentVariablesOfExpandableText) {
  const std::u16string folder(300, u'f');
  ASSERT_TRUE(SetEnvironmentVariableW(u"ZM_READER_FOLDER", folder.c_str()));
  Set(u"Path", REG_EXPAND_SZ, Utf16Bytes(std::u16string(u"%zm_reader_folder%\\x\0junk", 25)));
  Set(u"Plain", REG_SZ, Utf16Bytes(std::u16string(u"%ZM_READER_FOLDER%", 18)));
  std::u16string text;
  ASSERT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kKey, u"Path", text, 0));
  EXPECT_EQ(text, folder + u"\\x");
  ASSERT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kKey, u"Plain", text, 0));
  EXPECT_EQ(text, u"%ZM_READER_FOLDER%");
  // The variable belongs to the process and not to the prefix, so it would otherwise stay set for
  // later tests.
  SetEnvironmentVariableW(u"ZM_READER_FOLDER", nullptr);
}

struct DwordRow {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  bool succeeds;
  DWORD expected;
};

// Both type and size must fit: four bytes stored as REG_BINARY are refused just as two bytes
// stored as REG_DWORD are, and the preset 77 stays. The accepted bytes 78 56 34 12 are read low
// byte first as 0x12345678.
TEST_F(RegistryReaders, ReadsNumbersOfExactlyFourBytes) {
  const DwordRow rows[] = {
      {"number", REG_DWORD, {0x78, 0x56, 0x34, 0x12}, true, 0x12345678},
      {"binary of four bytes", REG_BINARY, {1, 0, 0, 0}, false, 77},
      {"short number", REG_DWORD, {1, 0}, false, 77},
      {"text", REG_SZ, Utf16Bytes(std::u16string(u"1\0", 2)), false, 77},
  };
  for (const auto& row : rows) {
    Set(u"Number", row.type, row.data);
    DWORD value = 77;
    EXPECT_EQ(RegReadDwordHklm(kKey, u"Number", value, 0), row.succeeds) << row.name;
    EXPECT_EQ(GetLastError(), row.succeeds ? ERROR_SUCCESS : ERROR_INVALID_DATA) << row.name;
    EXPECT_EQ(value, row.expected) << row.name;
  }
}

// 70000 bytes are more than a 16-bit length can count, so a reader with such a limit would cut the
// data. The varying pattern makes lost or shifted bytes show in the comparison.
TEST_F(RegistryReaders, ReadsRawBytesOfAnySize) {
  std::vector<BYTE> big(70000);
  for (size_t i = 0; i < big.size(); ++i) {
    big[i] = static_cast<BYTE>(i * 7);
  }
  Set(u"Blob", REG_BINARY, big);
  std::vector<BYTE> data;
  DWORD type = REG_NONE;
  ASSERT_TRUE(RegReadValue(HKEY_LOCAL_MACHINE, kKey, u"Blob", data, type, 0));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(data, big);
}

// The same key and value name hold different texts in the 32-bit and 64-bit views, so a reader
// that ignored the view argument would fail one of the two reads.
TEST_F(RegistryReaders, ReadsFromTheChosenView) {
  Set(u"Where", REG_SZ, Utf16Bytes(std::u16string(u"32\0", 3)), KEY_WOW64_32KEY);
  Set(u"Where", REG_SZ, Utf16Bytes(std::u16string(u"64\0", 3)), KEY_WOW64_64KEY);
  std::u16string text;
  ASSERT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kKey, u"Where", text, KEY_WOW64_32KEY));
  EXPECT_EQ(text, u"32");
  ASSERT_TRUE(RegReadString(HKEY_LOCAL_MACHINE, kKey, u"Where", text, KEY_WOW64_64KEY));
  EXPECT_EQ(text, u"64");
}

struct FailureRow {
  const char* name;
  HKEY root;
  const char16_t* subKey;
  const char16_t* valueName;
  DWORD error;
};

TEST_F(RegistryReaders, ReportsWhyAReadFailedAndKeepsTheOutValue) {
  // Writing this value also creates the key, so the row for a missing value fails on the value
  // name alone, and the first three rows on their arguments.
  Set(u"Present", REG_SZ, Utf16Bytes(std::u16string(u"x\0", 2)));
  const FailureRow rows[] = {
      {"null root", nullptr, kKey, u"Present", ERROR_INVALID_PARAMETER},
      {"null subkey", HKEY_LOCAL_MACHINE, nullptr, u"Present", ERROR_INVALID_PARAMETER},
      {"empty subkey", HKEY_LOCAL_MACHINE, u"", u"Present", ERROR_INVALID_PARAMETER},
      {"missing key", HKEY_LOCAL_MACHINE, u"Software\\Nobody", u"Present", ERROR_FILE_NOT_FOUND},
      {"missing value", HKEY_LOCAL_MACHINE, kKey, u"Absent", ERROR_FILE_NOT_FOUND},
  };
  for (const auto& row : rows) {
    std::u16string text = u"preset";
    EXPECT_FALSE(RegReadString(row.root, row.subKey, row.valueName, text, 0)) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
    EXPECT_EQ(text, u"preset") << row.name;
  }
}

}  // namespace
