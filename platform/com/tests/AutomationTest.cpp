// Automation strings, values and arrays: layouts as at home, deep copies, conversions, and every
// reference given back.

#include <cstring>

#include <gtest/gtest.h>

#include "CountedObject.h"
#include "com/Dispatch.h"
#include "com/SafeArray.h"
#include "crt/Locale.h"

namespace {

// Automation callers hand the default locale ids to the platform's locale calls: both headers meet in one
// source and name the same locales.
TEST(AutomationLocaleTest, TheDefaultLocaleIdsAreThePlatformsOwn) {
  // The scoped locale makes 1031 the user's locale until the test ends. Both default ids are then
  // expected to resolve to the same LocaleData, so the last check compares addresses and not just
  // ids.
  const crt::ScopedUserLocale german(1031);
  const crt::LocaleData* user = crt::FindLocale(LOCALE_USER_DEFAULT);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->id, 1031u);
  EXPECT_EQ(crt::FindLocale(LOCALE_SYSTEM_DEFAULT), user);
}

TEST(BstrTest, KeepsItsByteLengthInFrontAndATerminatorBehind) {
  const char16_t text[] = {u'a', u'\0', u'b'};
  BSTR string = SysAllocStringLen(text, 3);
  ASSERT_NE(string, nullptr);
  DWORD prefix = 0;
  // The length sits in the four bytes before the first character and counts bytes without the
  // terminator: three UTF-16 units of two bytes give 6. SysStringLen reports the same length in
  // characters, 3.
  std::memcpy(&prefix, reinterpret_cast<char*>(string) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(SysStringLen(string), 3u);
  EXPECT_EQ(SysStringByteLen(string), 6u);
  EXPECT_EQ(string[3], u'\0');
  EXPECT_EQ(com::BstrView(string), std::u16string_view(text, 3)) << "embedded zeros survive";
  // Reallocation may move the string, so it takes the address of the pointer and rewrites it. Only
  // the new pointer is valid afterwards, and it is the one freed below.
  ASSERT_TRUE(SysReAllocString(&string, u"longer text"));
  EXPECT_EQ(com::BstrView(string), u"longer text");
  SysFreeString(string);
}

TEST(BstrTest, NullStandsForTheEmptyString) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(com::BstrView(nullptr), u"");
  SysFreeString(nullptr);
  // A byte string may have an odd length. The character count rounds down, so 3 bytes are 1 whole
  // character, while the byte length still reports all 3.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  SysFreeString(odd);
}

TEST(VariantTest, CopyIsDeepAndClearGivesEverythingBack) {
  com::Variant text(u"hello");
  com::Variant copy(text);
  // Each variant frees its own string when it is destroyed, so two equal pointers here would mean
  // a double free.
  EXPECT_NE(copy->bstrVal, text->bstrVal);
  EXPECT_EQ(com::BstrView(copy->bstrVal), u"hello");

  {
    com::Variant object;
    object->vt = VT_DISPATCH;
    // The variant takes over the reference the new object starts with, so the test never releases
    // it by hand.
    object->pdispVal = new comtest::CountedObject();
    com::Variant second(object);
    // An interface pointer is not duplicated like a string: the copy holds the same object with
    // one more reference. Two variants therefore still mean one object alive, and it goes when
    // both have been cleared.
    EXPECT_EQ(second->pdispVal, object->pdispVal);
    EXPECT_EQ(comtest::CountedObject::alive, 1);
  }
  EXPECT_EQ(comtest::CountedObject::alive, 0);

  VARIANT plain;
  // A raw VARIANT has no constructor or destructor. It must be initialised first because
  // VariantCopy clears its destination, and stack garbage in vt could be taken for something to
  // free.
  VariantInit(&plain);
  EXPECT_EQ(plain.vt, VT_EMPTY);
  ASSERT_EQ(VariantCopy(&plain, text.Get()), S_OK);
  EXPECT_EQ(VariantClear(&plain), S_OK);
  EXPECT_EQ(plain.vt, VT_EMPTY);
}

// One row of the conversion table. A row whose answer is a failure leaves the text empty, and the
// test returns before reading it.
struct Conversion {
  com::Variant source;
  USHORT flags;
  VARTYPE type;
  HRESULT answer;
  std::u16string text;  // the converted value as text, when it converted
};

com::Variant Real(double value) {
  com::Variant variant;
  variant->vt = VT_R8;
  variant->dblVal = value;
  return variant;
}

com::Variant Boolean(bool value) {
  com::Variant variant;
  variant->vt = VT_BOOL;
  // VARIANT_TRUE is -1, all bits set, not 1. That is why the table expects the text "-1" when a
  // true value becomes a number or a plain string.
  variant->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return variant;
}

class ChangeTypeTest : public testing::TestWithParam<Conversion> {};

