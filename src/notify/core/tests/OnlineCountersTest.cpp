/*
 * Checks the named counters kept in the engine's settings under zemro5/Onlines. Tests count and
 * compare through the functions under test but read the stored number straight from the engine, so
 * a wrong value cannot hide behind the code that wrote it. Names are checked as well, because a
 * name becomes part of a settings address.
 */
#include "notify/core/OnlineCounters.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"

namespace {

class OnlineCountersTest : public ::testing::Test {
 protected:
  std::filesystem::path ProgramFolder() const {
    return prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  int32_t Counter(const char16_t* name) const {
    // Counting up from zero cannot give -1, so a read that leaves the value alone stands out from
    // a real count.
    int32_t value = -1;
    engine_.Core().GetPropertyInt((std::u16string(u"zemrocfg://zemro5/Onlines/") + name).c_str(), &value);
    return value;
  }

  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
};

TEST_F(OnlineCountersTest, AnUnreadCounterIsBelowAnyLimitAndCountsFromZero) {
  IZemroCore* core = &engine_.Core();
  // Nothing is stored yet, so even a limit of 0 lets the counter through. Once it has reached 2,
  // the same call answers false.
  EXPECT_TRUE(IsOnlineCounterBelow(core, u"offer1", 0));
  IncrementOnlineCounter(core, u"offer1");
  EXPECT_EQ(Counter(u"offer1"), 1);
  IncrementOnlineCounter(core, u"offer1");
  EXPECT_EQ(Counter(u"offer1"), 2);
  EXPECT_TRUE(IsOnlineCounterBelow(core, u"offer1", 3));
  EXPECT_FALSE(IsOnlineCounterBelow(core, u"offer1", 2)) << "a counter at its limit";
  EXPECT_FALSE(IsOnlineCounterBelow(core, u"offer1", 0)) << "a limit of 0 closes as soon as the counter is read";
}

TEST_F(OnlineCountersTest, WithoutAnEngineNothingIsCountedOrLimited) {
  EXPECT_TRUE(IsOnlineCounterBelow(nullptr, u"offer1", 0));
  IncrementOnlineCounter(nullptr, u"offer1");
}

TEST_F(OnlineCountersTest, ANameThatCouldAddressAnotherSettingNamesNoCounter) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  // Each character would be valid by itself, so the length of 65 is what gets this name refused.
  const std::u16string tooLong(65, u'a');
  // Letters, digits, underscore, hyphen and a single dot pass. Two dots in a row are refused even
  // without a slash, and so is %2F, which is a slash in encoded form.
  const Case cases[] = {{u"offer_2024-a.b", true}, {u"", false},      {u"../Common/DebugLogging", false},
                        {u"a/b", false},           {u"a b", false},   {u"a..b", false},
                        {u"a\\b", false},          {u"x%2Fy", false}, {tooLong.c_str(), false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsOnlineCounterName(c.name), c.valid) << crt::Utf16ToUtf8(c.name);
  }
  IZemroCore* core = &engine_.Core();
  // From the Onlines folder, ../Common/Probe would lead to this setting. If the name were
  // followed, the 5 would become 6.
  ASSERT_EQ(core->SetPropertyInt(u"zemrocfg://zemro5/Common/Probe", 5), 0u);
  IncrementOnlineCounter(core, u"../Common/Probe");
  int32_t probe = 0;
  ASSERT_EQ(core->GetPropertyInt(u"zemrocfg://zemro5/Common/Probe", &probe), 0u);
  EXPECT_EQ(probe, 5) << "the content cannot count up another setting";
}

}  // namespace
