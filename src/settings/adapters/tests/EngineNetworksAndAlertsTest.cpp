// What the settings pages rely on of the engine's firewall networks and test alerts, here on the simulated
// engine: a fresh installation's networks, the active mode and the test alert's answers.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "app/object/tests/AppInterfaces.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "suite/settings/Settings.h"

namespace {

// Fits a positive int32_t, so the cast in the test that stores it keeps the value.
constexpr DWORD kAlertExplained = 0x7FFF4011;

// Both accessors dereference the application's interfaces directly, which relies on the base
// constructor having connected the engine.
class EngineNetworksAndAlertsTest : public adaptertest::AdapterTest {
 protected:
  IZemroFirewall& Firewall() const { return *apptest::Context(*app_).Firewall(); }
  IZemroCore& Core() const { return *apptest::Context(*app_).Core(); }
};

TEST_F(EngineNetworksAndAlertsTest, AFreshInstallationKnowsThreeNetworksAndSitsInTheFirst) {
  BYTE* records = nullptr;
  DWORD count = 0;
  int32_t current = -1;
  // The engine hands out this block of records, and it goes back through FreeProfiles at the end.
  // GetCurrentProfile instead fills a buffer of kProfileSize bytes that the caller owns.
  ASSERT_EQ(Firewall().GetProfiles(&records, &count, &current), 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(current, 0);
  std::vector<BYTE> first(zfw::kProfileSize);
  DWORD flag = 0;
  ASSERT_EQ(Firewall().GetCurrentProfile(&flag, first.data()), 0u);
  EXPECT_EQ(flag, 1u);
  // Network 0 is the current one and the records lie from the block's start, so the first
  // kProfileSize bytes must match.
  EXPECT_EQ(std::memcmp(first.data(), records, zfw::kProfileSize), 0);
  Firewall().FreeProfiles(records);
}

TEST_F(EngineNetworksAndAlertsTest, WithoutTheCurrentNetworkThereIsNoCurrentProfile) {
  // Storing no records removes the networks, the current one included.
  ASSERT_EQ(Firewall().SetProfiles(nullptr, 0), 0u);
  std::vector<BYTE> record(zfw::kProfileSize);
  DWORD flag = 0;
  EXPECT_EQ(Firewall().GetCurrentProfile(&flag, record.data()), ERROR_NOT_FOUND);
}

TEST_F(EngineNetworksAndAlertsTest, SetModeMakesTheModeTheActiveOne) {
  ASSERT_EQ(Firewall().SetMode(3), 0u);
  DWORD mode = 0;
  ASSERT_EQ(Firewall().GetMode(&mode), 0u);
  EXPECT_EQ(mode, 3u);
}

TEST_F(EngineNetworksAndAlertsTest, TheTestAlertsJournalLineHoldsNoServerSettings) {
  // The starting text shows that a successful call leaves the message buffer alone.
  char16_t message[260] = u"untouched";
  EXPECT_EQ(
      Core().SendTestAlert(u"SMTP", u"me@example.com\nsmtp.example.com\n25\n0\nfrom@x\nuser\nsecret\n", message, 260),
      0u);
  // The second argument holds the recipient and the server settings on separate lines; the journal
  // may show just the part before the first line break.
  EXPECT_NE(Journal().find("SendTestAlert(SMTP, me@example.com, 260) -> 0"), std::string::npos) << Journal();
  EXPECT_EQ(Journal().find("secret"), std::string::npos);
  EXPECT_EQ(std::u16string(message), u"untouched");
}

TEST_F(EngineNetworksAndAlertsTest, AnExplainedFailureFillsTheMessageCutToTheBuffer) {
  // The simulated engine takes its next answers from the store: first the code, then the text that
  // explains it.
  ASSERT_EQ(
      kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TestAlertResult", static_cast<int32_t>(kAlertExplained)),
      0u);
  ASSERT_EQ(
      kdw::settings::SetProperty(u"zemrocfg://enginesim/State/TestAlertMessage", u"The mail server refused the sender"),
      0u);
  char16_t message[260] = {};
  EXPECT_EQ(Core().SendTestAlert(u"MAPI", u"me@example.com", message, 260), kAlertExplained);
  EXPECT_EQ(std::u16string(message), u"The mail server refused the sender");
  // Eight units hold seven characters and the closing zero, so the text ends after "The mai".
  char16_t small[8] = {};
  EXPECT_EQ(Core().SendTestAlert(u"MAPI", u"me@example.com", small, 8), kAlertExplained);
  EXPECT_EQ(std::u16string(small), u"The mai");
}

}  // namespace
