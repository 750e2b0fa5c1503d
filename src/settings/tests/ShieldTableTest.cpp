/*
 * Checks the two lookups between shield names and install codes, which must invert each other, and
 * the fixed order of the eight rows. A name without a code gives 0, and 0 gives an empty name.
 */
#include "settings/ShieldTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ShieldTableTest, CodesAndNamesLookEachOtherUp) {
  struct Case {
    const char16_t* name;
    unsigned code;
    const char16_t* nameOfCode;
  };
  // Case counts: "webshield" gets 0 although "WebShield" gets 10013.
  for (const Case& c : {Case{u"Firewall", 10016, u"Firewall"}, Case{u"WebShield", 10013, u"WebShield"},
                        Case{u"ZuzuvuRudOzavuv", 10015, u"ZuzuvuRudOzavuv"}, Case{u"ExchangeShield", 0, u""},
                        Case{u"webshield", 0, u""}, Case{u"", 0, u""}}) {
    EXPECT_EQ(GetShieldInstallCode(c.name), c.code) << std::u16string_view(c.name).size();
    EXPECT_EQ(GetShieldByInstallCode(c.code), c.nameOfCode) << c.code;
  }
  EXPECT_EQ(GetShieldByInstallCode(4711), u"");
}

TEST(ShieldTableTest, TheRowsKeepTheirOrder) {
  ASSERT_EQ(kShieldTable.size(), 8u);
  EXPECT_EQ(kShieldTable.front().name, kFirewallShield);
  EXPECT_EQ(kShieldTable[5].component, u"zis_shl_exch");
  EXPECT_EQ(kShieldTable.back().component, u"zis_cmp_secdns");
}

}  // namespace
