// Shredding jobs on real files of a temporary prefix: what they overwrite, remove and leave alone, what they
// report, and how they end, fail and stop.

#include "enginesim/shredder/Shredder.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "fs/Drives.h"
#include "fs/Files.h"
#include "fs/WriteBudget.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "win32/UniqueHandle.h"

namespace enginesim::shredder {
namespace {

// The value is the action for an item, the percentage for a percent and 1 or 0 for the end; only
// items carry a path. The defaulted comparison lets tests compare whole lists of reports.
struct Report {
  int kind;  // 1 item, 3 percent, 7 end, as the engine tells them
  int value;
  std::u16string path;
  bool operator==(const Report&) const = default;
};

// The job's thread adds to the record while the test's thread waits and reads, so both lists are
// touched only under the mutex.
class RecordedReports final : public ShredderReports {
 public:
  void OnItem(const std::u16string& windowsPath, int32_t action) override { Add({1, action, windowsPath}); }
  void OnPercent(int32_t percent) override { Add({3, percent, u""}); }
  void OnJournalLine(std::string line) override {
    std::lock_guard lock(mutex_);
    // Lines are joined into one text, so a test can search for several lines at once and thereby
    // check that they follow each other directly.
    journal_ += line + "\n";
  }
  void OnEnd(bool succeeded) override { Add({7, succeeded ? 1 : 0, u""}); }

  // The reports of the next job once it has ended, taken from the record.
  std::vector<Report> WaitForEnd() {
    std::unique_lock lock(mutex_);
    const auto isEnd = [](const Report& report) { return report.kind == 7; };
    // The condition looks at the record itself, so an end that came before this wait began is
    // found as well.
    ended_.wait(lock, [&] { return std::any_of(reports_.begin(), reports_.end(), isEnd); });
    // The + 1 takes the end report along as the job's last one.
    const auto end = std::find_if(reports_.begin(), reports_.end(), isEnd) + 1;
    std::vector<Report> job(reports_.begin(), end);
    // Without this the next call would find the old end and return at once.
    reports_.erase(reports_.begin(), end);
    return job;
  }
  std::string Journal() {
    std::lock_guard lock(mutex_);
    return journal_;
  }

 private:
  void Add(Report report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(std::move(report));
    // Wakes the waiter for every report; its condition sends it back to sleep until an end is
    // among them.
    ended_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ended_;
  std::vector<Report> reports_;
  std::string journal_;
};

std::vector<Report> OfKind(const std::vector<Report>& reports, int kind) {
  std::vector<Report> chosen;
  for (const Report& report : reports) {
    if (report.kind == kind) {
      chosen.push_back(report);
    }
  }
  return chosen;
}

// Gives each test a temporary prefix with a drive D, and a folder outside the prefix whose file
// must survive whatever a job does.
class ShredderTest : public ::testing::Test {
 protected:
  ShredderTest() {
    // The path checks refuse a drive whose folder does not exist, so D has to be made before the
    // first target is built.
    std::filesystem::create_directories(machine::DriveFolder('d'));
    std::filesystem::create_directories(outside_);
    WriteHost(outside_ / "outside.txt", "outside");
  }
  ~ShredderTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(outside_, ignored);
  }

