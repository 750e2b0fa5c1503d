/*
 * Checks reading and setting the screen's gamma ramp through a device context, against the stored
 * ramp and the list of ramps set. That state is shared by the whole process, so the fixture puts
 * the identity ramp back before and after each test.
 */
#include "gdi/GammaRamp.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "gdi/Gdi.h"
#include "win32/Window.h"

namespace {

class GammaRampTest : public ::testing::Test {
 protected:
  GammaRampTest() { gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp()); }
  ~GammaRampTest() override {
    ReleaseDC(GetDesktopWindow(), screen_);
    gdi::ResetScreenGammaRamp(gdi::IdentityGammaRamp());
  }

  HDC screen_ = GetDC(GetDesktopWindow());
};

TEST_F(GammaRampTest, TheScreenContextReadsAndSetsTheStoredRamp) {
  ASSERT_NE(screen_, nullptr);
  gdi::GammaRamp ramp{};
  ASSERT_TRUE(GetDeviceGammaRamp(screen_, ramp.data()));
  EXPECT_EQ(ramp[255], 0xFFFF);
  // Each channel has 256 entries, one channel after another, so this is entry 1 of the second.
  // Entry i of the identity ramp is i * 257, which makes entry 255 exactly 0xFFFF.
  EXPECT_EQ(ramp[256 + 1], 257);
  ramp[181] = 0x1234;
  ASSERT_TRUE(SetDeviceGammaRamp(screen_, ramp.data()));
  EXPECT_EQ(gdi::ScreenGammaRamp()[181], 0x1234);
  ASSERT_EQ(gdi::GammaRampsSet().size(), 1U);
  EXPECT_EQ(gdi::GammaRampsSet()[0], ramp);
}

TEST_F(GammaRampTest, EitherCallCanBeMadeToFailAndOtherContextsAreRefused) {
  gdi::GammaRamp ramp = gdi::IdentityGammaRamp();
  gdi::FailGammaRampCalls(true, false);
  EXPECT_FALSE(GetDeviceGammaRamp(screen_, ramp.data()));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  EXPECT_TRUE(SetDeviceGammaRamp(screen_, ramp.data()));
  gdi::FailGammaRampCalls(false, true);
  EXPECT_TRUE(GetDeviceGammaRamp(screen_, ramp.data()));
  EXPECT_FALSE(SetDeviceGammaRamp(screen_, ramp.data()));
  const HDC memory = CreateCompatibleDC(nullptr);
  // Failures are switched off again, so the refusals below come from the arguments themselves.
  gdi::FailGammaRampCalls(false, false);
  EXPECT_FALSE(GetDeviceGammaRamp(memory, ramp.data()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetDeviceGammaRamp(screen_, nullptr));
  DeleteDC(memory);
  // Only the one successful set is listed; the failed call and the null ramp left no entry.
  EXPECT_EQ(gdi::GammaRampsSet().size(), 1U);
}

}  // namespace
