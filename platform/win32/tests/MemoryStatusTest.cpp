/*
 * Checks that GlobalMemoryStatusEx gives plausible figures to a record that states its full
 * length, and refuses a shorter or a null one.
 */
#include "win32/MemoryStatus.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

TEST(MemoryStatusTest, TheMachinesMemoryIsToldOnlyToARecordOfTheRightLength) {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  // 64 << 20 is 67,108,864 bytes, or 64 MiB, a lower bound rather than an exact figure.
  EXPECT_GT(status.ullTotalPhys, uint64_t{64} << 20);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  MEMORYSTATUSEX shorter;
  shorter.dwLength = sizeof shorter - 8;
  EXPECT_FALSE(GlobalMemoryStatusEx(&shorter));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GlobalMemoryStatusEx(nullptr));
}

}  // namespace
