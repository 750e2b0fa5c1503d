// The names of a support package: the UTC minute and the number of the installation.

#include "tools/support/PackageNames.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Random.h"
#include "suite/common/Checksums.h"

namespace {

// Month, day, hour and minute are padded to two digits, so 3 November, 09:05 gives 1103_0905, and
// the 59 seconds leave no mark. The second number is the largest 32-bit one, which signed
// formatting would turn into -1.
TEST(PackageNamesTest, TheStemHoldsTheMinuteAndTheNumber) {
  SYSTEMTIME utc;
  utc.wYear = 2014;
  utc.wMonth = 11;
  utc.wDay = 3;
  utc.wHour = 9;
  utc.wMinute = 5;
  utc.wSecond = 59;
  EXPECT_EQ(support::PackageStem(utc, 1234567890u), u"\\20141103_0905_1234567890");
  EXPECT_EQ(support::PackageStem(utc, 4294967295u), u"\\20141103_0905_4294967295");
}

TEST(PackageNamesTest, TheNumberIsTheChecksumOfTheGuidClosedByABraceInAZeroFilledBuffer) {
  // Given without its closing brace, so the brace lands at index 37 and index 38 stays zero.
  const std::u16string guid = u"{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  std::array<char16_t, 39> buffer{};
  guid.copy(buffer.data(), guid.size());
  buffer[guid.size()] = u'}';
  EXPECT_EQ(support::PackageNumber(guid), crcGenerate32c(buffer.data(), sizeof buffer));
}

TEST(PackageNamesTest, OnlyTheFirst37CharactersOfTheGuidCount) {
  const std::u16string guid = u"{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  ASSERT_EQ(guid.size(), 37u);
  EXPECT_EQ(support::PackageNumber(guid + u"}trailing"), support::PackageNumber(guid));
  // With 36 characters the brace moves to index 36, which changes the sum.
  EXPECT_NE(support::PackageNumber(guid.substr(0, 36)), support::PackageNumber(guid));
}

TEST(PackageNamesTest, WithoutAnInstallationTheNumberComesFromTheSeededGenerator) {
  // Seeding twice with one value replays the generator, so both draws match.
  crt::SeedRandom(77);
  const uint32_t expected = crt::RandomBelow(std::numeric_limits<uint32_t>::max());
  crt::SeedRandom(77);
  EXPECT_EQ(support::PackageNumber(std::nullopt), expected);
}

}  // namespace
