#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

class RecordersTest : public testing::Test {
 protected:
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
  EXPECT_EQ(calls[1].caption, u"");
  EXPECT_EQ(calls[1].type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(RecordersTest, WinEventsAndCursorsAreRecordedInOrder) {
  NotifyWinEvent(EVENT_OBJECT_FOCUS, nullptr, OBJID_CLIENT, 3);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  EXPECT_EQ(SetCursor(hand), nullptr);
  EXPECT_EQ(SetCursor(nullptr), hand);
  auto events = win32::RecordedWinEvents();
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].event, EVENT_OBJECT_FOCUS);
  EXPECT_EQ(events[0].objectId, OBJID_CLIENT);
  EXPECT_EQ(events[0].childId, 3);
  EXPECT_EQ(win32::RecordedCursors(), (std::vector<HCURSOR>{hand, nullptr}));
}

TEST(TerminateProcessDeathTest, LogsTheRequestedCodeAndExitsWithItsLowByte) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TerminateProcess(GetCurrentProcess(), 666), testing::ExitedWithCode(666 % 256), "666");
  EXPECT_EXIT(ExitProcess(0x7FFF0011), testing::ExitedWithCode(0x11), "2147418129");
}

TEST(TerminateProcess, RefusesUnknownHandles) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  EXPECT_FALSE(TerminateProcess(event, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(event);
}

}  // namespace
