/*
 * Checks what is derived from the machine: whether animation is off, which Windows version runs
 * and how fast the processor is. The decision rules get their values as arguments, so their limits
 * can be tested directly. The functions that read the machine are tested against version facts and
 * registry values that the tests set themselves.
 */
#include "utilities/SystemFacts.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "machine/TemporaryPrefix.h"
#include "registry/Registry.h"
#include "win32/OsFacts.h"

namespace {

// The facts in the order AnimationDisabledFor takes them, followed by the expected answer.
struct AnimationCase {
  bool remote;
  htmlui::WindowsVersion version;
  int screenHeight;
  int cpuMhz;
  bool disabled;
};

class AnimationDisabledTest : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(AnimationDisabledTest, DecidesFromSessionScreenAndClock) {
  const AnimationCase& c = GetParam();
  EXPECT_EQ(htmlui::AnimationDisabledFor(c.remote, c.version, c.screenHeight, c.cpuMhz), c.disabled);
}

// The rows sit on both sides of each limit. A height of 700 disables animation and 701 does not; a
// clock of 1 to 600 MHz does and 601 does not, while 0 and -1, the readings without a usable
// clock, do not. A remote session disables it on 5.1 and 10.0 but not on 5.0.
INSTANTIATE_TEST_SUITE_P(
    Machines, AnimationDisabledTest,
    ::testing::Values(AnimationCase{false, {10, 0}, 768, 1600, false}, AnimationCase{false, {10, 0}, 700, 1600, true},
                      AnimationCase{false, {10, 0}, 701, 1600, false}, AnimationCase{true, {10, 0}, 1080, 3000, true},
                      AnimationCase{true, {5, 1}, 1080, 3000, true}, AnimationCase{true, {5, 0}, 1080, 3000, false},
                      AnimationCase{false, {10, 0}, 1080, 600, true}, AnimationCase{false, {10, 0}, 1080, 1, true},
                      AnimationCase{false, {10, 0}, 1080, 601, false}, AnimationCase{false, {10, 0}, 1080, 0, false},
                      AnimationCase{false, {10, 0}, 1080, -1, false}));

// The major number decides first: 10.0 passes although its minor number is below 1, and 5.2 fails
// although its minor number is above 1. The last check depends on the version the test machine
// reports by default.
TEST(WindowsVersionTest, SevenIsSixPointOne) {
  EXPECT_TRUE(htmlui::IsVersion7OrLater({6, 1}));
  EXPECT_TRUE(htmlui::IsVersion7OrLater({10, 0}));
  EXPECT_FALSE(htmlui::IsVersion7OrLater({6, 0}));
  EXPECT_FALSE(htmlui::IsVersion7OrLater({5, 2}));
  EXPECT_TRUE(IsWindows7OrLater());
}

TEST(WindowsVersionTest, IsTheVersionTheMachineReports) {
  machine::TemporaryPrefix prefix;
  win32::OsFacts vista;
  vista.majorVersion = 6;
  vista.minorVersion = 0;
  // A named object, so that the replaced facts are still in force when the calls below read them.
  win32::ScopedOsFacts facts(vista);
  EXPECT_EQ(htmlui::CurrentWindowsVersion().major, 6U);
  EXPECT_FALSE(IsWindows7OrLater());
}

TEST(CpuMhzTest, ReadsTheFirstProcessorsClockFromTheRegistry) {
  machine::TemporaryPrefix prefix;
  // Three states in turn: -1 while the registry key is absent, 0 once the key exists without its
  // "~MHz" value, then the stored number.
  EXPECT_EQ(GetCpuMhz(), -1);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(GetCpuMhz(), 0);
  const DWORD mhz = 1600;
  ASSERT_EQ(RegSetValueExW(key, u"~MHz", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mhz), sizeof mhz), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(GetCpuMhz(), 1600);
}

}  // namespace
