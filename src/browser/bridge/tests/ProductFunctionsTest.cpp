// The page's questions about the product: edition, components, offers, unwanted-program detection, secure DNS.

#include "browser/bridge/ProductFunctions.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

// Checks the functions that tell a page about the installed product. Most tests prepare the
// answers in host_ or in the test engine, call the function by name and look at the type and
// number of results. A call with the wrong number of arguments gives an empty list or writes
// nothing, which is not the same as the answer false. The rule for secure DNS is tested twice: as
// a plain function over its three inputs, and through the page's call with the inputs taken from
// host and engine.
constexpr char16_t kSecureDns[] = u"zis_cmp_secdns";
constexpr char16_t kSecureDnsProvider[] = u"zemrocfg://enginesim/Providers/ZuzuvuRudOzavuv";
constexpr int32_t kSecureDnsCannotRun = 0x800;

struct EditionCase {
  int32_t type;
  const char16_t* word;
};

class EditionWordTest : public BridgeTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(EditionWordTest, TheInstalledEditionGivesItsWord) {
  // The edition must be set before the call, as GetProduct takes it from the engine's state.
  SetEngineState("Edition", GetParam().type);
  const CefRefPtr<CefListValue> results = Call(u"GetProduct", nullptr);
  ASSERT_EQ(results->GetSize(), 1u);
  EXPECT_EQ(results->GetString(0).ToString16(), GetParam().word);
}

// Types 0 and 1 give the same word, so starter is also the answer for a type without a word of its
// own.
INSTANTIATE_TEST_SUITE_P(Cases, EditionWordTest,
                         ::testing::Values(EditionCase{2, u"advanced"}, EditionCase{3, u"suite"},
                                           EditionCase{12, u"summit"}, EditionCase{14, u"business"},
                                           EditionCase{1, u"starter"}, EditionCase{0, u"starter"}));

using ProductFunctionsTest = BridgeTest;

TEST_F(ProductFunctionsTest, WithoutTheEngineTheEditionIsStarter) {
  host_.core = nullptr;
  EXPECT_EQ(Call(u"GetProduct", {})->GetString(0).ToString16(), u"starter");
}

TEST_F(ProductFunctionsTest, AnOfferIsAskedForExactlyOneNameAndAnsweredWithItsReason) {
  EXPECT_EQ(Call(u"ShouldDisplayOfferForProduct", {})->GetSize(), 0u);
  EXPECT_EQ(Call(u"ShouldDisplayOfferForProduct", {u"chrome", u"dropbox"})->GetSize(), 0u);
  // Neither no name nor two names may reach the application; the question recorded below is the
  // only one.
  EXPECT_TRUE(host_.offerQuestions.empty());
  const CefRefPtr<CefListValue> answer = Call(u"ShouldDisplayOfferForProduct", {u"chrome-reactivate"});
  EXPECT_EQ(host_.offerQuestions, std::vector<std::u16string>{u"chrome-reactivate"});
  ASSERT_EQ(answer->GetSize(), 2u);
  EXPECT_TRUE(answer->GetBool(0));
  EXPECT_EQ(answer->GetInt(1), 7);
}

TEST_F(ProductFunctionsTest, DetectionOfUnwantedProgramsIsReadAndSwitchedWithExactlyOneArgument) {
  host_.pupDetection = false;
  const CefRefPtr<CefListValue> state = Call(u"GetPUPState", {});
  ASSERT_EQ(state->GetType(0), VTYPE_BOOL);
  EXPECT_FALSE(state->GetBool(0));
  CefRefPtr<CefListValue> off = CefListValue::Create();
  off->SetBool(0, false);
  Send(u"SetPUPState", off);
  // The same list now holds two arguments, false and true. Neither this call nor the one without a
  // list may write, so the single false recorded comes from the first call.
  off->SetBool(1, true);
  Send(u"SetPUPState", off);
  Send(u"SetPUPState", nullptr);
  EXPECT_EQ(host_.pupDetectionWrites, std::vector<bool>{false});
}

TEST_F(ProductFunctionsTest, AComponentExistsWhenTheProductSaysItIsInstalled) {
  host_.installedComponents = {kSecureDns};
  EXPECT_TRUE(Call(u"DoesComponentExist", {kSecureDns})->GetBool(0));
  EXPECT_FALSE(Call(u"DoesComponentExist", {u"zis_cmp_other"})->GetBool(0));
  // Two names give no result at all, even though both are installed.
  EXPECT_EQ(Call(u"DoesComponentExist", {kSecureDns, kSecureDns})->GetSize(), 0u);
}

// The inputs of SecureDnsState and its expected answer. A providerState without a value means that
// the query failed or there was nothing to ask, which differs from the state 0.
struct SecureDnsCase {
  const char* name;
  bool installed;
  std::optional<DWORD> providerState;
  uint32_t urgent;
  int state;
};

class SecureDnsStateTest : public ::testing::TestWithParam<SecureDnsCase> {};

TEST_P(SecureDnsStateTest, TheStateFollowsComponentProviderAndUrgentBit) {
  EXPECT_EQ(SecureDnsState(GetParam().installed, GetParam().providerState, GetParam().urgent), GetParam().state);
}

// The urgent bit 0x800 is looked at first: 0x801 contains it and gives 3 even without the
// component, while 0x400 does not and leaves the running provider at 1. Then a missing component
// gives 0. With the component, provider states 1 and 3 give 1, and states 0 and 2 or a failed
// query give 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecureDnsStateTest,
    ::testing::Values(SecureDnsCase{"Absent", false, std::nullopt, 0, 0}, SecureDnsCase{"Starting", true, 1, 0, 1},
                      SecureDnsCase{"Running", true, 3, 0, 1}, SecureDnsCase{"Stopped", true, 0, 0, 2},
                      SecureDnsCase{"Stopping", true, 2, 0, 2}, SecureDnsCase{"FailedQuery", true, std::nullopt, 0, 2},
                      SecureDnsCase{"UrgentWhileRunning", true, 3, 0x800, 3},
                      SecureDnsCase{"UrgentWhileAbsent", false, std::nullopt, 0x801, 3},
                      SecureDnsCase{"OtherUrgentBits", true, 3, 0x400, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProductFunctionsTest, TheSecureDnsStateAsksTheProviderAndTheEnginesStatus) {
  // Asks afresh each time, so the steps below can change one input after another and see its
  // effect alone.
  const auto State = [this] { return Call(u"GetSecureDNSState", nullptr)->GetInt(0); };
  EXPECT_EQ(State(), 0) << "without the component";
  host_.installedComponents = {kSecureDns};
  EXPECT_EQ(State(), 2) << "without the provider";
  ASSERT_EQ(engine_.Core().SetPropertyInt(kSecureDnsProvider, 3), 0u);
  // Setting the provider's state may leave entries too; after clearing, the GetState entry must
  // come from the page's call.
  engine_.ClearJournal();
  EXPECT_EQ(State(), 1);
  EXPECT_NE(Journal().find("Provider(ZuzuvuRudOzavuv)::GetState"), std::string::npos);
  // The provider still holds state 3, so the change from 1 to 2 comes from the failed query alone.
  engine_.InjectFailure("Provider(ZuzuvuRudOzavuv)::GetState", 5);
  EXPECT_EQ(State(), 2) << "a failed query";
  SetEngineState("StatusFlags", kSecureDnsCannotRun);
  EXPECT_EQ(State(), 3);
  host_.installedComponents.clear();
  EXPECT_EQ(State(), 3) << "also without the component";
}

}  // namespace
}  // namespace bridgetest
