/*
 * Puts files and registry values where the tests need them. Paths in Windows form are mapped to
 * the host's file system, and registry access goes through CreateKey into the view the caller
 * names. A failed mapping, key creation or value write is reported as a test expectation, not as a
 * return value.
 */
#include "OfferingTestSupport.h"

#include <fstream>

#include <gtest/gtest.h>

#include "machine/WindowsPath.h"

namespace offeringtest {
namespace {

// RegCreateKeyExW opens a key that exists and creates one that does not, so callers need no setup.
// The caller closes the handle.
HKEY CreateKey(HKEY root, REGSAM view, const std::u16string& key) {
  HKEY created = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &created, nullptr), 0);
  return created;
}

}  // namespace

std::filesystem::path Host(const std::u16string& windowsPath) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
  return host;
}

void WriteFile(const std::u16string& windowsPath, const std::string& content) {
  const std::filesystem::path host = Host(windowsPath);
  std::filesystem::create_directories(host.parent_path());
  // Binary mode keeps the line ends of the content exactly as given.
  std::ofstream(host, std::ios::binary) << content;
}

void SetString(HKEY root, REGSAM view, const std::u16string& key, const char16_t* name, const std::u16string& value) {
  HKEY opened = CreateKey(root, view, key);
  // The size is in bytes and includes the terminating null: "ZMDA" takes (4 + 1) * 2 = 10.
  EXPECT_EQ(RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
            0);
  RegCloseKey(opened);
}

void DeleteValue(HKEY root, REGSAM view, const std::u16string& key, const char16_t* name) {
  HKEY opened = CreateKey(root, view, key);
  // The value may be absent already, so the result is not checked.
  RegDeleteValueW(opened, name);
  RegCloseKey(opened);
}

void SetDword(REGSAM view, const std::u16string& key, const char16_t* name, DWORD value) {
  HKEY opened = CreateKey(HKEY_LOCAL_MACHINE, view, key);
  EXPECT_EQ(RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), 0);
  RegCloseKey(opened);
}

}  // namespace offeringtest
