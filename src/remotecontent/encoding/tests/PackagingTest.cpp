/*
 * Follows the way from query text to the data parameter of an address. Text is split into repeated
 * fields, the message is serialised, and its bytes become base64 text. The last test hands such an
 * address to the decoder program and reads the fields back.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "ipm.pb.h"
#include "remotecontent/encoding/ClientParametersPackaging.h"
#include "remotecontent/encoding/RepeatedFieldFill.h"
#include "suite/common/Base64.h"

namespace {

using com::zemro::ipm::ClientParameters;

TEST(RepeatedFieldFill, VersionsTakeEveryPieceThatReadsAsANumber) {
  struct Case {
    const char16_t* value;
    std::vector<int32_t> entries;
  };
  // Pieces that are empty, hold no number or exceed 32 bits are skipped without ending the list:
  // "11.2147483648.5" gives 11 and 5. Leading blanks and trailing letters do not spoil a number.
  const Case cases[] = {{u"6.1", {6, 1}},   {u"6..1", {6, 1}},   {u"6.x.1", {6, 1}},
                        {u"-1.2", {-1, 2}}, {u" 7.3rc", {7, 3}}, {u"11.2147483648.5", {11, 5}},
                        {u"", {}},          {u".", {}}};
  for (const Case& c : cases) {
    ClientParameters message;
    FillRepeatedField(*message.mutable_osversion(), c.value, u".");
    EXPECT_EQ(std::vector<int32_t>(message.osversion().begin(), message.osversion().end()), c.entries);
    if (c.entries.empty()) {
      EXPECT_EQ(message.SerializeAsString(), "") << "an empty list is absent from the bytes";
    }
  }
}

TEST(RepeatedFieldFill, BuildNamesAreTheUtf8OfTheNonEmptyPieces) {
  ClientParameters message;
  FillRepeatedField(*message.mutable_buildname(), u"a;;b;\u00e9;", u";");
  EXPECT_EQ(std::vector<std::string>(message.buildname().begin(), message.buildname().end()),
            (std::vector<std::string>{"a", "b", "\xC3\xA9"}));
}

TEST(Packaging, Base64OfEachRemainder) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* text;
  };
  // One byte left over gives two padding signs, two give one, and three give none. The bytes 0xFF
  // and 0xFB bring out '/' and '+', so the standard alphabet is used.
  const Case cases[] = {{{}, ""},
                        {{0x08}, "CA=="},
                        {{0x08, 0x01}, "CAE="},
                        {{0x08, 0x01, 0xFF}, "CAH/"},
                        {{0x08, 0x01, 0xFF, 0xFB}, "CAH/+w=="}};
  for (const Case& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.text);
  }
}

TEST(Packaging, TheOutputIsReplacedByTheBase64OfTheMessage) {
  ClientParameters message;
  std::u16string output = u"left over";
  PackageClientParameters(message, output);
  // An unset message has no bytes, yet the old text must still go.
  EXPECT_EQ(output, u"");

  message.set_product(1);
  message.add_osversion(6);
  message.add_osversion(1);
  message.set_element(15);
  output = u"left over";
  PackageClientParameters(message, output);
  // Eight bytes, 08 01 62 02 06 01 78 0F, make twelve characters with one padding sign.
  EXPECT_EQ(output, u"CAFiAgYBeA8=");
}

TEST(Packaging, TheDeveloperDecoderReadsAnAddressBack) {
  testing_support::PeerProcess decoder(ZM_IPMDECODE, {"https://h/api/?data=CAFiAgYBeA8%3D"});
  std::vector<std::string> lines;
  for (std::string line = decoder.ReadLine(); !line.empty(); line = decoder.ReadLine()) {
    lines.push_back(line);
  }
  EXPECT_EQ(decoder.Wait(), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"Product: 1", "OSVersion: 6", "OSVersion: 1", "Element: 15"}));

  // Three refusals: a character outside base64, the single byte 0xFF, which is an unfinished
  // varint, and an address without data.
  for (const char* address : {"https://h/api/?data=no*base64", "https://h/api/?data=/w%3D%3D", "https://h/api/"}) {
    testing_support::PeerProcess refused(ZM_IPMDECODE, {address});
    EXPECT_EQ(refused.ReadLine(), "") << address;
    EXPECT_NE(refused.Wait(), 0) << address;
  }
}

}  // namespace
