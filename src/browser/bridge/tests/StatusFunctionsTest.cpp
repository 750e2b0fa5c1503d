// The program's status for the pages: the main status's word and the status record as JSON.

#include "browser/bridge/StatusFunctions.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "BridgeTesting.h"

namespace bridgetest {
namespace {

// Checks the two status calls of a page. GetProgramMainStatus turns the engine's overall state
// into a word. GetProgramGlobalState turns a binary status record into JSON, which is tested on
// records filled by hand at their byte offsets through ProgramGlobalStateTree and JsonText, and
// then once through the page's call with the engine's own record.
struct MainStatusCase {
  int32_t status;
  const char16_t* word;
};

class MainStatusTest : public BridgeTest, public ::testing::WithParamInterface<MainStatusCase> {};

TEST_P(MainStatusTest, EachMainStatusHasItsWordAndAnyOtherNone) {
  SetEngineState("OverallState", GetParam().status);
  const CefRefPtr<CefListValue> results = Call(u"GetProgramMainStatus", nullptr);
  ASSERT_EQ(results->GetSize(), 1u);
  EXPECT_EQ(results->GetString(0).ToString16(), GetParam().word);
}

// State 4 has no word, yet the page still gets one result, an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, MainStatusTest,
                         ::testing::Values(MainStatusCase{0, u"KdwStatusGreen"}, MainStatusCase{1, u"KdwStatusYellow"},
                                           MainStatusCase{2, u"KdwStatusRed"}, MainStatusCase{3, u"KdwStatusSafeMode"},
                                           MainStatusCase{4, u""}));

// Copies the value to a byte offset, which needs no alignment. The type argument fixes how many
// bytes are written: a plain 1 fills four as uint32_t and eight as int64_t, so it has to match the
// field.
template <typename Value>
void Put(ProgramStatusRecord& record, size_t offset, Value value) {
  std::memcpy(record.data() + offset, &value, sizeof(value));
}

// The offset is in bytes while the text counts characters, hence the multiplication. No terminator
// is written; the record must be zeroed beforehand so that the text ends.
void PutText(ProgramStatusRecord& record, size_t offset, const std::u16string& text) {
  std::memcpy(record.data() + offset, text.data(), text.size() * sizeof(char16_t));
}

TEST(ProgramGlobalState, TheRecordsFieldsInOrderAllQuotedWithEscapesAndALineFeedAtTheEnd) {
  using namespace status_offsets;
  ProgramStatusRecord record{};
  Put<uint32_t>(record, kMainStatus, 1);
  Put<uint32_t>(record, kUrgentNotifications, 0x800);
  Put<uint32_t>(record, kWarningNotifications, 2);
  // The largest 32-bit value must appear as 4294967295 and not as -1, while the signed fields
  // below keep their minus sign.
  Put<uint32_t>(record, kNoticeNotifications, 4294967295u);
  Put<uint32_t>(record, kCurrentDefinitionsVersion, 251216);
  Put<int64_t>(record, kCurrentDefinitionsTime, -5);
  // This is 2 to the power of 53 plus 1, which a double cannot hold. It arrives exactly because
  // numbers are written as quoted digits.
  Put<uint64_t>(record, kDefinitionCount, 9007199254740993ull);
  Put<uint32_t>(record, kCurrentProgramVersion, 10);
  Put<uint32_t>(record, kLatestDefinitionsVersion, 251217);
  Put<uint32_t>(record, kLatestProgramVersion, 11);
  Put<int64_t>(record, kLastUpdateCheck, 1765843200);
  PutText(record, kIncompatibleProducts, u"Ma\u00f1ana \u20ac\"Guard\"");
  PutText(record, kModifiedFiles, u"C:\\x/y");
  Put<uint32_t>(record, kProductInformation, 3);
  Put<int32_t>(record, kRemoteControlEnabled, -1);
  EXPECT_EQ(JsonText(ProgramGlobalStateTree(record)),
            u"{\"MainStatus\":\"1\",\"dwUrgentNotifs\":\"2048\",\"dwWarningNotifs\":\"2\","
            u"\"dwNoticeNotifs\":\"4294967295\",\"dwCurrDefsVer\":\"251216\",\"ttCurrDefsTime\":\"-5\","
            u"\"nCurrNumOfDefs\":\"9007199254740993\",\"dwCurrProgVer\":\"10\",\"dwLatestDefsVer\":\"251217\","
            u"\"dwLatestProgVer\":\"11\",\"ttLastUpdateCheck\":\"1765843200\","
            u"\"szIncompatProductList\":\"Ma\u00f1ana \\u20AC\\\"Guard\\\"\","
            u"\"szModifiedFileList\":\"C:\\\\x\\/y\",\"nProductInfo\":\"3\",\"fZRCEnabledStatus\":\"-1\"}\n");
}

TEST(ProgramGlobalState, TextsWithoutTerminatorEndAtTheirField) {
  ProgramStatusRecord record{};
  // Each byte is 0x41, so each character is 0x4141 and no terminator exists anywhere in the
  // record. Only the field's own length can end a text: 256 characters are 512 bytes, 342 are 684.
  record.fill(0x41);
  const JsonTree tree = ProgramGlobalStateTree(record);
  EXPECT_EQ(tree.get<std::u16string>(u"szIncompatProductList").size(), 256u);
  EXPECT_EQ(tree.get<std::u16string>(u"szModifiedFileList").size(), 342u) << "up to the product information";
}

using GlobalStateTest = BridgeTest;

TEST_F(GlobalStateTest, ThePagesCallGetsTheEnginesRecordAsJson) {
  SetEngineState("OverallState", 2);
  const CefRefPtr<CefListValue> results = Call(u"GetProgramGlobalState", {u"ignored"});
  ASSERT_EQ(results->GetSize(), 1u);
  const std::u16string text = results->GetString(0).ToString16();
  // Only the start and the end are compared, as the fields between them hold whatever the engine
  // reports.
  EXPECT_TRUE(text.starts_with(u"{\"MainStatus\":\"2\",\"dwUrgentNotifs\":")) << text.size();
  EXPECT_TRUE(text.ends_with(u"}\n"));
}

}  // namespace
}  // namespace bridgetest
