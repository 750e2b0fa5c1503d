/*
 * Feeds made-up component queries to GetShieldsNotInstalled and compares the returned names,
 * including their order. A query answers true for installed, false for not installed and nullopt
 * for unknown; only false produces a row.
 */
#include "settings/install/ShieldsNotInstalled.h"

#include <gtest/gtest.h>

namespace {

struct InstallCase {
  const char* what;
  settings::ComponentQuery query;
  std::vector<std::u16string> expected;
};

TEST(ShieldsNotInstalledTest, RowsFollowTheInstallStateAndUnansweredOnesAreLeftOut) {
  const InstallCase cases[] = {
      {"all installed", [](const std::u16string&) -> std::optional<bool> { return true; }, {}},
      {"nothing answered", [](const std::u16string&) -> std::optional<bool> { return std::nullopt; }, {}},
      {"none installed",
       [](const std::u16string&) -> std::optional<bool> { return false; },
       {u"Firewall", u"FileSystemShield", u"EmailShield", u"AntiSpamShield", u"WebShield", u"ExchangeShield",
        u"SharepointShield", u"ZuzuvuRudOzavuv"}},
      {"mixed",
       [](const std::u16string& component) -> std::optional<bool> {
         // The unanswered web component gives no row, so WebShield is missing from the expected
         // names; the two components answered with false account for the two rows.
         if (component == u"zis_shl_web") {
           return std::nullopt;
         }
         return component != u"zis_cmp_fw" && component != u"zis_cmp_secdns" && component != u"zis_shl_web";
       },
       {u"Firewall", u"ZuzuvuRudOzavuv"}},
  };
  for (const InstallCase& installCase : cases) {
    EXPECT_EQ(settings::GetShieldsNotInstalled(installCase.query), installCase.expected) << installCase.what;
  }
}

}  // namespace
