#include <cstdio>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/DebugOutput.h"

namespace {

// What the exit logger was given, as the UI log would be.
std::vector<std::string>& LoggedLines() {
  // Static because the logger is a plain function and cannot carry a test's state; it therefore
  // outlives each test and has to be cleared.
  static std::vector<std::string> lines;
  return lines;
}
void KeepLoggedLine(const char* line) { LoggedLines().emplace_back(line); }
// In a death test's child the logger's lines can only be seen on standard error.
void EchoLoggedLine(const char* line) { std::fprintf(stderr, "logged: %s\n", line); }

class RecordersTest : public testing::Test {
 protected:
  // Cleared before as well as after, so calls made by tests without this fixture do not count
  // either.
  void SetUp() override { win32::ClearRecorders(); }
  void TearDown() override { win32::ClearRecorders(); }
};

TEST_F(RecordersTest, MessageBoxAnswersWhatTheTestSetAndRecordsTheCall) {
  EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", MB_OK), IDOK);
  win32::SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
  auto calls = win32::RecordedMessageBoxes();
  ASSERT_EQ(calls.size(), 2U);
  EXPECT_EQ(calls[1].text, u"Delete?");
  // A missing caption is recorded as empty, although the written line says "Error" for it.
  EXPECT_EQ(calls[1].caption, u"");
  EXPECT_EQ(calls[1].type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(RecordersTest, WinEventsAndCursorsAreRecordedInOrder) {
  NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 3);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  // SetCursor answers the cursor it replaces: none at first, then the hand.
  EXPECT_EQ(SetCursor(hand), nullptr);
  EXPECT_EQ(SetCursor(nullptr), hand);
  auto events = win32::RecordedWinEvents();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(events[0].objectId, OBJID_CLIENT);
  EXPECT_EQ(events[0].childId, 3);
  EXPECT_EQ(win32::RecordedCursors(), (std::vector<HCURSOR>{hand, nullptr}));
}

TEST_F(RecordersTest, DebugOutputIsRecordedLineByLineUntilCleared) {
  OutputDebugStringW(u"first");
  // A null text still counts as a call and is recorded as an empty one.
  OutputDebugStringW(nullptr);
  OutputDebugStringW(u"Tray: add(0)");
  EXPECT_EQ(win32::RecordedDebugOutput(), (std::vector<std::u16string>{u"first", u"", u"Tray: add(0)"}));
  win32::ClearRecorders();
  EXPECT_TRUE(win32::RecordedDebugOutput().empty());
}

// Headless nobody sees a box: a failed start would end without its reason.
class HeadlessMessageBoxTest : public RecordersTest {
 protected:
  HeadlessMessageBoxTest() { LoggedLines().clear(); }
  // The logger stays set across tests, so it is taken out here, even after a failed check.
  ~HeadlessMessageBoxTest() override { win32::SetExitLogger(nullptr); }

  static std::string ShowCapturingStandardError(LPCWSTR text, LPCWSTR caption) {
    // Capturing covers this one call, so the returned text is exactly what the box wrote.
    testing::internal::CaptureStderr();
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONSTOP);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(HeadlessMessageBoxTest, EachBoxWritesItsCaptionAndTextOnOneLineToStandardErrorAndTheLogger) {
  struct Case {
    LPCWSTR text;
    LPCWSTR caption;
    std::string line;
  };
  // A null caption becomes "Error", as on Windows. Tabs and line ends are written as escapes so
  // that the box stays on one line, and other characters become UTF-8. The expected bytes are
  // split into several literals because a following "b" or "d" would be read as part of the hex
  // escape.
  const Case cases[] = {
      {u"Failed to init kdwData.dll (0/127)", u"Error", "message box \"Error\": Failed to init kdwData.dll (0/127)"},
      {u"The HTML engine is missing.", nullptr, "message box \"Error\": The HTML engine is missing."},
      {u"the title\tfirst\r\nsecond", u"Zemro", "message box \"Zemro\": the title\\tfirst\\r\\nsecond"},
      {u"S\u00fcd", u"\u00dcber",
       "message box \"\xc3\x9c"
       "ber\": S\xc3\xbc"
       "d"},
      {nullptr, u"Empty", "message box \"Empty\": "},
  };
  win32::SetExitLogger(&KeepLoggedLine);
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    LoggedLines().clear();
    // Standard error gets the line with a newline, the logger without one.
    EXPECT_EQ(ShowCapturingStandardError(test.text, test.caption), test.line + "\n");
    EXPECT_EQ(LoggedLines(), std::vector<std::string>{test.line});
  }
  // Writing a box out does not replace recording it.
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), std::size(cases));
}