  static std::filesystem::path Host(const std::u16string& windowsPath) {
    std::filesystem::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  static void WriteHost(const std::filesystem::path& host, const std::string& bytes) {
    std::filesystem::create_directories(host.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before a job opens it. Empty bytes still create the file.
    std::ofstream(host, std::ios::binary) << bytes;
  }
  static void Write(const std::u16string& windowsPath, const std::string& bytes) {
    WriteHost(Host(windowsPath), bytes);
  }
  static std::string Read(const std::filesystem::path& host) {
    std::ostringstream text;
    text << std::ifstream(host, std::ios::binary).rdbuf();
    return text.str();
  }
  // Builds targets by the real check, so a test whose path is refused fails here and not somewhere
  // inside the job.
  static ShredTarget Target(const std::u16string& path) {
    ShredTarget target;
    EXPECT_EQ(CheckShredPath(path, target), ERROR_SUCCESS);
    return target;
  }
  static ShredJob FilesJob(std::vector<std::u16string> paths, DWORD algorithm = 2, DWORD passes = 1) {
    ShredJob job;
    for (const std::u16string& path : paths) {
      job.targets.push_back(Target(path));
    }
    job.algorithm = algorithm;
    job.passes = passes;
    return job;
  }
  // Runs the job to its end and answers its reports.
  std::vector<Report> Run(ShredJob job) {
    // Waits for the end report, so files, journal and pass counts can be examined as soon as this
    // returns.
    EXPECT_EQ(shredder_.Start(std::move(job)), ERROR_SUCCESS);
    return reports_.WaitForEnd();
  }
  // Counts each file's passes: the writes at offset 0.
  void CountPasses(const WriteEvent& event) {
    std::lock_guard lock(passesMutex_);
    // A pass starts at offset 0 and its later blocks lie further on, so a file written in several
    // blocks still counts once per pass. A file without bytes gets no write and never enters the
    // map.
    if (event.offset == 0) {
      ++passes_[event.windowsPath];
    }
  }

  machine::TemporaryPrefix prefix_;
  const std::filesystem::path outside_ = prefix_.Root().parent_path() / (prefix_.Root().filename().string() + "-out");
  RecordedReports reports_;
  std::mutex passesMutex_;
  std::map<std::u16string, int> passes_;
  // Tests replace this to act in the middle of a write.
  std::function<void(const WriteEvent&)> observer_ = [this](const WriteEvent& event) { CountPasses(event); };
  // The lambda looks observer_ up at each event, so a replacement takes effect although the
  // shredder was built earlier. Declared last, the shredder is destroyed first: its destructor
  // stops and joins the thread while the reports, the counts and the observer still exist.
  Shredder shredder_{reports_, [this](const WriteEvent& event) { observer_(event); }};
};

TEST_F(ShredderTest, AFolderIsOverwrittenPassByPassAndRemovedWithAllItHolds) {
  const std::u16string folder = u"C:\\Users\\user\\Documents\\report";
  Write(folder + u"\\a.txt", std::string(100000, 'a'));
  Write(folder + u"\\sub\\b.txt", "bbb");
  Write(folder + u"\\empty.txt", "");
  const std::vector<Report> reports = Run(FilesJob({folder}, 2, 3));

  EXPECT_FALSE(std::filesystem::exists(Host(folder)));
  EXPECT_TRUE(std::filesystem::exists(Host(u"C:\\Users\\user\\Documents")));
  // empty.txt is missing on purpose: it is reported as overwritten and removed below, but there
  // was no byte to write.
  EXPECT_EQ(passes_, (std::map<std::u16string, int>{{folder + u"\\a.txt", 3}, {folder + u"\\sub\\b.txt", 3}}));
  // The order is part of the check: a folder is removed only after all it holds, so sub comes
  // after b.txt and the target itself comes last.
  EXPECT_EQ(OfKind(reports, 1), (std::vector<Report>{{1, kOverwritingAction, folder + u"\\a.txt"},
                                                     {1, kRemovingAction, folder + u"\\a.txt"},
                                                     {1, kOverwritingAction, folder + u"\\empty.txt"},
                                                     {1, kRemovingAction, folder + u"\\empty.txt"},
                                                     {1, kOverwritingAction, folder + u"\\sub\\b.txt"},
                                                     {1, kRemovingAction, folder + u"\\sub\\b.txt"},
                                                     {1, kRemovingAction, folder + u"\\sub"},
                                                     {1, kRemovingAction, folder}}));
  const std::vector<Report> percents = OfKind(reports, 3);
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front().value, 0);
  EXPECT_EQ(percents.back().value, 100);
  // The percentage may never fall, even across the passes and files of one job.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end(),
                             [](const Report& a, const Report& b) { return a.value < b.value; }));
  EXPECT_EQ(reports.back(), (Report{7, 1, u""}));
  const std::string journal = reports_.Journal();
  EXPECT_NE(journal.find("shred C:\\Users\\user\\Documents\\report\\a.txt: overwritten 3 times\n"
                         "shred C:\\Users\\user\\Documents\\report\\a.txt: removed\n"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("shred C:\\Users\\user\\Documents\\report: removed\nshred end: succeeded\n"),
            std::string::npos)
      << journal;
}

TEST_F(ShredderTest, TheAlgorithmsDecideHowOftenAFileIsOverwritten) {
  // Pairs of algorithm and passes asked for. Algorithms 0 and 1 write 26 and 3 times though 1 and
  // 7 were asked for; with algorithm 2 a request for 0 becomes 1, and with algorithm 5 a request
  // for 250 is cut to 100.
  const std::vector<std::pair<DWORD, DWORD>> algorithmsAndPasses = {{0, 1}, {1, 7}, {2, 0}, {5, 250}};
  const std::vector<int> expected = {26, 3, 1, 100};
  for (size_t i = 0; i < algorithmsAndPasses.size(); ++i) {
    // Each round has its own file name, f0.bin to f3.bin, because the pass counts add up over all
    // jobs of the test.
    const std::u16string file = u"D:\\f" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".bin";
    Write(file, "x");
    const auto [algorithm, passes] = algorithmsAndPasses[i];
    EXPECT_EQ(Run(FilesJob({file}, algorithm, passes)).back(), (Report{7, 1, u""}));
    EXPECT_EQ(passes_[file], expected[i]) << "algorithm " << algorithm;
  }
}

TEST_F(ShredderTest, LinksInsideAFolderAreRemovedAndWhatTheyPointAtIsLeftAlone) {
  const std::u16string folder = u"D:\\data";
  Write(folder + u"\\own.txt", "own");
  std::filesystem::create_symlink(outside_ / "outside.txt", Host(folder) / "to-file");
  std::filesystem::create_directory_symlink(outside_, Host(folder) / "to-folder");
  // This link stands in the list itself and points into the folder listed before it, so it covers
  // a link given as a target, next to the two found inside a folder.
  std::filesystem::create_symlink(Host(folder + u"\\own.txt"), machine::DriveFolder('d') / "listed-link");

  EXPECT_EQ(Run(FilesJob({folder, u"D:\\listed-link"})).back(), (Report{7, 1, u""}));
  // symlink_status looks at the link itself; a plain exists would follow a link left behind with
  // its target gone and wrongly report it as removed.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Host(folder))));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(machine::DriveFolder('d') / "listed-link")));
  EXPECT_EQ(Read(outside_ / "outside.txt"), "outside");
  // Besides the content, the folder's listing is compared, so a renamed or added file outside
  // would show too.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(outside_), {}),
            std::vector<std::filesystem::path>{outside_ / "outside.txt"});
  EXPECT_NE(reports_.Journal().find("shred D:\\data\\to-folder: link removed\n"), std::string::npos);
}

// The folder below the target is swapped for a link to a folder outside while the job writes the file before it:
// the file seen through the link is not written, and the rest of the job goes on.
TEST_F(ShredderTest, AFolderSwappedForALinkWhileTheJobRunsStopsItsItemsAndTheOutsideStaysIntact) {
  const std::u16string folder = u"D:\\data";
  Write(folder + u"\\a.txt", "aaa");
  Write(folder + u"\\sub\\b.txt", "inside");
  WriteHost(outside_ / "b.txt", "outside b");
  bool swapped = false;
  // The observer runs during the write of a.txt, which fixes the moment of the swap: the job is
  // under way and b.txt has not had its turn. The flag keeps later writes of a.txt from swapping
  // again.
  observer_ = [&](const WriteEvent& event) {
    if (!swapped && event.windowsPath == folder + u"\\a.txt") {
      swapped = true;
      // The real folder is moved aside, not deleted, so the link can take its name.
      std::filesystem::rename(Host(folder + u"\\sub"), machine::DriveFolder('d') / "moved");
      std::filesystem::create_directory_symlink(outside_, Host(folder) / "sub");
    }
  };

  EXPECT_EQ(Run(FilesJob({folder})).back(), (Report{7, 0, u""}));
  ASSERT_TRUE(swapped);
  EXPECT_EQ(Read(outside_ / "b.txt"), "outside b");
  EXPECT_EQ(Read(outside_ / "outside.txt"), "outside");
  // The two are outside.txt from the fixture and the b.txt written above.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside_), {}), 2);
  EXPECT_FALSE(std::filesystem::exists(Host(folder + u"\\a.txt")));
  const std::string journal = reports_.Journal();
  // Error 5 is ERROR_ACCESS_DENIED, what the folder walk answers for a link on the way.
  EXPECT_NE(journal.find("shred D:\\data\\sub\\b.txt: error 5\n"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("shred D:\\data\\sub\\b.txt: overwritten"), std::string::npos) << journal;
}

// Overwriting a file in place writes every name it has: one with a second name (here outside the prefix) is left
// whole, reported as not shredded with the reason, and the job's other files are shredded.
TEST_F(ShredderTest, AFileWithASecondNameIsNotShreddedAndEveryNameKeepsItsContent) {
  Write(u"D:\\linked.txt", "shared content");
  Write(u"D:\\own.txt", "own");
  // A hard link is a second name for the same bytes, so overwriting through one name would destroy
  // what the other shows.
  std::filesystem::create_hard_link(Host(u"D:\\linked.txt"), outside_ / "second-name.txt");

  EXPECT_EQ(Run(FilesJob({u"D:\\linked.txt", u"D:\\own.txt"})).back(), (Report{7, 0, u""}));
  EXPECT_EQ(Read(Host(u"D:\\linked.txt")), "shared content");
  EXPECT_EQ(Read(outside_ / "second-name.txt"), "shared content");
  EXPECT_FALSE(std::filesystem::exists(Host(u"D:\\own.txt")));
  // count is used because the index operator would add the missing entry it asks for.
  EXPECT_EQ(passes_.count(u"D:\\linked.txt"), 0u) << "not one byte written";
  const std::string journal = reports_.Journal();
  EXPECT_NE(journal.find("shred D:\\linked.txt: not shredded, the file has 2 names and overwriting it would empty "
                         "the others too\n"),
            std::string::npos)
      << journal;
}

// The two failing files stand between two good ones, so the removal of z.txt proves that the job
// goes on after a failure.
TEST_F(ShredderTest, AFileThatCannotBeOpenedFailsTheJobAndTheOthersAreShredded) {
  Write(u"D:\\a.txt", "a");
  Write(u"D:\\held.txt", "held");
  Write(u"D:\\z.txt", "z");
  // Another program holds the file open and shares nothing.
  const win32::UniqueHandle held(
      CreateFileW(u"D:\\held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held);

  const std::vector<Report> reports = Run(FilesJob({u"D:\\a.txt", u"D:\\held.txt", u"D:\\missing.txt", u"D:\\z.txt"}));
  EXPECT_EQ(reports.back(), (Report{7, 0, u""}));
  EXPECT_FALSE(std::filesystem::exists(Host(u"D:\\a.txt")));
  EXPECT_FALSE(std::filesystem::exists(Host(u"D:\\z.txt")));
  EXPECT_EQ(Read(Host(u"D:\\held.txt")), "held");
  const std::string journal = reports_.Journal();
  // Error 32 is the sharing violation caused by the open handle, which lives until the test ends;
  // error 2 below is a file not found. The missing file passes the path check and fails only in
  // the job.
  EXPECT_NE(journal.find("shred D:\\held.txt: error 32\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("shred D:\\missing.txt: error 2\n"), std::string::npos) << journal;
  EXPECT_NE(journal.find("shred end: failed\n"), std::string::npos) << journal;
}

TEST_F(ShredderTest, AWholeDriveIsEmptiedAndItsFolderStays) {
  Write(u"D:\\a.txt", "a");
  Write(u"D:\\folder\\b.txt", "b");
  ShredJob job;
  // The check fills the new list element in place.
  ASSERT_EQ(CheckDriveRoot(u"D:\\", job.targets.emplace_back()), ERROR_SUCCESS);
  // Keeps the target, here the drive's own folder; the folder below it is removed like any other
  // item.
  job.keepTargetFolders = true;

  EXPECT_EQ(Run(std::move(job)).back(), (Report{7, 1, u""}));
  EXPECT_TRUE(std::filesystem::is_directory(machine::DriveFolder('d')));
  EXPECT_TRUE(std::filesystem::is_empty(machine::DriveFolder('d')));
}

TEST_F(ShredderTest, FreeSpaceIsFilledUpToWhatTheDriveHasFreeAndTheFillerRemoved) {
  Write(u"D:\\keep.txt", "keep");
  fs::DriveInfo drive;
  // The drive is given 3 * 1024 * 1024 = 3145728 bytes of free space, the number the journal must
  // show at the end.
  drive.space = fs::FreeSpace{3 * 1024 * 1024, 8 * 1024 * 1024, 3 * 1024 * 1024};
  const fs::ScopedDriveInfo scoped(u'd', drive);
  ShredJob job;
  ASSERT_EQ(CheckDriveRoot(u"D:\\", job.targets.emplace_back()), ERROR_SUCCESS);
  job.fill = FreeSpaceFillFor(job.targets.back());
  // The root was needed only to work out the fill. Left in the list it would be shredded as a
  // target, and keep.txt with it.
  job.targets.clear();
  job.passes = 2;
  // Copied now because the job is moved into the run below.
  const std::u16string filler = job.fill->fillerPath;
  // rfind with position 0 can match only at the start, so this tests the prefix of the name.
  EXPECT_EQ(filler.rfind(u"D:\\~shredder_fill_", 0), 0u);
  EXPECT_EQ(job.fill->bytes, 3u * 1024 * 1024);

  const std::vector<Report> reports = Run(std::move(job));
  EXPECT_EQ(reports.back(), (Report{7, 1, u""}));
  EXPECT_EQ(passes_[filler], 2);
  EXPECT_FALSE(std::filesystem::exists(Host(filler)));
  EXPECT_EQ(Read(Host(u"D:\\keep.txt")), "keep");
  // The single entry left is keep.txt, so no filler remains under a random name either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine::DriveFolder('d')), {}), 1);
  EXPECT_NE(reports_.Journal().find(": filled 3145728 bytes, overwritten 2 times\n"), std::string::npos)
      << reports_.Journal();
}

TEST_F(ShredderTest, TheFillerNeverTakesMoreThanItsCap) {
  fs::DriveInfo drive;
  // 1 << 40 bytes is 1 TiB, far above the cap of 64 * 1024 * 1024 = 67108864 bytes expected below.
  drive.space = fs::FreeSpace{1ULL << 40, 1ULL << 41, 1ULL << 40};
  const fs::ScopedDriveInfo scoped(u'd', drive);
  ShredTarget target;
  ASSERT_EQ(CheckDriveRoot(u"D:\\", target), ERROR_SUCCESS);
  EXPECT_EQ(FreeSpaceFillFor(target).bytes, 64u * 1024 * 1024);
}

TEST_F(ShredderTest, AFullDiskEndsTheFillWithoutError) {
  // The budget of 200000 bytes ends well before the 3145728 the fill asks for.
  const fs::WriteBudget budget(200000);
  ShredJob job;
  job.fill = FreeSpaceFill{u"D:\\~fill.tmp", 3 * 1024 * 1024};

  const std::vector<Report> reports = Run(std::move(job));
  EXPECT_EQ(reports.back(), (Report{7, 1, u""}));
  // The percentage still reaches 100, although only 200000 bytes were written.
  EXPECT_EQ(OfKind(reports, 3).back().value, 100);
  EXPECT_FALSE(std::filesystem::exists(Host(u"D:\\~fill.tmp")));
  EXPECT_NE(reports_.Journal().find("filled 200000 bytes"), std::string::npos) << reports_.Journal();
}

TEST_F(ShredderTest, ACancelStopsWithinOneWriteLeavesTheFileTruncatedAndAnotherJobCanStart) {
  Write(u"D:\\large.bin", std::string(1024 * 1024, 'x'));
  std::mutex mutex;
  // The _any variant is needed because only it can wait on a stop token.
  std::condition_variable_any cancelled;
  std::promise<void> writing;
  int writes = 0;
  observer_ = [&](const WriteEvent& event) {
    std::unique_lock lock(mutex);
    // Only the first write may set the promise; setting it twice throws.
    if (++writes == 1) {
      writing.set_value();
    }
    // The condition is never true, so the wait ends only when a stop is requested, and the job
    // stays inside its first write until then.
    cancelled.wait(lock, event.stop, [] { return false; });
  };
  ASSERT_EQ(shredder_.Start(FilesJob({u"D:\\large.bin"})), ERROR_SUCCESS);
  // Once this returns the job is inside a write, so the second start is sure to meet a running
  // job.
  writing.get_future().wait();
  EXPECT_EQ(shredder_.Start(FilesJob({u"D:\\large.bin"})), ERROR_BUSY) << "a second start while one runs";
  shredder_.Cancel();

  // Read without the mutex: Cancel has joined the job's thread, so nothing changes the count any
  // more.
  EXPECT_EQ(writes, 1);
  // The cancelled job still reports its end, as failed. Taking its reports here also keeps them
  // out of the next job's.
  EXPECT_EQ(reports_.WaitForEnd().back(), (Report{7, 0, u""}));
  EXPECT_EQ(std::filesystem::file_size(Host(u"D:\\large.bin")), 0u) << "truncated, not removed";
  EXPECT_NE(reports_.Journal().find("shred D:\\large.bin: cancelled, truncated\nshred end: cancelled\n"),
            std::string::npos)
      << reports_.Journal();

  // The old observer would hold the next job in its first write until someone cancelled it.
  observer_ = [](const WriteEvent&) {};
  Write(u"D:\\next.txt", "next");
  EXPECT_EQ(Run(FilesJob({u"D:\\next.txt"})).back(), (Report{7, 1, u""}));
  EXPECT_FALSE(std::filesystem::exists(Host(u"D:\\next.txt")));
}

}  // namespace
}  // namespace enginesim::shredder
