/*
 * Starts real processes in a temporary prefix: the programs are copies of the launch recorder, and
 * the line each appends to launched.txt shows which image ran with which arguments. The recorder
 * exits with the number in its first argument, which lets a test choose the code it expects.
 */
#include "tools/offering/LaunchProcess.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "OfferingTestSupport.h"
#include "crt/ErrorCodes.h"

namespace {

class LaunchProcessTest : public ::testing::Test {
 protected:
  void Install(const std::u16string& windowsPath) const {
    const std::filesystem::path host = offeringtest::Host(windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::filesystem::copy_file(ZM_LAUNCH_RECORDER, host);
  }
  std::string Launched() const {
    std::ifstream in(prefix_.Root() / "launched.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(LaunchProcessTest, APathWithBlanksStartsThatProgramAndItsExitCodeIsStoredWhenAsked) {
  // The decoy: for an unquoted path CreateProcessW would try C:\Program.exe first, and this copy
  // would then show up in the log.
  Install(u"C:\\Program.exe");
  Install(u"C:\\Program Files\\Vendor\\setup.exe");
  DWORD exitCode = 0;
  EXPECT_TRUE(kdw::offering::LaunchProcess(u"C:\\Program Files\\Vendor\\setup.exe", u"7 -installChrome", &exitCode));
  EXPECT_EQ(exitCode, 7u);
  EXPECT_EQ(Launched(), "C:\\Program Files\\Vendor\\setup.exe|7 -installChrome\n");
}

TEST_F(LaunchProcessTest, AQuotedCommandLineRunsAsStored) {
  Install(u"C:\\Program Files\\Vendor\\setup.exe");
  DWORD exitCode = 99;
  // The 3 belongs to the stored command line and the second text is appended to it, so the
  // recorder sees 3 first, as its exit code, and then --first-run.
  EXPECT_TRUE(kdw::offering::LaunchProcess(u"\"C:\\Program Files\\Vendor\\setup.exe\" 3", u"--first-run", &exitCode));
  EXPECT_EQ(exitCode, 3u);
  EXPECT_EQ(Launched(), "C:\\Program Files\\Vendor\\setup.exe|3 --first-run\n");
}

TEST_F(LaunchProcessTest, AProgramThatCannotStartStoresTheSystemsError) {
  DWORD exitCode = 0;
  EXPECT_FALSE(kdw::offering::LaunchProcess(u"C:\\Missing\\kdwOfferTool.exe", u"-checkChrome", &exitCode));
  EXPECT_EQ(exitCode, ERROR_FILE_NOT_FOUND);
  // The failure path must also accept a null location.
  EXPECT_FALSE(kdw::offering::LaunchProcess(u"C:\\Missing\\kdwOfferTool.exe", u"", nullptr));
}

}  // namespace
