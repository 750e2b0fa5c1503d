/*
 * Checks the in-place upper-casing of MakeUpperLinguistic with a table whose rows each run as a
 * separate test. Beyond plain letters, the rows cover the corrections for Greek and Romanian and
 * the characters that must come through unchanged.
 */
#include "utilities/LinguisticCase.h"

#include <gtest/gtest.h>

namespace {

// The name becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct UpperCase {
  const char* name;
  std::u16string input;
  std::u16string expected;
};

class MakeUpperLinguisticTest : public ::testing::TestWithParam<UpperCase> {};

TEST_P(MakeUpperLinguisticTest, UpperCasesAndCorrects) {
  // The parameter is constant and the function changes its argument, so it works on a copy.
  std::u16string text = GetParam().input;
  MakeUpperLinguistic(text);
  EXPECT_EQ(text, GetParam().expected);
}

// Accented Greek letters become capitals without the tonos, and the final sigma becomes the
// ordinary capital. U+0387, U+038B and U+038D lie between the accented capitals and must not be
// caught by a correction meant for those. The sharp s stays one unit instead of growing to "SS".
INSTANTIATE_TEST_SUITE_P(
    Texts, MakeUpperLinguisticTest,
    ::testing::Values(UpperCase{"ascii", u"Scan now", u"SCAN NOW"},
                      UpperCase{"greek_small_with_tonos", u"\u03AC", u"\u0391"},
                      UpperCase{"greek_capitals_lose_tonos", u"\u0386\u0388\u0389\u038A\u038C\u038E\u038F",
                                u"\u0391\u0395\u0397\u0399\u039F\u03A5\u03A9"},
                      UpperCase{"greek_word", u"\u03B5\u03BB\u03AD\u03B3\u03C7\u03BF\u03C2",
                                u"\u0395\u039B\u0395\u0393\u03A7\u039F\u03A3"},
                      UpperCase{"greek_left_alone", u"\u0387\u038B\u038D", u"\u0387\u038B\u038D"},
                      UpperCase{"romanian_comma_below", u"\u0219\u021B\u0218\u021A", u"\u0218\u021A\u0218\u021A"},
                      UpperCase{"german_sharp_s_keeps_length", u"stra\u00DFe", u"STRA\u00DFE"},
                      UpperCase{"cyrillic", u"\u043F\u0440\u0438", u"\u041F\u0420\u0418"},
                      UpperCase{"surrogate_pair_kept", u"a\U0001F600b", u"A\U0001F600B"}, UpperCase{"empty", u"", u""}),
    [](const ::testing::TestParamInfo<UpperCase>& info) { return std::string(info.param.name); });

}  // namespace
