/*
 * Checks the code made from a locale id: language and country in lower case joined by a hyphen, or
 * the language alone when there is no country.
 */
#include "notify/core/LocaleIsoCode.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

TEST(LocaleIsoCodeTest, LanguageAndCountryInLowerCase) {
  const std::pair<LCID, std::u16string> cases[] = {
      {1033, u"en-us"}, {1031, u"de-de"}, {2057, u"en-gb"}, {1036, u"fr-fr"},
      {3082, u"es-es"}, {2070, u"pt-pt"}, {1046, u"pt-br"}, {1041, u"ja-jp"},
  };
  for (const auto& [locale, expected] : cases) {
    std::u16string code;
    EXPECT_TRUE(GetLocaleIsoCode(locale, code)) << locale;
    EXPECT_EQ(code, expected) << locale;
  }
}

TEST(LocaleIsoCodeTest, ALocaleWithoutCountryLeavesTheLanguageAlone) {
  std::u16string code = u"old";
  // 0x0009 is English with no sublanguage. The old text is replaced although the call answers
  // false.
  EXPECT_FALSE(GetLocaleIsoCode(0x0009, code));
  EXPECT_EQ(code, u"en");
}

}  // namespace
