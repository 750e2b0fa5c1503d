/*
 * Checks what reaches the lab's submission dialog by two routes: a chest entry, sent as a
 * temporary copy with a text report, and a wrongly blocked web address, sent as text alone. A
 * recording host stands in for the dialog, keeps the requests and answers them as sent or
 * cancelled. The fixture provides a chest with entries 7 and 9, a redirected file system and a
 * manual clock, so times and leftover files can be compared exactly. Tests usually prepare an
 * entry in the store, submit it, then inspect the request and the temporary folder.
 */
#include "chest/ui/LabSubmissions.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingSubmitHost.h"
#include "chest/ChestClient.h"
#include "chest/service/ChestEntryHandlers.h"
#include "chest/testing/TemporaryChestService.h"
#include "chest/ui/WindowsVersionText.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "shell/MachineObjects.h"
#include "suite/base/Base.h"

namespace {

// The name differs from machine to machine, so the expected report is built from the same value
// the system gives here.
std::u16string ComputerName() {
  WCHAR name[256] = {};
  EXPECT_EQ(basGetComputerName(name, 256), 0u);
  return name;
}

std::u16string VersionPart() {
  std::u16string version;
  EXPECT_TRUE(GetWindowsVersionText(version));
  return u"\r\nOS:\r\n" + version;
}

class LabSubmissionsTest : public ::testing::Test {
 protected:
  // Writes straight to the chest's store as a local caller, without a client handle, so a test can
  // shape an entry before submitting it.
  void SetValues(DWORD id, const std::vector<std::pair<const char16_t*, const char16_t*>>& values) {
    ChestCallerContext local;
    local.local = 1;
    for (const auto& [name, value] : values) {
      ASSERT_EQ(s_SetValue(&local, id, name, value), 0u);
    }
  }
  // What the submissions left in the suite's temporary folder.
  static size_t TemporaryFiles() {
    // Translates the Windows path to its real place under the test's prefix. The directory
    // iterator throws if the folder does not exist, so a count of 0 means a folder that is there
    // and empty.
    std::filesystem::path folder;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\Data\\Temp", folder), 0u);
    size_t count = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(folder)) {
      ++count;
    }
    return count;
  }

  // The order of these members matters. The prefix is created first and destroyed last, so what
  // follows lives inside it, and the clock must exist before the scoped clock that refers to it.
  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  chest_testing::TemporaryChestService chest_{7, 9};
  chest_ui_testing::RecordingSubmitHost host_;
};

TEST_F(LabSubmissionsTest, SubmitsOnlyAnEntryTheChestHolds) {
  // Both calls return 0, also for entry 8, which the chest lacks, so only the recorded requests
  // show which one was submitted.
  EXPECT_EQ(SubmitChestEntryToLab(9), 0u);
  EXPECT_EQ(SubmitChestEntryToLab(8), 0u);

  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_NE(host_.requests[0].scanOrigin.find(u"\r\nFile ID: 9\r\n"), std::u16string::npos);
}

// Neither its category nor its size keeps an entry the alert names from the lab.
TEST_F(LabSubmissionsTest, SubmitsAnEntryAsAFalsePositiveInTheHtmlFormThroughATemporaryCopy) {
  // The list's mail command would hold this entry back twice over: it is a System entry, and
  // 4000000000 is far above the 16,384,000 byte limit.
  SetValues(9, {{u"OrigFolder", u"C:\\in"},
                {u"OrigFileName", u"b.exe"},
                {u"Category", u"System"},
                {u"FileSize", u"4000000000"}});
  SubmitChestEntryToLab(9);

  ASSERT_EQ(host_.requests.size(), 1u);
  const settings::SubmitRequest& request = host_.requests[0];
  EXPECT_TRUE(host_.html[0]);
  // The host notes whether the file exists at the moment of the request; by the time this line
  // runs the copy has been deleted.
  EXPECT_TRUE(host_.fileThere[0]);
  EXPECT_TRUE(request.path.starts_with(u"C:\\Data\\Temp\\")) << crt::Utf16ToUtf8(request.path);
  EXPECT_EQ(request.displayName, u"[Chest] C:\\in\\b.exe");
  EXPECT_EQ(request.flags, 4u);
  EXPECT_EQ(TemporaryFiles(), 0u) << "the copy is gone once the dialog ended";
}

