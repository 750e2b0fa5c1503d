/*
 * Checks how a Wi-Fi name is matched against the stored exclusion list. The list is split at "$"
 * and a name is excluded when it equals a whole part, with case counting and markup left as
 * written. The cases run from a table, each with its own temporary prefix, so a setting written by
 * one is not there for the next.
 */
#include "notify/TunnelixSsidFilter.h"

#include <string>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"

namespace {

struct FilterCase {
  const char* what;
  const char16_t* stored;
  const char16_t* name;
  bool excluded;
};

class TunnelixSsidFilterTest : public ::testing::TestWithParam<FilterCase> {
 protected:
  machine::TemporaryPrefix prefix_;
};

TEST_P(TunnelixSsidFilterTest, TheNameIsExcludedOnlyWhenAPartOfTheListEqualsIt) {
  const FilterCase& c = GetParam();
  // A null list leaves the setting unwritten, which is a different case from storing an empty one.
  if (c.stored != nullptr) {
    ASSERT_EQ(kdw::settings::SetProperty(kTunnelixToasterExcludedSsidsUrl, c.stored), 0u);
  }
  EXPECT_EQ(IsSsidExcludedFromTunnelixToasters(c.name), c.excluded) << c.what;
}

// The empty name shows the difference between no list and an empty part: it is not excluded by ""
// but is by "a$$b".
INSTANTIATE_TEST_SUITE_P(Lists, TunnelixSsidFilterTest,
                         ::testing::Values(FilterCase{"the second of two", u"home$office", u"office", true},
                                           FilterCase{"the first of two", u"home$office", u"home", true},
                                           FilterCase{"case counts", u"home$office", u"Office", false},
                                           FilterCase{"no part of a name", u"home$office", u"offic", false},
                                           FilterCase{"no joined parts", u"home$office", u"home$office", false},
                                           FilterCase{"a single name", u"cafe", u"cafe", true},
                                           FilterCase{"an empty list", u"", u"", false},
                                           FilterCase{"an empty part between separators", u"a$$b", u"", true},
                                           FilterCase{"never written", nullptr, u"home", false},
                                           FilterCase{"markup compared raw", u"<b>x</b>$y", u"<b>x</b>", true}));

TEST(TunnelixSsidFilter, AListTooLongToReadExcludesNothing) {
  machine::TemporaryPrefix prefix;
  // The list has 4096 + 7 = 4103 characters and does contain "office", so a false result shows
  // that it was not used even in part.
  const std::u16string list = std::u16string(4096, u'a') + u"$office";
  ASSERT_EQ(kdw::settings::SetProperty(kTunnelixToasterExcludedSsidsUrl, list.c_str()), 0u);
  EXPECT_FALSE(IsSsidExcludedFromTunnelixToasters(u"office"));
}

}  // namespace
