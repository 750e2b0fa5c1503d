#include "suite/task/ReportFiles.h"

#include <array>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"

namespace {

constexpr const char16_t* kTask = u"{00000000-0000-4000-8000-000000000001}";

class ReportFilesTest : public ::testing::Test {
 protected:
  ~ReportFilesTest() override { suite::task::ClearReportFilesToShow(); }

  std::array<char16_t, 16> buffer_{};
};

TEST_F(ReportFilesTest, ATaskHasTheFileTestsGaveItUntilItIsTakenAway) {
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, u"Scan", buffer_.data(), buffer_.size()), ERROR_FILE_NOT_FOUND);
  suite::task::SetReportFileToShow(kTask, u"C:\\a.XML");
  ASSERT_EQ(tskGetReportFileToShow(kTask, 0, u"Scan", buffer_.data(), buffer_.size()), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer_.data()), u"C:\\a.XML");
  suite::task::SetReportFileToShow(kTask, u"");
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, u"Scan", buffer_.data(), buffer_.size()), ERROR_FILE_NOT_FOUND);
}

TEST_F(ReportFilesTest, APathThatLeavesNoRoomForItsTerminatorDoesNotFit) {
  suite::task::SetReportFileToShow(kTask, std::u16string(buffer_.size(), u'x'));
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, nullptr, buffer_.data(), buffer_.size()), ERROR_INSUFFICIENT_BUFFER);
  suite::task::SetReportFileToShow(kTask, std::u16string(buffer_.size() - 1, u'x'));
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, nullptr, buffer_.data(), buffer_.size()), ERROR_SUCCESS);
}

}  // namespace
