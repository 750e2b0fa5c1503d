/*
 * Runs a table of bits through two queries. The first records what it is asked and denies
 * everything, which shows the fixed bits; the second admits just the expected component, which
 * shows that a bit depends on that one and no other.
 */
#include "settings/imex/ComponentBits.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ComponentBitsTest, EachBitFollowsItsOwnComponentOrIsFixed) {
  struct Case {
    unsigned bit;
    const char16_t* component;  // null: the bit does not ask
    bool presentWithNothingInstalled;
  };
  const Case cases[] = {
      {0, u"zis_gen_core", false}, {1, u"zis_shl_fil", false},  {2, u"zis_shl_mai", false},
      {3, u"zis_shl_web", false},  {9, u"zis_shl_spm", false},  {10, u"zis_shl_exch", false},
      {11, u"zis_shl_shp", false}, {12, u"zis_shl_web", false}, {13, u"zis_cmp_snx", false},
      {14, u"zis_cmp_fw", false},  {15, nullptr, true},         {17, nullptr, true},
      {4, nullptr, false},         {8, nullptr, false},         {16, nullptr, false},
      {18, nullptr, false},        {31, nullptr, false},        {40, nullptr, false},
  };
  for (const Case& c : cases) {
    std::set<std::u16string> asked;
    const auto nothing = [&](const std::u16string& component) {
      asked.insert(component);
      return false;
    };
    EXPECT_EQ(settings::IsComponentBitPresent(c.bit, nothing), c.presentWithNothingInstalled) << c.bit;
    const auto only = [&](const std::u16string& component) {
      // The null test comes first, because comparing a std::u16string with a null pointer is
      // undefined.
      return c.component != nullptr && component == c.component;
    };
    EXPECT_EQ(settings::IsComponentBitPresent(c.bit, only), c.component != nullptr || c.presentWithNothingInstalled)
        << c.bit;
    // Filled by the first query alone. Being a set it counts distinct ids: one for a bit with a
    // component, none for a fixed or unknown bit.
    EXPECT_EQ(asked.size(), c.component != nullptr ? 1u : 0u) << c.bit;
  }
}

}  // namespace
