/*
 * Checks that a file is replaced as a whole or left as it was. New content goes through a
 * temporary beside the target, named with ".new" added, and the tests look for that name on the
 * host to see that no leftover remains.
 */
#include "fs/WholeFiles.h"

#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "fs/WriteBudget.h"
#include "machine/TemporaryPrefix.h"

namespace {

constexpr const char16_t* kFile = u"C:\\ProgramData\\whole.txt";

class WholeFilesTest : public ::testing::Test {
 protected:
  WholeFilesTest() { std::filesystem::create_directories(HostFile().parent_path()); }

  std::filesystem::path HostFile() const { return prefix_.Root() / "drive_c" / "ProgramData" / "whole.txt"; }
  bool TemporaryLeft() const { return std::filesystem::exists(HostFile().string() + ".new"); }

  machine::TemporaryPrefix prefix_;
};

TEST_F(WholeFilesTest, AReplacedFileReadsBackWhole) {
  EXPECT_FALSE(fs::ReadWholeFile(kFile).has_value());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(fs::ReplaceWholeFile(kFile, "first"));
  // The length of 16 carries the embedded null; without it the string would end after the 6
  // letters of "second".
  ASSERT_TRUE(fs::ReplaceWholeFile(kFile, std::string("second\0with zero", 16)));
  EXPECT_EQ(fs::ReadWholeFile(kFile), std::string("second\0with zero", 16));
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(WholeFilesTest, AFailedWriteLeavesThePreviousFileAndNoTemporary) {
  ASSERT_TRUE(fs::ReplaceWholeFile(kFile, "previous"));
  {
    // The budget of 3 bytes runs out within the 26 bytes of new content. The block ends the budget
    // before the file is read back.
    const fs::WriteBudget diskFull(3);
    EXPECT_FALSE(fs::ReplaceWholeFile(kFile, "the new and longer content"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  }
  EXPECT_EQ(fs::ReadWholeFile(kFile), "previous");
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(WholeFilesTest, ATemporaryLeftByAKilledWriterIsReplacedAndTheNewFileTakesTheSecurityGiven) {
  // This leftover must neither block the replacement nor pass its own permissions on to the new
  // file.
  std::ofstream(HostFile().string() + ".new") << "half";
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  ASSERT_TRUE(fs::ReplaceWholeFile(kFile, "whole", &ownerOnly));
  EXPECT_EQ(fs::ReadWholeFile(kFile), "whole");
  struct stat status {};
  ASSERT_EQ(::stat(HostFile().c_str(), &status), 0);
  // The mask drops the file type bits, leaving read and write for the owner.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace
