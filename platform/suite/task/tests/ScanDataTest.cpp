/*
 * Runs whole scans over three small files and compares the lines the callbacks wrote down with the
 * expected order. Stops, delays and failures are scripted through the scanner's test functions or
 * the prefix's script file. Tests with a delay run the scan on a second thread and move a manual
 * clock, so no real time has to pass.
 */
#include "suite/task/ScanData.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"

namespace {

// What the callbacks saw, and when they ask to stop.
struct Seen {
  std::vector<std::u16string> lines;
  // The number of lines from which a stop is asked; the default is never reached.
  size_t stopAtItem = SIZE_MAX;
  bool stopByFlag = false;
  void* context = nullptr;
};

Seen g_seen;
// Atomic because the test thread sets it while the scan thread reads it.
std::atomic<bool> g_stopAsked = false;

DWORD OnItem(TSK_SCAN_ITEM* item, BYTE aboutToScan, BYTE* stop, LPCWSTR path) {
  g_seen.context = item->data->context;
  std::u16string line = aboutToScan != 0 ? u"about " : u"done ";
  line += path;
  if (aboutToScan == 0) {
    line += item->detection != nullptr && item->detection->detected != 0
                ? u" " + crt::Utf8ToUtf16(item->detection->name)
                : u" clean";
  }
  g_seen.lines.push_back(line);
  *stop = g_seen.lines.size() >= g_seen.stopAtItem && !g_seen.stopByFlag ? 1 : 0;
  // Sets the record's flag and leaves the stop byte at 0, so each way of stopping is tested by
  // itself.
  if (g_seen.stopByFlag && g_seen.lines.size() >= g_seen.stopAtItem) {
    item->data->flags |= kTskStopRequested;
  }
  return 0;
}

DWORD ShouldStop(TSK_SCAN_ITEM*, BYTE* stop) {
  *stop = g_stopAsked ? 1 : 0;
  return 0;
}

class ScanDataTest : public ::testing::Test {
 protected:
  ScanDataTest() {
    g_seen = {};
    g_stopAsked = false;
    // The scanner's state belongs to the process, so scripts and calls of earlier tests must go
    // first.
    suite::task::ClearScannerScripts();
    const auto folder = prefix_.Root() / "drive_c" / "scan";
    std::filesystem::create_directories(folder / "sub");
    for (const char* name : {"12", "123.exe", "sub/a.txt"}) {
      std::ofstream(folder / name) << "x";
    }
  }
  ~ScanDataTest() override { suite::task::ClearScannerScripts(); }

  // Goes through the library's full order of calls. The record is local; its context points at
  // itself just to be non-null, and the areas slot must be null again after tskFreeData.
  DWORD RunScan() {
    TSK_SCAN_DATA data{};
    data.context = &data;
    tskInitLibrary(0, 0);
    tskAddArea(u"C:\\scan", &data.areas, 0);
    const DWORD status = tskExecData(&data, &OnItem, 0, &ShouldStop);
    tskFreeData(&data);
    tskFreeLibrary();
    EXPECT_EQ(data.areas, nullptr);
    return status;
  }

  machine::TemporaryPrefix prefix_;
};

TEST(ScanDataLayoutTest, TheHomeOffsetsMoveOnlyBehindAddressSlots) {
  // Extra bytes per address slot: 0 with 4-byte pointers, 4 with 8-byte ones. `name` has three
  // slots before it, so it then lies at 0xB0 + 12 = 0xBC.
  constexpr size_t grow = sizeof(void*) - 4;
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, flags), 0x04u);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, context), 0x08u);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, value28), 0x28u + grow);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, areas), 0x54u + grow);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, value5C), 0x5Cu + 2 * grow);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, heapBlock), 0x98u + 2 * grow);
  EXPECT_EQ(offsetof(TSK_SCAN_DATA, name), 0xB0u + 3 * grow);
  EXPECT_EQ(offsetof(TSK_SCAN_ITEM, detection), 0x10u + grow);
  EXPECT_EQ(offsetof(TSK_SCAN_ITEM, error), 0x14u + 2 * grow);
  EXPECT_EQ(offsetof(TSK_DETECTION, name), 64u);
}

