/*
 * Checks that GetHardwareId derives a stable id from the MachineGuid registry value. The tests'
 * registry lives in a temporary prefix, so the value is absent until SetMachineGuid writes it, and
 * the order of calls in the test matters.
 */
#include "suite/common/HardwareId.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"

namespace {

class HardwareIdTest : public ::testing::Test {
 protected:
  static void SetMachineGuid(const std::u16string& guid) {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY writes to the 64-bit view of the key, whatever view the caller would get by
    // default.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Cryptography", 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The byte count includes the terminator: 36 characters give 37 * 2 = 74 bytes.
    ASSERT_EQ(RegSetValueExW(key, u"MachineGuid", 0, REG_SZ, reinterpret_cast<const BYTE*>(guid.c_str()),
                             static_cast<DWORD>((guid.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(HardwareIdTest, TheMachinesIdentityGivesOneIdAndAnotherIdentityAnother) {
  std::array<BYTE, kHardwareIdSize> first{};
  // Has to come before the first SetMachineGuid, as it checks the answer for a machine without an
  // identity.
  EXPECT_EQ(GetHardwareId(0, first.data(), kHardwareIdSize), ERROR_FILE_NOT_FOUND);
  SetMachineGuid(u"6f1c2a5e-0b7d-4c1e-9a2f-3d4e5f607182");
  ASSERT_EQ(GetHardwareId(0, first.data(), kHardwareIdSize), ERROR_SUCCESS);
  std::array<BYTE, kHardwareIdSize> again{};
  ASSERT_EQ(GetHardwareId(0, again.data(), kHardwareIdSize), ERROR_SUCCESS);
  EXPECT_EQ(first, again);
  SetMachineGuid(u"00000000-0000-0000-0000-000000000001");
  ASSERT_EQ(GetHardwareId(0, again.data(), kHardwareIdSize), ERROR_SUCCESS);
  EXPECT_NE(first, again);
  EXPECT_EQ(GetHardwareId(0, again.data(), kHardwareIdSize - 1), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