// Converts twice: first to the type under test, then that result to text. One string column can so
// check integers, reals, booleans and strings alike.
TEST_P(ChangeTypeTest, ConvertsOrRefuses) {
  const Conversion& conversion = GetParam();
  com::Variant result;
  ASSERT_EQ(VariantChangeType(result.Get(), conversion.source.Get(), conversion.flags, conversion.type),
            conversion.answer);
  // A refused conversion must leave the fresh result empty, and there is then no value to turn
  // into text.
  if (FAILED(conversion.answer)) {
    EXPECT_EQ(result->vt, VT_EMPTY);
    return;
  }
  EXPECT_EQ(result->vt, conversion.type);
  com::Variant text;
  // The flag makes a boolean result read True or False, so the text "TRUE" converted to VT_BOOL is
  // expected as "True". A result that is already a string keeps its text, so true converted
  // without the flag stays "-1".
  ASSERT_EQ(VariantChangeType(text.Get(), result.Get(), VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(com::BstrView(text->bstrVal), conversion.text);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. A number outside the
// target's range overflows, as 300 does in one unsigned byte and -1 in an unsigned long. Text that
// is not wholly a number, the empty text included, is a type mismatch, while surrounding blanks
// are accepted. An empty variant, unlike an empty text, converts to 0.
INSTANTIATE_TEST_SUITE_P(Table, ChangeTypeTest,
                         testing::Values(Conversion{com::Variant(132), 0, VT_BSTR, S_OK, u"132"},
                                         Conversion{com::Variant(-7), 0, VT_R8, S_OK, u"-7"},
                                         Conversion{com::Variant(u" 42 "), 0, VT_I4, S_OK, u"42"},
                                         Conversion{com::Variant(u"2.5"), 0, VT_I4, S_OK, u"2"},
                                         Conversion{com::Variant(u"3.5"), 0, VT_I4, S_OK, u"4"},
                                         Conversion{Real(42.9), 0, VT_BSTR, S_OK, u"42.9"},
                                         Conversion{Real(-0.5), 0, VT_I2, S_OK, u"0"},
                                         Conversion{com::Variant(300), 0, VT_UI1, DISP_E_OVERFLOW, u""},
                                         Conversion{com::Variant(-1), 0, VT_UI4, DISP_E_OVERFLOW, u""},
                                         Conversion{com::Variant(u"12abc"), 0, VT_I4, DISP_E_TYPEMISMATCH, u""},
                                         Conversion{com::Variant(u""), 0, VT_R8, DISP_E_TYPEMISMATCH, u""},
                                         Conversion{Boolean(true), 0, VT_BSTR, S_OK, u"-1"},
                                         Conversion{Boolean(false), VARIANT_ALPHABOOL, VT_BSTR, S_OK, u"False"},
                                         Conversion{Boolean(true), 0, VT_I4, S_OK, u"-1"},
                                         Conversion{com::Variant(u"TRUE"), 0, VT_BOOL, S_OK, u"True"},
                                         Conversion{com::Variant(u"0"), 0, VT_BOOL, S_OK, u"False"},
                                         Conversion{com::Variant(5), 0, VT_BOOL, S_OK, u"True"},
                                         Conversion{com::Variant(u"yes"), 0, VT_BOOL, DISP_E_TYPEMISMATCH, u""},
                                         Conversion{com::Variant(), 0, VT_I4, S_OK, u"0"},
                                         Conversion{com::Variant(1), 0, VT_DISPATCH, DISP_E_BADVARTYPE, u""}));

TEST(VariantTest, ConvertsInPlace) {
  com::Variant value(u"17");
  // Source and destination are the same variant, so the text has to be read before the number
  // replaces it, and the old string still has to be freed.
  ASSERT_EQ(VariantChangeType(value.Get(), value.Get(), 0, VT_I4), S_OK);
  EXPECT_EQ(value->vt, VT_I4);
  EXPECT_EQ(value->lVal, 17);
}

TEST(SafeArrayTest, VectorOfTextsCopiesInAndOut) {
  // The arguments are the lower bound and the element count, so the valid indexes are 1 and 2, and
  // 0 and 3 lie just outside.
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, 2);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  LONG lower = 0;
  LONG upper = 0;
  // Dimensions are numbered from 1, so 1 names the only one here.
  ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 2);

  com::Bstr first(u"first");
  LONG index = 2;
  ASSERT_EQ(SafeArrayPutElement(array, &index, first.Get()), S_OK);
  com::Bstr out;
  // The element comes back as a new string owned by the caller. That is why its address differs
  // from the one put in, and why it goes into a Bstr that frees it.
  ASSERT_EQ(SafeArrayGetElement(array, &index, out.Put()), S_OK);
  EXPECT_EQ(out.View(), u"first");
  EXPECT_NE(out.Get(), first.Get());
  index = 3;
  EXPECT_EQ(SafeArrayPutElement(array, &index, first.Get()), DISP_E_BADINDEX);
  index = 0;
  EXPECT_EQ(SafeArrayGetElement(array, &index, out.Put()), DISP_E_BADINDEX);

  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  // Access to the data locks the array. The refused destroy must leave it whole, because the same
  // array is unlocked and then destroyed for good below.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, ArrayInAVariantHoldsItsObjectsUntilCleared) {
  {
    com::Variant holder;
    holder->vt = VT_ARRAY | VT_VARIANT;
    // The variant owns the array from here on and destroys it with its elements, so no
    // SafeArrayDestroy follows.
    holder->parray = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    com::Variant object;
    object->vt = VT_UNKNOWN;
    object->punkVal = new comtest::CountedObject();
    LONG index = 0;
    // Putting an element copies the variant and adds a reference. With the deep copy of the array
    // below, three variants hold the one object, and all three must let go before the count
    // reaches 0.
    ASSERT_EQ(SafeArrayPutElement(holder->parray, &index, object.Get()), S_OK);
    com::Variant copy(holder);
    EXPECT_NE(copy->parray, holder->parray);
    VARTYPE type = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(copy->parray, &type), S_OK);
    EXPECT_EQ(type, VT_VARIANT);
  }
  EXPECT_EQ(comtest::CountedObject::alive, 0);
  // Two dimensions without any bounds describe no array, so the call answers null.
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, nullptr), nullptr);
}

}  // namespace