TEST_F(HeadlessMessageBoxTest, BeforeTheLogIsSetUpStandardErrorStillSaysIt) {
  win32::SetExitLogger(nullptr);
  EXPECT_EQ(ShowCapturingStandardError(u"Failed to init kdwData.dll (0/127)", u"Error"),
            "message box \"Error\": Failed to init kdwData.dll (0/127)\n");
}

TEST(TerminateProcessDeathTest, LogsTheRequestedCodeAndExitsWithItsLowByte) {
  // The child starts the test program afresh instead of continuing a fork, so it does not inherit
  // locks held by other threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 666 = 2 * 256 + 154, so the system sees 154; the message keeps the full code, just as
  // 0x7FFF0011 is written as 2147418129 while the exit code is 0x11.
  EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 666), testing::ExitedWithCode(666 % 256), "666");
  EXPECT_EXIT(ExitProcess(0x7FFF0011), testing::ExitedWithCode(0x11), "2147418129");
}

// A normal end still reaches the log, where whoever reads it learns how the process ended.
TEST(TerminateProcessDeathTest, TheExitLineGoesToStandardErrorForNonZeroCodesOnlyAndAlwaysToTheLogger) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  using testing::AllOf;
  using testing::HasSubstr;
  using testing::Not;
  // The line without "logged:" is the direct one and comes first. Each logger is set inside the
  // child, so none of them remains for the next check.
  EXPECT_EXIT(
      {
        win32::SetExitLogger(&EchoLoggedLine);
        TerminateProcess(GetCurrentProcess(), 666);
      },
      testing::ExitedWithCode(154),
      AllOf(testing::StartsWith("TerminateProcess(666): process exits with code 154\n"),
            HasSubstr("logged: TerminateProcess(666): process exits with code 154\n")));
  // The low byte alone would read as a normal end.
  EXPECT_EXIT(
      {
        win32::SetExitLogger(&EchoLoggedLine);
        ExitProcess(256);
      },
      testing::ExitedWithCode(0),
      AllOf(testing::StartsWith("ExitProcess(256): process exits with code 0\n"),
            HasSubstr("logged: ExitProcess(256): process exits with code 0\n")));
  // The anchors allow the logger's line and nothing else, so a direct line for code 0 would fail
  // the match.
  EXPECT_EXIT(
      {
        win32::SetExitLogger(&EchoLoggedLine);
        TerminateProcess(GetCurrentProcess(), 0);
      },
      testing::ExitedWithCode(0), "^logged: TerminateProcess\\(0\\): process exits with code 0\n$");
  EXPECT_EXIT(
      {
        win32::SetExitLogger(&EchoLoggedLine);
        ExitProcess(0);
      },
      testing::ExitedWithCode(0), "^logged: ExitProcess\\(0\\): process exits with code 0\n$");
  // With code 0 and no logger set, the exit is not mentioned at all.
  EXPECT_EXIT(ExitProcess(0), testing::ExitedWithCode(0), Not(HasSubstr("process exits")));
}

TEST(TerminateProcess, RefusesUnknownHandles) {
  // A valid handle of the wrong kind; if it were taken for the own process, the test program would
  // end here.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(TerminateProcess(event, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

}  // namespace
