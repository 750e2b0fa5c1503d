/*
 * Checks that a locale id gives lower-case language and country, and that without a country the
 * call returns false yet still replaces the old text with the language.
 */
#include "notify/LocaleIsoCode.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleIsoCodeTest, LanguageAndCountryInLowerCase) {
  std::u16string code;
  EXPECT_TRUE(GetLocaleIsoCode(1033, code));
  EXPECT_EQ(code, u"en-us");
  EXPECT_TRUE(GetLocaleIsoCode(1031, code));
  EXPECT_EQ(code, u"de-de");
}

TEST(LocaleIsoCodeTest, ALocaleWithoutCountryLeavesTheLanguageAlone) {
  std::u16string code = u"old";
  EXPECT_FALSE(GetLocaleIsoCode(0x0009, code));
  EXPECT_EQ(code, u"en");
}

}  // namespace
