/*
 * Checks the supported part of VirtualAlloc and VirtualFree: new read-write commits are served
 * zeroed, and other requests fail with an invalid-parameter error.
 */
#include "win32/VirtualMemory.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

TEST(VirtualMemoryTest, ACommittedRegionIsZeroedWritableAndReleasedOnce) {
  auto* bytes = static_cast<BYTE*>(VirtualAlloc(nullptr, 524, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(std::all_of(bytes, bytes + 524, [](BYTE byte) { return byte == 0; }));
  bytes[523] = 0xEC;
  // MEM_RELEASE needs the exact base address and a size of 0. An offset pointer and an explicit
  // size are both refused, and the region stays allocated for the proper release.
  EXPECT_FALSE(VirtualFree(bytes + 1, 0, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(VirtualFree(bytes, 524, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(bytes, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(bytes, 0, MEM_RELEASE));
}

struct RefusedCase {
  SIZE_T size;
  DWORD type;
  DWORD protect;
};

TEST(VirtualMemoryTest, OnlyNewReadWriteCommitsAreServed) {
  // Each row breaks one condition: the size, the allocation type or the protection.
  const RefusedCase cases[] = {
      {0, MEM_COMMIT, PAGE_READWRITE}, {64, MEM_RESERVE, PAGE_READWRITE}, {64, MEM_COMMIT, 0x40}};
  for (const RefusedCase& c : cases) {
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(nullptr, c.size, c.type, c.protect), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

}  // namespace
