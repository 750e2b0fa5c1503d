// The simulated engine's shredder through the loaded data library: real files of a fresh prefix shredded on the
// engine's thread, progress through the program's registered sink, refusals, the user's log and the journal.

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"

namespace {

constexpr char16_t kReport[] = u"C:\\Users\\user\\Documents\\report";
constexpr char16_t kUserLog[] = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\log\\shredder_user.log";

// One call of the sink. In these tests kind 7 ends a job, with value 1 for success and 0 for a
// failed or cancelled one; kind 1 comes with a path and kind 3 without.
struct Progress {
  int32_t kind;
  int32_t value;
  std::u16string path;
  bool operator==(const Progress&) const = default;
};

// The engine's thread adds to the list while the test's thread waits for it, so both hold the
// mutex when they touch seen_.
class ProgressSink final : public ZmSilentNotificationSink {
 public:
  DWORD OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) override {
    std::lock_guard lock(mutex_);
    // The path is copied, so the record does not depend on the caller's buffer, and a null path is
    // kept as an empty one.
    seen_.push_back({kind, value, path != nullptr ? path : u""});
    changed_.notify_all();
    return 0;
  }
  // Everything told up to and including the job's end.
  std::vector<Progress> UntilEnd() {
    std::unique_lock lock(mutex_);
    // The wait looks at the last entry only, so the end must be the last thing a job tells. If the
    // job ended before this call, the condition already holds and nothing is waited for.
    changed_.wait(lock, [&] { return !seen_.empty() && seen_.back().kind == 7; });
    // Leaves the list empty, so that a second job in the same test waits for its own end and does
    // not find the earlier one.
    return std::exchange(seen_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Progress> seen_;
};

class ShredderSimulationTest : public ::testing::Test {
 protected:
  ShredderSimulationTest() {
    // A folder beside the prefix, with a file of 7 bytes that no job may touch.
    std::filesystem::create_directories(outside_);
    std::ofstream(outside_ / "outside.txt") << "outside";
  }
  ~ShredderSimulationTest() override {
    std::error_code ignored;
    // The overload with an error code keeps a failed cleanup from throwing out of the destructor.
    std::filesystem::remove_all(outside_, ignored);
  }
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    core_ = engine_.Core();
    ASSERT_NE(core_, nullptr);
    ASSERT_EQ(core_->RegisterNotification(&sink_, 0, 0), 0u);
  }

  enginetest::LoadedEngine engine_;
  // Initialised from engine_, which therefore has to be declared before it. A prefix folder named
  // abc gives abc-out next to it, so two prefixes in the same parent do not share the folder.
  const std::filesystem::path outside_ =
      engine_.Prefix().Root().parent_path() / (engine_.Prefix().Root().filename().string() + "-out");
  IZemroCore* core_ = nullptr;
  ProgressSink sink_;
};

TEST_F(ShredderSimulationTest, AFolderOfTheUsersDocumentsIsShreddedAndTheFileItsLinkNamesIsLeftAlone) {
  engine_.Prefix().Write(std::u16string(kReport) + u"\\a.txt", "a");
  // The link stands inside the folder to be shredded and its target outside, so following it would
  // damage the target.
  std::filesystem::create_symlink(outside_ / "outside.txt", engine_.Prefix().Host(kReport) / "z-link");

  // The quotation marks belong to the list's syntax and not to the path; the journal counts one
  // path.
  ASSERT_EQ(core_->ShredFiles(u"\"C:\\Users\\user\\Documents\\report\"", 2, 1, u"E"), 0u);
  const std::vector<Progress> seen = sink_.UntilEnd();
  // The file is reported twice, as overwritten (61900) and as removed (61901). The link has only
  // the second report, since its content is never overwritten. The folder comes last, because it
  // can go only once it is empty.
  EXPECT_EQ(seen, (std::vector<Progress>{{3, 0, u""},
                                         {1, 61900, std::u16string(kReport) + u"\\a.txt"},
                                         {3, 100, u""},
                                         {1, 61901, std::u16string(kReport) + u"\\a.txt"},
                                         {1, 61901, std::u16string(kReport) + u"\\z-link"},
                                         {1, 61901, kReport},
                                         {7, 1, u""}}));
  EXPECT_FALSE(engine_.Prefix().Exists(kReport));
  EXPECT_TRUE(engine_.Prefix().Exists(u"C:\\Users\\user\\Documents"));
  EXPECT_EQ(std::filesystem::file_size(outside_ / "outside.txt"), 7u);
  EXPECT_NE(engine_.Journal().find("ShredFiles(1 paths, alg=2, passes=1, trim=E) -> 0\n"
                                   "shred C:\\Users\\user\\Documents\\report\\a.txt: overwritten 1 times\n"
                                   "shred C:\\Users\\user\\Documents\\report\\a.txt: removed\n"
                                   "shred C:\\Users\\user\\Documents\\report\\z-link: link removed\n"
                                   "shred C:\\Users\\user\\Documents\\report: removed\n"
                                   "shred end: succeeded\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(ShredderSimulationTest, ARefusedEntryStartsNothingAndTouchesNothing) {
  engine_.Prefix().Write(u"C:\\Users\\user\\keep.txt", "keep");
  // The first two lists start with a file that could be shredded, so they show that the whole list
  // is checked before the first file is touched.
  const std::vector<const char16_t*> lists = {u"C:\\Users\\user\\keep.txt;..\\..\\outside.txt",
                                              u"C:\\Users\\user\\keep.txt;Q:\\a.txt",
                                              u"\\\\?\\C:\\Users\\user\\keep.txt",
                                              u"\\\\.\\C:",
                                              u"\\\\server\\share\\keep.txt",
                                              u"C:\\",
                                              u""};
  for (const char16_t* list : lists) {
    EXPECT_NE(core_->ShredFiles(list, 2, 1, u""), 0u);
  }
  EXPECT_EQ(engine_.Prefix().Read(u"C:\\Users\\user\\keep.txt"), "keep");
  // The refused entry is journaled ahead of the call's own line, which still counts both paths.
  EXPECT_NE(
      engine_.Journal().find("shred ..\\..\\outside.txt: refused\nShredFiles(2 paths, alg=2, passes=1, trim=) -> 5\n"),
      std::string::npos)
      << engine_.Journal();
  EXPECT_EQ(core_->ShredPartition(u"C:\\", 2, 1), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "the Windows drive";
  EXPECT_EQ(core_->ShredPartition(u"Q:\\", 2, 1), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A free-space wipe takes a drive, not a folder on it.
  EXPECT_EQ(core_->ShredFreeSpace(u"C:\\Users", 2, 1, 1, 1, 1, 1), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ShredderSimulationTest, WhatCouldNotBeShreddedFailsTheJobAndGoesToTheUsersLog) {
  engine_.Prefix().Write(u"C:\\Users\\user\\a.txt", "a");
  // The start succeeds although one file is missing, because that is found out only while the job
  // runs. The other file is shredded all the same, and the job as a whole ends with 0.
  ASSERT_EQ(core_->ShredFiles(u"C:\\Users\\user\\a.txt;C:\\Users\\user\\missing.txt", 1, 1, u""), 0u);
  EXPECT_EQ(sink_.UntilEnd().back(), (Progress{7, 0, u""}));
  EXPECT_FALSE(engine_.Prefix().Exists(u"C:\\Users\\user\\a.txt"));
  EXPECT_EQ(engine_.Prefix().Read(kUserLog), "C:\\Users\\user\\missing.txt: could not be shredded, error 2\r\n");
}

TEST_F(ShredderSimulationTest, ADrivesContentIsShreddedAndItsFolderStays) {
  engine_.Prefix().Write(u"D:\\folder\\b.txt", "b");
  ASSERT_EQ(core_->ShredPartition(u"D:\\", 0, 1), 0u);
  EXPECT_EQ(sink_.UntilEnd().back(), (Progress{7, 1, u""}));
  // Drive D: is the folder drive_d of the prefix. It stands for the drive itself, so only its
  // content goes.
  EXPECT_TRUE(std::filesystem::is_empty(engine_.Prefix().Root() / "drive_d"));

  // Only the parts of a free-space wipe the host has no notion of: nothing to write, journaled.
  ASSERT_EQ(core_->ShredFreeSpace(u"D:\\", 2, 1, 0, 1, 1, 0), 0u);
  EXPECT_EQ(sink_.UntilEnd().back(), (Progress{7, 1, u""}));
  EXPECT_NE(engine_.Journal().find("ShredFreeSpace(D:\\, alg=2, passes=1, free=0, tips=1, mft=1, fat=0) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(ShredderSimulationTest, ASecondStartWhileOneRunsIsBusyAndACancelEndsTheJob) {
  // 4 MiB overwritten 100 times are 400 MiB of writing, which keeps the job running while the next
  // two calls are made. With a small file the job could be over before the second start.
  engine_.Prefix().Write(u"D:\\large.bin", std::string(4 * 1024 * 1024, 'x'));
  ASSERT_EQ(core_->ShredFiles(u"D:\\large.bin", 2, 100, u""), 0u);
  EXPECT_EQ(core_->ShredPartition(u"D:\\", 2, 1), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_EQ(core_->CancelShredding(), 0u);
  EXPECT_EQ(sink_.UntilEnd().back(), (Progress{7, 0, u""}));
  // 170 is the number of ERROR_BUSY; the refused start is journaled like any other call.
  EXPECT_NE(engine_.Journal().find("ShredPartition(D:\\, alg=2, passes=1) -> 170\n"), std::string::npos)
      << engine_.Journal();
  // The job's end stands before the cancel's own line, so the cancel is journaled only once the
  // job has stopped.
  EXPECT_NE(engine_.Journal().find("shred end: cancelled\nCancelShredding() -> 0\n"), std::string::npos)
      << engine_.Journal();
}

}  // namespace
