// The braced text form of identifiers, both ways, and what is refused.

#include "com/Guid.h"

#include <gtest/gtest.h>

#include "com/ComErrors.h"
#include "crt/CaseFold.h"

namespace {

struct GuidText {
  const char16_t* text;
  GUID guid;
};

// The first three fields are numbers, the last eight are single bytes in the order of the text:
// 96B8, then 444553540000.
constexpr GUID kFlash{0xD27CDB6E, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

class GuidTextTest : public testing::TestWithParam<GuidText> {};

TEST_P(GuidTextTest, ReadsAndWritesTheBracedForm) {
  CLSID read;
  ASSERT_EQ(CLSIDFromString(GetParam().text, &read), S_OK);
  EXPECT_EQ(read, GetParam().guid);
  IID iid;
  ASSERT_EQ(IIDFromString(GetParam().text, &iid), S_OK);
  EXPECT_TRUE(IsEqualGUID(iid, GetParam().guid));

  // The text has 32 digits, 4 dashes and 2 braces, 38 characters in all. The terminator makes it
  // 39, and the returned length includes it.
  WCHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(GetParam().guid, buffer, 39), 39);
  // Identifiers are written in capitals, so the row in small letters is raised before comparing.
  EXPECT_EQ(com::GuidToString(read), crt::AsciiToUpper(std::u16string_view(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuidTextTest,
    testing::Values(GuidText{u"{D27CDB6E-AE6D-11CF-96B8-444553540000}", kFlash},
                    GuidText{u"{d27cdb6e-ae6d-11cf-96b8-444553540000}", kFlash},
                    GuidText{u"{00000000-0000-0000-0000-000000000000}", GUID_NULL},
                    GuidText{u"{56FDF344-FD6D-11D0-958A-006097C9A090}",
                             com::GuidLiteral("56FDF344-FD6D-11D0-958A-006097C9A090")},
                    GuidText{u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
                             {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}));

class MalformedGuidTest : public testing::TestWithParam<const char16_t*> {};

TEST_P(MalformedGuidTest, IsRefusedAndLeavesTheNullIdentifier) {
  // Starting from a real identifier shows that the failing call itself wrote the null one. The two
  // readers refuse the same text with different codes.
  CLSID clsid = kFlash;
  EXPECT_EQ(CLSIDFromString(GetParam(), &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, CLSID_NULL);
  IID iid = kFlash;
  EXPECT_EQ(IIDFromString(GetParam(), &iid), E_INVALIDARG);
}

// Each row breaks one rule: no text, no braces, a digit too few, a digit too many, a wrong
// separator, a letter that is no hex digit. The last is a class name, which is not looked up here.
INSTANTIATE_TEST_SUITE_P(Table, MalformedGuidTest,
                         testing::Values(u"", u"D27CDB6E-AE6D-11CF-96B8-444553540000",
                                         u"{D27CDB6E-AE6D-11CF-96B8-44455354000}",
                                         u"{D27CDB6E-AE6D-11CF-96B8-4445535400000}",
                                         u"{D27CDB6E+AE6D-11CF-96B8-444553540000}",
                                         u"{G27CDB6E-AE6D-11CF-96B8-444553540000}", u"ShockwaveFlash.ShockwaveFlash"));

TEST(GuidTest, ShortBufferGetsNothing) {
  // 38 characters hold the text but not its terminator. The call must then answer 0 and write
  // nothing, so the x survives.
  WCHAR buffer[38] = {u'x'};
  EXPECT_EQ(StringFromGUID2(kFlash, buffer, 38), 0);
  EXPECT_EQ(buffer[0], u'x');
}

TEST(GuidTest, CreatedIdentifiersDifferAndCarryVersionFour) {
  GUID first;
  GUID second;
  ASSERT_EQ(CoCreateGuid(&first), S_OK);
  ASSERT_EQ(CoCreateGuid(&second), S_OK);
  EXPECT_NE(first, second);
  // The top four bits of Data3 hold the version, so 0x4E21 would give 4. The top two bits of
  // Data4[0] must be binary 10, which puts that byte between 0x80 and 0xBF.
  EXPECT_EQ(first.Data3 >> 12, 4);
  EXPECT_EQ(first.Data4[0] & 0xC0, 0x80);
}

}  // namespace