TEST_F(ScanDataTest, EveryFileIsAnnouncedThenReportedWithItsScriptedResults) {
  // The script's upper-case name must match "123.exe" on disk. Its two results give two pairs of
  // notice and result, the second with the inner object added to the path.
  suite::task::ScriptFileScan(u"123.EXE", {{u"", "Trojan.A"}, {u"|inner.com", ""}});
  EXPECT_EQ(RunScan(), ERROR_SUCCESS);
  EXPECT_EQ(g_seen.lines,
            (std::vector<std::u16string>{u"about C:\\scan\\12", u"done C:\\scan\\12 clean", u"about C:\\scan\\123.exe",
                                         u"done C:\\scan\\123.exe Trojan.A", u"about C:\\scan\\123.exe|inner.com",
                                         u"done C:\\scan\\123.exe|inner.com clean", u"about C:\\scan\\sub\\a.txt",
                                         u"done C:\\scan\\sub\\a.txt clean"}));
  EXPECT_NE(g_seen.context, nullptr);
  const auto calls = suite::task::RecordedScanCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls.front(), u"tskInitLibrary(0, 0)");
  EXPECT_EQ(calls[1], u"tskAddArea(C:\\scan, 0)");
}

struct StopCase {
  const char* name;
  bool byFlag;
};

class ScanStopTest : public ScanDataTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ScanStopTest, AStopRequestEndsTheScanAtOnce) {
  // The third line is the notice of "123.exe", after the two lines of "12". The scan must end
  // there, before that file's result, and still answer success.
  g_seen.stopAtItem = 3;
  g_seen.stopByFlag = GetParam().byFlag;
  EXPECT_EQ(RunScan(), ERROR_SUCCESS);
  EXPECT_EQ(g_seen.lines.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Ways, ScanStopTest,
                         ::testing::Values(StopCase{"StopByte", false}, StopCase{"FlagsWord", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScanDataTest, EachFileTakesTheScriptedTimeOnTheClock) {
  crt::ManualClock clock;
  const crt::ScopedClock installed(clock);
  suite::task::SetPerFileScanDelay(1000);
  std::thread scan([this] { RunScan(); });
  for (size_t file = 1; file <= 3; ++file) {
    // Once the scanner waits for this time it writes no more lines until the clock moves, so they
    // can be read here. For the second file the time is 2000 and there are 3 lines: two for the
    // first file and one notice.
    clock.WaitForWaiterUntil(1000 * file);
    EXPECT_EQ(g_seen.lines.size(), 2 * file - 1);
    clock.Advance(1000);
  }
  scan.join();
  EXPECT_EQ(g_seen.lines.size(), 6u);
}

TEST_F(ScanDataTest, AStopAskedWhileAFileTakesItsTimeEndsTheScanWhenTheClockMoves) {
  crt::ManualClock clock;
  const crt::ScopedClock installed(clock);
  suite::task::SetPerFileScanDelay(1000);
  std::thread scan([this] { RunScan(); });
  // The stop must not be asked before the scanner waits, or the check ahead of the first file
  // would end the scan without a notice.
  clock.WaitForWaiterUntil(1000);
  g_stopAsked = true;
  // One millisecond is far short of the delay of 1000, so it is the stop that ends the wait, not
  // the deadline.
  clock.Advance(1);
  scan.join();
  EXPECT_EQ(g_seen.lines, std::vector<std::u16string>{u"about C:\\scan\\12"});
}

TEST_F(ScanDataTest, AProgramRunTakesItsDetectionsAndDelayFromThePrefix) {
  // Must be written before the scan starts, as tskInitLibrary reads it. The first and last lines
  // are no commands, and "detect 12" lacks a detection name, so "12" stays clean. The line ends
  // test that the carriage return is removed.
  std::ofstream(prefix_.Root() / "task-scans.txt")
      << "# the run's scans\r\ndelay 1000\r\ndetect 123.exe Win32:Scripted Name\r\ndetect 12\r\nwhatever\r\n";
  crt::ManualClock clock;
  const crt::ScopedClock installed(clock);
  std::thread scan([this] { RunScan(); });
  for (size_t file = 1; file <= 3; ++file) {
    clock.WaitForWaiterUntil(1000 * file);
    clock.Advance(1000);
  }
  scan.join();
  EXPECT_EQ(g_seen.lines,
            (std::vector<std::u16string>{u"about C:\\scan\\12", u"done C:\\scan\\12 clean", u"about C:\\scan\\123.exe",
                                         u"done C:\\scan\\123.exe Win32:Scripted Name", u"about C:\\scan\\sub\\a.txt",
                                         u"done C:\\scan\\sub\\a.txt clean"}));
}

TEST_F(ScanDataTest, AFailingOrUnreadyLibraryScansNothing) {
  // The failure is used up by the first run, which also frees the library, so the direct call
  // below meets a library that is not ready.
  suite::task::FailNextScan(ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(RunScan(), ERROR_NOT_ENOUGH_MEMORY);
  TSK_SCAN_DATA data{};
  EXPECT_EQ(tskExecData(&data, &OnItem, 0, &ShouldStop), ERROR_NOT_READY);
  EXPECT_TRUE(g_seen.lines.empty());
}

}  // namespace
