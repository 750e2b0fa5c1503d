/*
 * Checks how a response page stamps the current time into the properties it names. The page lists
 * property addresses, separated by semicolons, in the update attribute of its response element;
 * showing it makes the behaviour write the seconds since 1970 to each accepted one. The tests set
 * the clock first where the time matters, show the page, and then read the properties and the
 * engine's journal of calls.
 */
#include "browser/behaviors/ZmBehav_RCResponse.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "RemoteContentTesting.h"
#include "crt/Utf.h"

namespace remotecontenttest {
namespace {

// File times count ticks of 100 nanoseconds from 1601; this is the start of 1970 on that scale.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
constexpr uint64_t kTicksPerSecond = 10000000ULL;

class ZmBehav_RCResponseTest : public RemoteContentTest {
 protected:
  void ShowResponse(const std::string& update) {
    ShowPage("<div style='behavior: ZmBehav_RCResponse'><p>offer</p><p id=response update='" + update + "'></p></div>");
  }
  std::u16string Property(const char16_t* url) const {
    // Takes up to 64 characters including the terminator; a failed read gives a text that no stamp
    // can equal.
    std::array<char16_t, 64> value{};
    if (engine_.Core().GetPropertyString(url, value.data(), static_cast<DWORD>(value.size())) != 0) {
      return u"<unset>";
    }
    return value.data();
  }
  void SetNow(uint64_t secondsSince1970) {
    // For 1735689600 seconds this gives 133801632000000000 ticks.
    clock_.SetSystemFileTime(kFileTimeOf1970 + secondsSince1970 * kTicksPerSecond);
  }
};

struct StampCase {
  const char* name;
  uint64_t now;
  const char16_t* text;
};

class StampTimeTest : public ZmBehav_RCResponseTest, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampTimeTest, BothPropertiesGetTheLow32BitsOfNow) {
  SetNow(GetParam().now);
  // Clearing the journal here leaves only the calls made by showing the page to be counted.
  engine_.ClearJournal();
  ShowResponse("zemrocfg://zemro5/A/b;;x;zemrocfg://zemro5/C/d");
  EXPECT_EQ(Property(u"zemrocfg://zemro5/A/b"), GetParam().text);
  EXPECT_EQ(Property(u"zemrocfg://zemro5/C/d"), GetParam().text);
  EXPECT_EQ(CallCount("SetPropertyString"), 2u) << "the empty item and \"x\" are ignored";
}

// The stamp is the low 32 bits read as a signed number: 2147483653 - 4294967296 = -2147483643, and
// 4294967303 wraps to 7.
INSTANTIATE_TEST_SUITE_P(Times, StampTimeTest,
                         ::testing::Values(StampCase{"Today", 1735689600, u"1735689600"},
                                           StampCase{"Past2038", 2147483648ULL + 5, u"-2147483643"},
                                           StampCase{"Past2106", 4294967296ULL + 7, u"7"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmBehav_RCResponseTest, OnlyPlainNamesOfTheProductsStoreAreStamped) {
  // Refused are another store, a path with one more level, a blank in a name, an empty key, an
  // empty section, a missing key and a line break.
  const char16_t* refused[] = {u"zemrocfg://enginesim/State/Edition",
                               u"zemrocfg://zemro5/Tasks/Scan/Key",
                               u"zemrocfg://zemro5/A b/c",
                               u"zemrocfg://zemro5/A/",
                               u"zemrocfg://zemro5//b",
                               u"zemrocfg://zemro5/A",
                               u"zemrocfg://zemro5/A/b\r\nc"};
  for (const char16_t* url : refused) {
    EXPECT_FALSE(ZmBehav_RCResponse::IsStampableProperty(url)) << crt::Utf16ToUtf8(url);
  }
  EXPECT_TRUE(ZmBehav_RCResponse::IsStampableProperty(u"zemrocfg://zemro5/Common_1/Last.Shown-At"));
  engine_.ClearJournal();
  // One accepted address among refused ones is still stamped. The expected time is the one the
  // fixture's clock starts at, as this test sets none.
  ShowResponse("zemrocfg://enginesim/State/Edition;zemrocfg://zemro5/Tasks/Scan/Key;zemrocfg://zemro5/Ok/Key");
  EXPECT_EQ(CallCount("SetPropertyString"), 1u);
  EXPECT_EQ(Property(u"zemrocfg://zemro5/Ok/Key"), u"1735689600");
}

TEST_F(ZmBehav_RCResponseTest, WithoutAResponseElementNothingIsStamped) {
  engine_.ClearJournal();
  // The address itself is acceptable; only the id differs from "response", so the lack of a write
  // comes from the id.
  ShowPage("<div style='behavior: ZmBehav_RCResponse'><p id=other update='zemrocfg://zemro5/A/b'></p></div>");
  EXPECT_EQ(CallCount("SetPropertyString"), 0u);
}

}  // namespace
}  // namespace remotecontenttest
