/*
 * Checks the argument list Chromium is started with, as exact sequences, so a switch that is
 * missing, extra or out of place fails. A ChromiumLaunch goes through ChromiumArguments, which
 * puts the executable and fixed switches first, the application's switches after them and the test
 * switches at the end. Two helpers that supply such lists are checked as well: TestSwitches, fed
 * from environment variables, and SwitchesOf, fed from a command line.
 */
#include "chromium/ChromiumArguments.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ScopedVariables.h"

namespace webview::chromium {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The switches the application gives every child process.
const std::vector<std::string> kChildSwitches = {"--proxy-auto-detect", "--disable-gpu",
                                                 "--disable-software-rasterizer", "--no-sandbox"};

TEST(ChromiumArgumentsTest, TheSandboxIsLeftOnUnlessTheProgramRunsAsRoot) {
  struct Case {
    const char* name;
    bool root;
    std::string userAgent;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> common = {"/usr/bin/chromium", "--headless", "--remote-debugging-pipe",
                                           "--user-data-dir=/home/u/Cache/Chromium"};
  // Four fixed switches, then kChildSwitches without its "--no-sandbox": that one is expected only
  // in the tail of a root launch.
  const std::vector<std::string> quiet = {"--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--proxy-auto-detect",
                                          "--disable-gpu",
                                          "--disable-software-rasterizer"};
  // Builds common, middle, quiet, tail in that order; the user agent is the only middle part, so
  // an empty one must leave no bare "--user-agent=" behind.
  auto joined = [&](std::vector<std::string> middle, std::vector<std::string> tail) {
    std::vector<std::string> all = common;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), quiet.begin(), quiet.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // Every case passes the same kChildSwitches, "--no-sandbox" included. For "user" it has to be
  // dropped, and for "root" it has to appear once, after the other switches.
  const std::vector<Case> cases = {
      {"user", false, "Dizezezi Chrome/3.1650.1562(Win) (9.0.1)",
       joined({"--user-agent=Dizezezi Chrome/3.1650.1562(Win) (9.0.1)"}, {})},
      {"root", true, "Agent", joined({"--user-agent=Agent"}, {"--no-sandbox"})},
      {"no user agent", false, "", joined({}, {})},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const ChromiumLaunch launch{
        "/usr/bin/chromium", "/home/u/Cache/Chromium", each.userAgent, kChildSwitches, each.root, {}};
    EXPECT_THAT(ChromiumArguments(launch), ElementsAreArray(each.expected));
  }
}

TEST(ChromiumArgumentsTest, RootGetsNoSandboxEvenWhenTheApplicationGaveNone) {
  const ChromiumLaunch launch{"chromium", "/tmp/p", "", {"--disable-gpu"}, true, {}};
  EXPECT_THAT(ChromiumArguments(launch),
              ElementsAre("chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=/tmp/p",
                          "--no-first-run", "--disable-background-networking", "--disable-component-update",
                          "--disable-sync", "--disable-gpu", "--no-sandbox"));
}

TEST(ChromiumArgumentsTest, TheEndToEndTestsVariablesGiveItsCertificateKeyAndHostRulesLast) {
  struct Case {
    const char* name;
    std::optional<std::string> spki;
    std::optional<std::string> rules;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"both",
       "abc+/=",
       "MAP test.zemro.com 127.0.0.1:4443",
       {"--ignore-certificate-errors-spki-list=abc+/=", "--host-resolver-rules=MAP test.zemro.com 127.0.0.1:4443"}},
      {"rules only", std::nullopt, "MAP a 127.0.0.1:1", {"--host-resolver-rules=MAP a 127.0.0.1:1"}},
      {"empty values", "", "", {}},
      {"none", std::nullopt, std::nullopt, {}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Both variables are set for one case only. An empty value has to act like an unset one and
    // give no switch.
    const testing_support::ScopedVariables variables(
        {{"ZM_CHROMIUM_TEST_SPKI", each.spki}, {"ZM_CHROMIUM_TEST_HOST_RULES", each.rules}});
    EXPECT_THAT(TestSwitches(), ElementsAreArray(each.expected));
    // A root launch adds "--no-sandbox" too, so this shows that the test switches come even after
    // that one.
    const ChromiumLaunch launch{"chromium", "/tmp/p", "", {}, true, TestSwitches()};
    const std::vector<std::string> arguments = ChromiumArguments(launch);
    // Without this bound, the iterator subtraction below could reach before the start of a shorter
    // list.
    ASSERT_GE(arguments.size(), each.expected.size());
    // Compares only the last expected.size() arguments: two for "both", one for "rules only". With
    // nothing expected, two empty lists are compared.
    EXPECT_EQ(
        std::vector<std::string>(arguments.end() - static_cast<std::ptrdiff_t>(each.expected.size()), arguments.end()),
        each.expected);
  }
}

TEST(ChromiumArgumentsTest, TheSwitchesOfACommandLineComeInTheOrderTheyWereAdded) {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::CreateCommandLine();
  commandLine->AppendSwitch(CefString("proxy-auto-detect"));
  commandLine->AppendSwitchWithValue(CefString("lang"), CefString("en"));
  commandLine->AppendSwitch(CefString("disable-gpu"));
  // Added as an argument, not a switch, so it must be left out of the result despite its leading
  // dashes.
  commandLine->AppendArgument(CefString("--not-a-switch"));
  EXPECT_THAT(SwitchesOf(*commandLine), ElementsAre("--proxy-auto-detect", "--lang=en", "--disable-gpu"));
}

}  // namespace
}  // namespace webview::chromium
