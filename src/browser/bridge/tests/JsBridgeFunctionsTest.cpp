// The table of the bridge's functions and how a web-content window lists and runs them.

#include "browser/bridge/JsBridgeFunctions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

using JsBridgeFunctionsTest = BridgeTest;

// Checks how a web-content window lists the names in the JsBridgeFunctions table and how a call by
// name finds its function. Call hands back the function's result list, while Send is the one-way
// form with no reply to look at. What the functions ask of the application is recorded in host_,
// and what reaches the engine is recorded in the journal, so a test can also show that nothing
// happened.
TEST_F(JsBridgeFunctionsTest, TheWindowListsTheTablesNamesInAscendingOrder) {
  std::vector<std::u16string> names;
  OpenWindow().GetFunctionNames(names);
  // The order is by character code, not alphabetical: capitals come before small letters, so
  // getDPIScalingFactor follows ZmMessageBox, and GetPUPState precedes GetProduct because U sorts
  // before r.
  const std::vector<std::u16string> expected = {u"CanInstallMobileApp",
                                                u"DoesComponentExist",
                                                u"GetHNSResults",
                                                u"GetPUPState",
                                                u"GetProduct",
                                                u"GetProgramGlobalState",
                                                u"GetProgramMainStatus",
                                                u"GetProperty",
                                                u"GetSecureDNSState",
                                                u"GetSimpleCounter",
                                                u"GetSkipfastResults",
                                                u"InitWindow",
                                                u"ReloadIPM",
                                                u"SetPUPState",
                                                u"SetProperty",
                                                u"ShouldDisplayOfferForProduct",
                                                u"TrackEvent",
                                                u"ZmCommand",
                                                u"ZmMessageBox",
                                                u"getDPIScalingFactor",
                                                u"visitDOM",
                                                u"zmCommand"};
  EXPECT_EQ(names, expected);
}

TEST_F(JsBridgeFunctionsTest, BothSpellingsOfTheCommandRunOneFunctionAndNoOtherCapitalisationIsFound) {
  // The table holds two keys with one and the same function, which is why both spellings also
  // appear in the list of names.
  EXPECT_EQ(JsBridgeFunctions.at(u"ZmCommand"), JsBridgeFunctions.at(u"zmCommand"));
  ZmChromiumWnd& window = OpenWindow();
  const CefRefPtr<CefListValue> results = CefListValue::Create();
  // An unknown name makes ExecuteFunction return false and leaves the result list untouched. The
  // argument is a command that would be queued, so the empty tray queue shows that no function
  // ran.
  for (const char16_t* other : {u"zmcommand", u"ZMCOMMAND", u"Zmcommand", u"getProduct"}) {
    EXPECT_FALSE(window.ExecuteFunction(other, Texts({u"app:statistics"}), results)) << std::u16string(other).size();
  }
  EXPECT_TRUE(host_.trayCommands.empty());
  EXPECT_EQ(results->GetSize(), 0u);
  // The null result list makes this a one-way call. Both spellings must queue their command,
  // giving two entries.
  window.ExecuteFunction(u"zmCommand", Texts({u"app:statistics"}), nullptr);
  window.ExecuteFunction(u"ZmCommand", Texts({u"app:statistics"}), nullptr);
  EXPECT_EQ(host_.trayCommands.size(), 2u);
}

TEST_F(JsBridgeFunctionsTest, AOneWayGetProductWritesNothingAndAMissingArgumentArrayReadsAsEmpty) {
  // Cleared so that the search below sees only what these calls cause.
  engine_.ClearJournal();
  Send(u"GetProduct", Texts({}));
  EXPECT_EQ(Call(u"GetProperty", nullptr)->GetSize(), 0u) << "nothing read, an empty reply";
  EXPECT_EQ(Journal().find("GetPropertyString"), std::string::npos);
  // GetProduct still gives its one result here, whereas GetProperty with the same null arguments
  // gives none because it needs a URL.
  EXPECT_EQ(Call(u"GetProduct", nullptr)->GetSize(), 1u) << "a function without arguments needs none";
}

TEST_F(JsBridgeFunctionsTest, WithoutTheApplicationsHostNoFunctionReachesTheApplication) {
  OpenWindow();
  // The host is taken away after the window has opened, so the calls run in an existing window
  // that has no application to turn to.
  SetJsBridgeHost(nullptr);
  Send(u"ZmCommand", Texts({u"app:statistics"}));
  EXPECT_EQ(Call(u"GetProperty", {u"zemrocfg://zemro5/Common/IpmDomain"})->GetSize(), 0u);
  EXPECT_EQ(Call(u"CanInstallMobileApp", {u"a", u"b"})->GetInt(0), 0);
  EXPECT_TRUE(host_.trayCommands.empty());
}

}  // namespace
}  // namespace bridgetest
