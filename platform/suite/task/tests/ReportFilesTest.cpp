/*
 * Checks both sources of a report path, the one tests set and the report folder, and which of them
 * goes first. It also checks the exact limit of the caller's buffer.
 */
#include "suite/task/ReportFiles.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr const char16_t* kTask = u"{00000000-0000-4000-8000-000000000001}";

class ReportFilesTest : public ::testing::Test {
 protected:
  // The set paths outlive a test, so they are taken away here, or the next test with the same task
  // would find them.
  ~ReportFilesTest() override { suite::task::ClearReportFilesToShow(); }

  // Kept small so that the limit is easy to reach; the 8 characters of "C:\a.XML" still fit.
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
  // 16 characters need 17 places with the terminator and are refused; the 15 below fill the buffer
  // exactly.
  suite::task::SetReportFileToShow(kTask, std::u16string(buffer_.size(), u'x'));
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, nullptr, buffer_.data(), buffer_.size()), ERROR_INSUFFICIENT_BUFFER);
  suite::task::SetReportFileToShow(kTask, std::u16string(buffer_.size() - 1, u'x'));
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, nullptr, buffer_.data(), buffer_.size()), ERROR_SUCCESS);
}

TEST_F(ReportFilesTest, TheEnginesReportIsFoundByTaskAndLabelUnlessTestsNamedAFile) {
  // A prefix of its own keeps the report folder under the test's control: it does not exist at the
  // first lookup, which therefore finds nothing.
  const machine::TemporaryPrefix prefix;
  std::array<char16_t, 260> buffer{};
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, u"Full: scan", buffer.data(), buffer.size()), ERROR_FILE_NOT_FOUND);
  const std::filesystem::path folder = machine::DriveFolder('C') / suite::task::kReportFolderInDrive;
  std::filesystem::create_directories(folder);
  const std::u16string name = suite::task::ReportFileName(kTask, u"Full: scan", suite::task::kTextReportExtension);
  EXPECT_EQ(name, std::u16string(kTask) + u" Full_ scan.txt") << "no colon in a file name";
  // The file is written under its host path, while the lookup answers the Windows path of the same
  // file.
  std::ofstream(folder / crt::Utf16ToUtf8(name)) << "report";
  ASSERT_EQ(tskGetReportFileToShow(kTask, 0, u"Full: scan", buffer.data(), buffer.size()), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer.data()), std::u16string(suite::task::kReportFolder) + u"\\" + name);
  // The label is part of the file name, so another label of the same task finds nothing.
  EXPECT_EQ(tskGetReportFileToShow(kTask, 0, u"Other", buffer.data(), buffer.size()), ERROR_FILE_NOT_FOUND);
  // The engine's report is still there, but the set path wins, even though no such file was
  // created.
  suite::task::SetReportFileToShow(kTask, u"C:\\a.XML");
  ASSERT_EQ(tskGetReportFileToShow(kTask, 0, u"Full: scan", buffer.data(), buffer.size()), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buffer.data()), u"C:\\a.XML");
}

}  // namespace
