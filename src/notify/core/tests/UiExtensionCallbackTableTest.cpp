/*
 * Checks the table of functions handed to UI extensions by calling its entries directly. The
 * entries take no context argument and work on whichever interfaces were last attached, so the
 * tests first call them with nothing attached and then with the simulated engine's core. Results
 * are judged by error codes, by output buffers filled with a marker beforehand, and by the
 * engine's journal of calls.
 */
#include "notify/core/UiExtensionCallbackTable.h"

#include <array>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

std::filesystem::path ProgramFolder() {
  std::filesystem::path folder;
  // EXPECT is used because ASSERT cannot appear in a function that returns a value. The fixture
  // calls this after prefix_ has been built.
  EXPECT_EQ(machine::MapWindowsPath(u"C:\\Program Files\\ZEMRO Software\\Zemro", folder), 0u);
  return folder;
}

class UiExtensionCallbackTableTest : public ::testing::Test {
 protected:
  // The attached interfaces outlive a single test, while engine_ is destroyed right after this
  // body. Detaching prevents a dangling pointer and lets the next test begin with nothing
  // attached.
  ~UiExtensionCallbackTableTest() override { notify::AttachUiExtensionInterfaces(nullptr, nullptr); }

  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder()};
  const engine::UiExtensionCallbacks table_ = notify::BuildUiExtensionCallbacks();
};

TEST_F(UiExtensionCallbackTableTest, TheTableKeepsItsSizeAndEveryEntryInPlace) {
  EXPECT_EQ(table_.size, sizeof(engine::UiExtensionCallbacks));
  EXPECT_EQ(table_.reserved[0], 0u);
  EXPECT_EQ(table_.reserved[1], 0u);
  EXPECT_NE(table_.readProperty, nullptr);
  EXPECT_NE(table_.writeProperty, nullptr);
  EXPECT_NE(table_.readStatus, nullptr);
  EXPECT_NE(table_.queryState, nullptr);
  EXPECT_NE(table_.hostCall, nullptr);
  ASSERT_NE(table_.reservedEntry, nullptr);
  // The reserved slot must hold a callable function that refuses, not a null pointer.
  EXPECT_EQ(table_.reservedEntry(1, 2), ERROR_NOT_SUPPORTED);
}

// Each store goes to its engine call; an unknown store is refused, a missing interface answers 127.
TEST_F(UiExtensionCallbackTableTest, PropertiesAreReadAndWrittenByStore) {
  std::array<char16_t, 64> output{};
  EXPECT_EQ(table_.readProperty(0, nullptr, u"zemrocfg://zemro5/Common/X", output.data(), 64), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(table_.writeProperty(3, nullptr, u"zemrocfg://Firewall/Common/X", u"1"), ERROR_PROC_NOT_FOUND);

  notify::AttachUiExtensionInterfaces(&engine_.Core(), nullptr);
  EXPECT_EQ(table_.writeProperty(0, nullptr, u"zemrocfg://zemro5/Common/Ext", u"on"), 0u);
  // The marker shows that the callback writes both the value and its terminator.
  output.fill(u'#');
  EXPECT_EQ(table_.readProperty(0, nullptr, u"zemrocfg://zemro5/Common/Ext", output.data(), 64), 0u);
  EXPECT_EQ(std::u16string(output.data()), u"on");
  // The store number picks the setter: 0 uses no key, 1 takes a task key and 2 a provider name.
  // The journal checks below confirm that the last two reached different engine calls.
  EXPECT_EQ(table_.writeProperty(1, u"{TASK}", u"zemrocfg://zemro5/***TaskGUID***/Name", u"t"), 0u);
  EXPECT_EQ(table_.writeProperty(2, u"WebShield", u"zemrocfg://***ProviderINI***/Common/Key", u"p"), 0u);
  EXPECT_EQ(table_.readProperty(3, nullptr, u"zemrocfg://Firewall/Common/X", output.data(), 64), ERROR_PROC_NOT_FOUND)
      << "no firewall attached";
  output.fill(u'#');
  // An unknown store fails with a different code than a missing interface, even though the core is
  // attached.
  EXPECT_EQ(table_.readProperty(7, nullptr, u"zemrocfg://zemro5/Common/Ext", output.data(), 64),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(output[0], u'\0') << "the output is cleared first";
  EXPECT_EQ(table_.writeProperty(7, nullptr, u"zemrocfg://zemro5/Common/Ext", u"x"), ERROR_INVALID_PARAMETER);
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("SetTaskPropertyString("), std::string::npos) << journal;
  EXPECT_NE(journal.find("SetProviderPropertyString("), std::string::npos) << journal;
}

TEST_F(UiExtensionCallbackTableTest, TheStatusRecordIsCopiedUpToTheGivenLengthAndItsSizeAnswered) {
  // The length is the buffer's capacity going in and the full record size coming out. A capacity
  // of 8 therefore still succeeds, fills bytes 0 to 7 and reports kStatusRecordSize.
  DWORD length = 8;
  EXPECT_EQ(table_.readStatus(nullptr, &length), ERROR_PROC_NOT_FOUND);
  notify::AttachUiExtensionInterfaces(&engine_.Core(), nullptr);
  std::array<BYTE, 16> small{};
  small.fill(0xEE);
  EXPECT_EQ(table_.readStatus(small.data(), &length), 0u);
  EXPECT_EQ(length, kStatusRecordSize);
  EXPECT_EQ(small[8], 0xEE) << "nothing beyond the given length";
  // The 8 bytes beyond the record keep their 0xEE marker, which proves that a larger buffer
  // receives the record and nothing more.
  std::array<BYTE, kStatusRecordSize + 8> whole{};
  whole.fill(0xEE);
  length = static_cast<DWORD>(whole.size());
  EXPECT_EQ(table_.readStatus(whole.data(), &length), 0u);
  EXPECT_EQ(length, kStatusRecordSize);
  EXPECT_EQ(whole[kStatusRecordSize], 0xEE);
}

TEST_F(UiExtensionCallbackTableTest, StateQueriesAndHostCalls) {
  // -1 means the query has no answer, either because no core is attached or, as with query 2
  // below, because the number is unknown.
  EXPECT_EQ(table_.queryState(0), -1) << "no core";
  EXPECT_EQ(table_.hostCall(1, 2), ERROR_PROC_NOT_FOUND);
  notify::AttachUiExtensionInterfaces(&engine_.Core(), nullptr);
  EXPECT_EQ(table_.queryState(0), 0);
  // Query 0 follows silent mode, going from 0 to 1 once it is switched on.
  ASSERT_EQ(engine_.Core().SetSilentMode(TRUE), 0u);
  EXPECT_EQ(table_.queryState(0), 1);
  EXPECT_EQ(table_.queryState(1), 0) << "nothing runs full screen";
  EXPECT_EQ(table_.queryState(2), -1);
  EXPECT_EQ(table_.hostCall(1, 2), 0u);
  EXPECT_NE(engine_.Journal().find("UiExtensionHostCall(1, 2) -> 0"), std::string::npos);
}

}  // namespace
