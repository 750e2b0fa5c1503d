// The kernel-handle owner closes what it owns exactly once, hands it over on a move and owns nothing for the
// values the creating calls answer on failure.

#include "win32/UniqueHandle.h"

#include <utility>

#include <gtest/gtest.h>

#include "crt/LastError.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace {

bool IsOpen(HANDLE handle) { return win32::FindHandle(handle) != nullptr; }

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandleTest, ClosesWhatItOwnsWhenReplacedResetOrDestroyed) {
  const HANDLE first = NewEvent();
  const HANDLE second = NewEvent();
  const HANDLE third = NewEvent();
  {
    win32::UniqueHandle owner(first);
    owner.reset(second);
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    owner.reset();
    EXPECT_FALSE(IsOpen(second));
    EXPECT_FALSE(owner);
    owner.reset(third);
    EXPECT_TRUE(owner);
  }
  EXPECT_FALSE(IsOpen(third));
}

TEST(UniqueHandleTest, AMoveHandsTheHandleOverAndReleaseGivesItAway) {
  const HANDLE event = NewEvent();
  win32::UniqueHandle source(event);
  win32::UniqueHandle target;
  target = std::move(source);
  EXPECT_EQ(source.get(), nullptr);
  EXPECT_EQ(target.get(), event);
  const HANDLE released = target.release();
  EXPECT_FALSE(target);
  EXPECT_TRUE(IsOpen(released));
  EXPECT_TRUE(CloseHandle(released));
}

TEST(UniqueHandleTest, NullAndTheInvalidValueOwnNothingAndAreNeverClosed) {
  for (const HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    SetLastError(0);
    {
      win32::UniqueHandle owner(none);
      EXPECT_FALSE(owner);
      EXPECT_EQ(owner.get(), none);
    }
    // A close of either would have set ERROR_INVALID_HANDLE.
    EXPECT_EQ(GetLastError(), 0U);
  }
}

}  // namespace
