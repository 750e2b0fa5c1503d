/*
 * Checks the Base64 decoder with a table of texts and the bytes expected from them. Decoding is
 * all or nothing: a text with one fault gives no bytes, even if its earlier groups were complete.
 */
#include "app/base/texts/Base64Text.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DecodeRow {
  const char* name;
  std::u16string text;
  std::vector<uint8_t> bytes;
};

TEST(Base64TextTest, DecodesWholeTextsAndNothingOfAnyOther) {
  // For "+/8=" the characters stand for 62, 63 and 60, which makes the bits 111110 111111 111100;
  // the first sixteen are 0xFB 0xFF and the two left over are dropped.
  const DecodeRow rows[] = {
      {"three bytes", u"TWFu", {'M', 'a', 'n'}},
      {"two groups", u"SGVsbG8h", {'H', 'e', 'l', 'l', 'o', '!'}},
      {"one pad", u"TWE=", {'M', 'a'}},
      {"two pads", u"TQ==", {'M'}},
      {"pads after a full group", u"SGVsbG8=", {'H', 'e', 'l', 'l', 'o'}},
      {"high byte", u"6Q==", {0xE9}},
      {"both extra characters", u"+/8=", {0xFB, 0xFF}},
      {"empty", u"", {}},
      {"length not a multiple of four", u"TWFuT", {}},
      {"missing padding", u"TQ", {}},
      {"character outside the alphabet", u"TW-u", {}},
      {"blank inside", u"TW u", {}},
      {"character past the byte range", u"TW\u0141u", {}},
      {"padding in an earlier group", u"TQ==TWFu", {}},
      {"padding before the last character", u"TW=u", {}},
      {"three pads", u"T===", {}},
      {"only pads", u"====", {}},
      {"percent-escaped padding left as it came", u"TQ%3D", {}},
  };
  for (const DecodeRow& row : rows) {
    EXPECT_EQ(Base64DecodeWString(row.text), row.bytes) << row.name;
  }
}

}  // namespace