TEST_F(LabSubmissionsTest, TheReportFollowsTheLabsFormatWithLocalTimes) {
  const crt::ScopedTimeZone zone(TIME_ZONE_INFORMATION{.Bias = -60});
  // With local time one hour ahead, 1735689600 is midnight UTC and reads 01:00:00, and 1709386245
  // is 13:30:45 UTC and reads 14:30:45. The folder already ends in a backslash, so the report must
  // not add another, and the category "User" is reported as the number 2.
  SetValues(7, {{u"Virus", u"Win32:Bad"},
                {u"OrigFolder", u"C:\\in\\"},
                {u"OrigFileName", u"b.exe"},
                {u"TransferTime", u"1735689600"},
                {u"FileTime", u"1709386245"},
                {u"FileSize", u"1234"},
                {u"Comment", u"kept"},
                {u"Category", u"User"}});
  SubmitChestEntryToLab(7);

  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].scanOrigin,
            u">>:_CHEST_ANALYZE_:<<\r\n\r\nVirus name: Win32:Bad\r\nOriginal file location: C:\\in\\b.exe\r\nComputer "
            u"name: " +
                ComputerName() +
                u"\r\nTransfer time: 01.01.2025 01:00:00\r\nModification time: 02.03.2024 14:30:45\r\nTotal size: "
                u"1234\r\nComment: kept\r\n\r\nFile ID: 7\r\nCategory: 2\r\n" +
                VersionPart());
}

struct AnswerCase {
  const char* name;
  bool sends;
  int32_t submitTime;
};

class SubmitAnswerTest : public LabSubmissionsTest, public ::testing::WithParamInterface<AnswerCase> {};

// Calls the report function directly with an entry of its own. It returns true for a cancelled
// dialog as well, so the entry's time is what tells the answers apart: 5000 milliseconds after
// 1735689600 gives 1735689605 when sent, and 1000 stays when cancelled.
TEST_P(SubmitAnswerTest, OnlyASentEntryTakesTheTimeOfNow) {
  clock_.Advance(5000);
  host_.sends = GetParam().sends;
  ChestEntryInfo entry;
  entry.ChestId = 9;
  entry.SubmitTime = 1000;
  HANDLE opened = nullptr;
  ASSERT_EQ(chestGetHandle(nullptr, &opened), 0u);
  const UniqueChestHandle handle(opened);
  EXPECT_TRUE(SendChestEntryReport(entry, handle.get(), false));
  EXPECT_EQ(entry.SubmitTime, GetParam().submitTime);
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].flags, 0u);
  EXPECT_EQ(TemporaryFiles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, SubmitAnswerTest,
                         ::testing::Values(AnswerCase{"Sent", true, 1735689605}, AnswerCase{"Cancelled", false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabSubmissionsTest, AnEntryThatCannotBeCopiedIsNotOfferedAndLeavesNoCopy) {
  std::filesystem::path chest;
  ASSERT_EQ(machine::MapWindowsPath(u"C:\\Chest", chest), 0u);
  // Removes the data files but leaves index.xml, so the chest still lists entry 9 while copying it
  // out fails.
  for (const auto& file : std::filesystem::directory_iterator(chest)) {
    if (file.path().filename() != "index.xml") {
      std::filesystem::remove(file.path());
    }
  }
  SubmitChestEntryToLab(9);
  EXPECT_TRUE(host_.requests.empty());
  EXPECT_EQ(TemporaryFiles(), 0u);
}

// The first blank ends the address, the text up to " Props " is the detection name, and the
// remainder goes into the extra data. There is no file, so the path is empty and the form is not
// the HTML one.
TEST_F(LabSubmissionsTest, ReportsAnAddressSplitIntoItsParts) {
  ReportUrlFalsePositive(u"http://a.example/x Phish:Gen Props shield=web");

  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_FALSE(host_.html[0]);
  EXPECT_EQ(host_.requests[0].extraData, u"shield=web");
  EXPECT_EQ(host_.requests[0].flags, 4u);
  EXPECT_TRUE(host_.requests[0].path.empty());
  EXPECT_EQ(host_.requests[0].scanOrigin,
            u">>:_URL_FP_:<<\r\n\r\nVirus name: Phish:Gen\r\nOriginal file location: http://a.example/x\r\nComputer "
            u"name: " +
                ComputerName() + u"\r\nTime: 01.01.2025 00:00:00\r\n" + VersionPart());
}

TEST_F(LabSubmissionsTest, IgnoresTextsWithoutBlankOrProperties) {
  // The first text has no blank, the second lacks the properties, and the third has no detection
  // name between the address and "Props". Parsing yields no value for them, and reporting then
  // sends nothing.
  for (const std::u16string_view text : {u"http://a.example/x", u"http://a.example/x Phish:Gen", u"a Props"}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_FALSE(ParseUrlFalsePositive(text).has_value());
    ReportUrlFalsePositive(text);
  }
  EXPECT_TRUE(host_.requests.empty());
}

TEST_F(LabSubmissionsTest, WithoutHostNothingIsSentAndNoCopyStays) {
  // Takes away the host the fixture installed; its request list can then show that it was not
  // called.
  UseChestSubmitHost(nullptr);
  EXPECT_EQ(SubmitChestEntryToLab(7), 0u);
  // This text is complete, with address "a", name "b" and properties "c", so it is the absent host
  // and not the parser that keeps it from being sent.
  ReportUrlFalsePositive(u"a b Props c");
  EXPECT_TRUE(host_.requests.empty());
  EXPECT_EQ(TemporaryFiles(), 0u);
}

}  // namespace
