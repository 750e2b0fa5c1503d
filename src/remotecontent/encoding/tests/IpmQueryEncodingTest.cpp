/*
 * Checks the request encoder from the query text to the exact bytes of the message, and the key
 * table against the message's descriptor. The encoding tests run a query through encodeIpmQuery
 * and compare the Base64 text with one built from hand-written hex, or with the escaped form. The
 * table test encodes nothing and looks only at the rows' keys, numbers and kinds.
 */
#include "remotecontent/encoding/IpmQueryEncoding.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "ipm.pb.h"
#include "suite/common/Base64.h"

namespace {

using com::zemro::ipm::ClientParameters;
using google::protobuf::FieldDescriptor;

// "08 01 78 0F" as the Base64 text the encoder gives for those bytes.
std::u16string Base64OfHex(const char* hex) {
  std::istringstream digits(hex);
  std::string bytes;
  // Reads pairs separated by white space; an empty string gives no bytes and so stands for an
  // empty message.
  for (std::string pair; digits >> pair;) {
    bytes += static_cast<char>(std::strtoul(pair.c_str(), nullptr, 16));
  }
  const auto* first = reinterpret_cast<const unsigned char*>(bytes.data());
  return crt::Utf8ToUtf16(base64Encode(first, first + bytes.size()));
}

std::u16string Encoded(const char16_t* query) {
  // Starts with content so that a query without known keys also proves that the old text is
  // replaced, not kept or appended to.
  std::u16string output = u"left over";
  encodeIpmQuery(query, output);
  return output;
}

TEST(IpmQueryEncoding, EachQueryGivesTheBytesOfItsMessage) {
  // The bytes are protobuf's wire format: a tag of field number times 8 plus wire type, then the
  // value. In `62 02 06 01` the tag 0x62 is 12 * 8 + 2, a length-delimited field 12, followed by
  // the length 2 and the packed numbers 6 and 1. Negative numbers take ten bytes, as the
  // `action=-3` case shows.
  struct Case {
    const char16_t* query;
    const char* bytes;
  };
  const Case cases[] = {
      // Reading the query.
      {u"p_pro=1&p_elm=2", "08 01 78 02"},
      {u"https://h/api/", ""},
      {u"https://h/?p_elm=4&p_scr=a?b", "78 04 DA 0B 03 61 3F 62"},
      {u"=v&p_lan=1031", "B0 01 87 08"},
      {u"a&&p_pro=1&", "08 01"},
      {u"p_scr=a=b", "DA 0B 03 61 3D 62"},
      {u"P_ELM=3&p_elm=3&p_elm=7", "78 07"},
      {u"p_cnm=A%20B", "BA 03 05 41 25 32 30 42"},
      // The key table.
      {u"p_pro=1&p_osv=6.1&p_elm=15", "08 01 62 02 06 01 78 0F"},
      {u"p_vbd=2022", "20 E6 0F"},
      {u"p_bld=a;;b", "2A 01 61 2A 01 62"},
      {u"p_lng=", "52 00"},
      {u"p_osv=6.1.7601", "62 04 06 01 B1 3B"},
      {u"p_rew=800", "68 A0 06"},
      {u"p_sem=0", "A0 01 00"},
      {u"p_ext=1", "82 01 01 31"},
      {u"p_eml=", "D2 01 00"},
      {u"p_vir=Foo", "EA 01 03 46 6F 6F"},
      {u"p_vir=\u00e9", "EA 01 02 C3 A9"},
      {u"action=-3", "90 02 FD FF FF FF FF FF FF FF FF 01"},
      {u"action=12abc", "90 02 0C"},
      {u"p_fsh=11.2.202", "9A 02 04 0B 02 CA 01"},
      {u"p_fsh=-1.5", "9A 02 0B FF FF FF FF FF FF FF FF FF 01 05"},
      {u"p_msm=0", "C0 02 00"},
      {u"p_mrt=1", "E0 02 01"},
      {u"p_cnm=", "BA 03 00"},
      {u"p_ram=8192", "F2 03 04 38 31 39 32"},
      {u"p_gid={G}", "D2 03 03 7B 47 7D"},
      {u"p_txfup=5&p_txfl=0", "A8 07 05 B0 07 00"},
      {u"p_jss=1700000000abc", "F8 09 80 E2 CF AA 06"},
      {u"p_geo=A%2FB&p_tzo=", "F2 04 05 41 25 32 46 42 FA 04 00"},
      {u"p_adc=3", "9A 08 01 33"},
      {u"p_ads=0", "C0 07 00"},
      {u"p_aav=A,B", "A2 13 03 41 2C 42"},
      {u"p_cvv=3&p_cvn=cfg", "CA 13 03 63 66 67 D0 13 03"},
      {u"p_afr=1&p_hnk=2&p_tva=3", ""},
      // A value that does not convert costs only its own field.
      {u"p_fsm=many&p_fim=2&p_jtb=x&p_jtw=4&p_iex=abc&p_gac=g&p_idl=&p_dbs=d",
       "B8 02 02 A0 05 04 8A 07 01 67 B2 08 01 64"},
      {u"p_chr=&p_tzo=", "FA 04 00"},
      {u"p_pro=9223372036854775808&p_elm=1", "78 01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(c.query), Base64OfHex(c.bytes)) << crt::Utf16ToUtf8(c.query);
  }
}

TEST(IpmQueryEncoding, TheEscapedTextIsWhatTheAddressCarries) {
  struct Case {
    const char16_t* query;
    const char16_t* data;
  };
  // Between them the cases produce each of the three escaped characters: -1 fills the text with
  // "/", the 11 bytes it takes need one "=" as padding, and the third query yields a "+". The last
  // has no value that converts, so its text is empty.
  const Case cases[] = {
      {u"p_pro=1&p_osv=6.1&p_elm=15", u"CAFiAgYBeA8%3D"},
      {u"p_pro=-1", u"CP%2F%2F%2F%2F%2F%2F%2F%2F%2F%2F%2FwE%3D"},
      {u"p_adm=1&p_add=12", u"8BEB%2BBEM"},
      {u"p_elm=&p_pro=abc", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeIpmData(Encoded(c.query)), c.data) << crt::Utf16ToUtf8(c.query);
  }
}

bool KindFitsField(ClientParameterKind kind, const FieldDescriptor& field) {
  switch (kind) {
    case ClientParameterKind::kNumber:
      return !field.is_repeated() && field.type() == FieldDescriptor::TYPE_INT64;
    case ClientParameterKind::kText:
      return !field.is_repeated() && field.type() == FieldDescriptor::TYPE_STRING;
    case ClientParameterKind::kTextList:
      return field.is_repeated() && field.type() == FieldDescriptor::TYPE_STRING;
    case ClientParameterKind::kNumberList:
      return field.is_repeated() && field.type() == FieldDescriptor::TYPE_INT32;
  }
  // Reached only for a value outside the enumerators; the switch has no default.
  return false;
}

// Compares the declared number and kind of each row with the descriptor; whether the row's setter
// writes that same field is what ClientParametersFillTest checks.
TEST(ClientParameterKeys, EachKeyFeedsOneFieldOfItsOwnKind) {
  std::set<std::u16string> keys;
  std::set<int> fields;
  for (const ClientParameterKey& row : ClientParameterKeys()) {
    const std::string key = crt::Utf16ToUtf8(row.key);
    const FieldDescriptor* field = ClientParameters::descriptor()->FindFieldByNumber(row.field);
    // Has to be an ASSERT, because the lines below dereference `field`.
    ASSERT_NE(field, nullptr) << key;
    EXPECT_TRUE(KindFitsField(row.kind, *field)) << key;
    // With start position 0, rfind can match only at the beginning, so npos means the name lacks
    // this prefix.
    EXPECT_EQ(field->name().rfind("Reserved", 0), std::string::npos) << key;
    // `insert` reports false in `second` for a value already in the set, which exposes a repeated
    // key here and a repeated field number below.
    EXPECT_TRUE(keys.insert(row.key).second) << key << " twice";
    EXPECT_TRUE(fields.insert(row.field).second) << row.field << " twice";
  }
  // Has to change with each row added to or removed from the table, so a lost row does not go
  // unnoticed.
  EXPECT_EQ(keys.size(), 118u);
  for (const int unfed : {36, 142, 176}) {
    EXPECT_EQ(fields.count(unfed), 0u) << unfed;
  }
}

}  // namespace
