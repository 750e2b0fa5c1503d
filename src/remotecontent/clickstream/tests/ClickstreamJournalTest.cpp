/*
 * Checks the click-stream journal from the logger down to the bytes on disk, inside a temporary
 * prefix. The first fixture stays in one process with a fixed clock and a data folder recorded in
 * the registry. The second builds an installation and runs peer processes that append to the same
 * journal or hold its lock. Where a lock is held, a manual clock drives the waiting: the test
 * first waits until the writer sleeps until a known instant, then advances the time or kills the
 * holder, so the result does not depend on the machine's speed.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "PeerProcess.h"
#include "RunToCompletion.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"
#include "registry/Registry.h"
#include "remotecontent/clickstream/ClickstreamLogger.h"
#include "remotecontent/clickstream/JournalTarget.h"

namespace {

constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
constexpr const char16_t* kJournal = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\clickstream.log";
constexpr int64_t kNow = 1700000000;
// 134774 days of 86400 seconds lie between the start of Windows file time and that of Unix time.
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600;
// How often a writer looks again whether another has let go of the journal's lock.
constexpr uint64_t kRetryMs = 10;

std::filesystem::path Host(const std::u16string& path) {
  std::filesystem::path host;
  EXPECT_EQ(machine::MapWindowsPath(path, host), 0u);
  return host;
}

// A file that cannot be opened gives nothing, which tests tell apart from an empty file; binary
// mode keeps the CR LF line ends visible.
std::optional<std::string> Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void RecordDataFolder(const std::u16string& folder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size is in bytes and includes the terminating null: the 35 characters of kDataFolder give
  // (35 + 1) * 2 = 72.
  EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                           static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class ClickstreamJournalTest : public testing::Test {
 protected:
  ClickstreamJournalTest() {
    // File time counts steps of 100 ns, ten million to the second, so kNow becomes (1700000000 +
    // 11644473600) * 10000000 = 133444736000000000.
    clock_.SetSystemFileTime((kNow + kSecondsFrom1601To1970) * 10000000);
    RecordDataFolder(kDataFolder);
    std::filesystem::create_directories(Host(kDataFolder));
  }

  static std::optional<std::string> Journal() { return Bytes(Host(kJournal)); }
  static bool LockFileLeft() { return std::filesystem::exists(Host(std::u16string(kJournal) + u".lock")); }

  // The order of these members matters: the constructor body needs the prefix and the clock in
  // place, and scopedClock_ refers to clock_, so it must be built after it and destroyed before
  // it.
  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
};

TEST_F(ClickstreamJournalTest, EachClickIsOneLineOfTypeTimeAndTexts) {
  struct Case {
    const char* name;
    std::function<void(ClickstreamLogger&)> click;
    const char* line;
  };
  // The expected lines also fix some less obvious rules. A null product becomes <Unknown>, while
  // an empty one stays empty. Finish and cancel lines put the product id before the other text,
  // and an id passed as null still gives type 12, where leaving it out gives 11. CR and LF inside
  // a text each become a space, so CR LF leaves two, but a semicolon is kept as it is.
  const Case cases[] = {
      {"install all", [](ClickstreamLogger& logger) { logger.LogInstallAllClick(); }, "7;1700000000;"},
      {"toaster, no product", [](ClickstreamLogger& logger) { logger.LogToasterClick(nullptr); },
       "6;1700000000;<Unknown>"},
      {"toaster", [](ClickstreamLogger& logger) { logger.LogToasterClick("77"); }, "6;1700000000;77"},
      {"product update", [](ClickstreamLogger& logger) { logger.LogProductUpdateClick("1234", "1"); },
       "2;1700000000;1234;1"},
      {"update, no product", [](ClickstreamLogger& logger) { logger.LogProductUpdateClick(nullptr, ""); },
       "2;1700000000;<Unknown>;"},
      {"install one", [](ClickstreamLogger& logger) { logger.LogInstallClick("5"); }, "8;1700000000;5"},
      {"install one, empty id", [](ClickstreamLogger& logger) { logger.LogInstallClick(""); }, "8;1700000000;"},
      {"finish for products", [](ClickstreamLogger& logger) { logger.Write(MakeFinishClickEntry("acme", "P9")); },
       "10;1700000000;P9;acme"},
      {"finish for all", [](ClickstreamLogger& logger) { logger.Write(MakeFinishClickEntry("acme")); },
       "9;1700000000;acme"},
      {"cancel for all", [](ClickstreamLogger& logger) { logger.Write(MakeCloseClickEntry("acme")); },
       "11;1700000000;acme"},
      {"cancel for products, no id", [](ClickstreamLogger& logger) { logger.Write(MakeCloseClickEntry("", nullptr)); },
       "12;1700000000;<Unknown>;"},
      {"line ends inside a text", [](ClickstreamLogger& logger) { logger.LogInstallClick("a;b\r\nc\nd"); },
       "8;1700000000;a;b  c d"},
  };
  for (const Case& c : cases) {
    // Starts each case without a journal, so the comparison covers the whole file; removing a
    // missing file, as in the first pass, is no error.
    std::filesystem::remove(Host(kJournal));
    ClickstreamLogger logger;
    c.click(logger);
    EXPECT_EQ(Journal(), std::string(c.line) + "\r\n") << c.name;
    EXPECT_FALSE(LockFileLeft()) << c.name;
  }
}

TEST_F(ClickstreamJournalTest, LinesFollowOneAnotherAtTheTimeOfEachClick) {
  ClickstreamLogger logger;
  logger.LogInstallClick("1");
  clock_.Advance(61 * 1000);
  logger.LogInstallAllClick();
  EXPECT_EQ(Journal(), "8;1700000000;1\r\n7;1700000061;\r\n");
}

TEST_F(ClickstreamJournalTest, AMissingTextWithoutDefaultIsRefusedAndNothingIsWritten) {
  EXPECT_THROW(MakeProductUpdateClickEntry("1234", nullptr), std::invalid_argument);
  EXPECT_THROW(MakeFinishClickEntry(nullptr), std::invalid_argument);
  EXPECT_THROW(MakeCloseClickEntry(nullptr, "P9"), std::invalid_argument);
  ClickstreamLogger logger;
  // The product would fall back to <Unknown>, but the second text has no default. The logger
  // swallows the refusal, and as the entry never reaches a writer, not even an empty journal
  // appears.
  logger.LogProductUpdateClick("1234", nullptr);
  EXPECT_EQ(Journal(), std::nullopt);
}

TEST_F(ClickstreamJournalTest, ALockFileThatCannotBeMadeThrowsAndTheLoggerStaysQuiet) {
  // A directory in the lock file's place makes opening that path for writing fail, which is a
  // different error from a lock held by another writer.
  std::filesystem::create_directories(Host(std::u16string(kJournal) + u".lock"));
  try {
    OpenClickstreamJournal(kJournal)->write(MakeInstallAllClickEntry());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // journal_busy is a std::runtime_error too and would land in the same handler, so the exact
    // text is what proves which error was thrown.
    EXPECT_EQ(std::string(error.what()),
              "Cannot create lock file C:\\ProgramData\\ZEMRO Software\\Zemro\\clickstream.log.lock");
  }
  ClickstreamLogger logger;
  logger.LogInstallAllClick();
  logger.LogToasterClick("1");
  logger.LogProductUpdateClick("1", "2");
  logger.LogInstallClick("1");
  EXPECT_EQ(Journal(), std::nullopt);
}

TEST_F(ClickstreamJournalTest, WithoutTheDataFolderThereIsNoJournal) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  // Undoes what the fixture recorded, before the logger is built. The folder itself stays on disk,
  // so a logger that ignored the missing value could still create the journal there and fail the
  // last check.
  ASSERT_EQ(RegDeleteValueW(key, u"DataFolder"), ERROR_SUCCESS);
  RegCloseKey(key);
  ClickstreamLogger logger;
  logger.LogInstallAllClick();
  logger.Write(MakeFinishClickEntry("acme"));
  EXPECT_EQ(Journal(), std::nullopt);
}

TEST_F(ClickstreamJournalTest, AStreamTargetEndsEachLineWithCrLfAndFlushes) {
  const std::filesystem::path file = Host(u"C:\\stream.txt");
  auto stream = boost::make_shared<std::ofstream>(file, std::ios::binary);
  const auto target = zsp::clickstream::storage::createTarget(stream);
  target->append("one");
  // The stream is still open here, so the bytes can be seen only because append flushed them.
  EXPECT_EQ(Bytes(file), "one\r\n");
  target->append("");
  EXPECT_EQ(Bytes(file), "one\r\n\r\n");
}

TEST_F(ClickstreamJournalTest, ThreadsSharingOneWriterNeverInterleaveTheirLines) {
  // Each thread waits for the other's line on the time that really passes.
  crt::RealClock realClock;
  const crt::ScopedClock scopedRealClock(realClock);
  const auto writer = OpenClickstreamJournal(kJournal, 60000);
  constexpr int kLinesEach = 100;
  auto writeLines = [&writer](const char* product) {
    for (int i = 0; i < kLinesEach; ++i) {
      writer->write(MakeInstallClickEntry(product));
    }
  };
  std::thread first(writeLines, "first");
  std::thread second(writeLines, "second");
  first.join();
  second.join();
  std::istringstream lines(Journal().value_or(""));
  std::map<std::string, int> counts;
  for (std::string line; std::getline(lines, line);) {
    // Times differ from run to run on the real clock, so they are replaced by T before counting.
    // getline strips only the LF, which leaves the CR in the key; a torn or mixed line would form
    // a key of its own and break the comparison.
    ++counts[std::regex_replace(line, std::regex("^8;[0-9]+;"), "8;T;")];
  }
  EXPECT_EQ(counts, (std::map<std::string, int>{{"8;T;first\r", kLinesEach}, {"8;T;second\r", kLinesEach}}));
  EXPECT_FALSE(LockFileLeft());
}

// Whether some lock request on the file's inode is waiting, as the kernel lists it.
bool SomeLockWaitsOn(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    return false;
  }
  // The kernel writes a lock's file as major:minor:inode followed by a space, and marks a blocked
  // request with an arrow. The colon and space make the match exact: inode 42 is searched as ":42
  // ", which fits neither 142 nor 420.
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Other processes work on the data folder of a fresh installation made by the developer tools.
class ClickstreamProcessesTest : public testing::Test {
 protected:
  // Points this process at the new installation, so that Host and the logger resolve to the same
  // files as the peers. A failed tool run is fatal here, and the test body is then skipped.
  void SetUp() override {
    ASSERT_EQ(testsupport::RunToCompletion({ZM_MKPREFIX, installation_.string()}), 0);
    machine::SetPrefixRoot(installation_);
  }
  void TearDown() override { machine::SetPrefixRoot(scratch_.Root()); }

  std::vector<std::string> PeerArguments(std::vector<std::string> arguments) const {
    // The peer expects the prefix root ahead of its mode, so {"hold"} becomes the installation's
    // path followed by "hold".
    arguments.insert(arguments.begin(), installation_.string());
    return arguments;
  }
  static std::vector<std::string> JournalLines() {
    // A missing journal gives no lines, just as an empty one does. The CR stays at the end of each
    // line, which is why the patterns below end in \r.
    std::istringstream journal(Bytes(Host(kJournal)).value_or(""));
    std::vector<std::string> lines;
    for (std::string line; std::getline(journal, line);) {
      lines.push_back(line);
    }
    return lines;
  }

  machine::TemporaryPrefix scratch_;
  // Built from scratch_, so it must be declared after it.
  std::filesystem::path installation_ = scratch_.Root() / "installation";
};

TEST_F(ClickstreamProcessesTest, AWriterWaitsForAnotherProcessWithinItsPatienceAndThenGivesUp) {
  testing_support::PeerProcess holder(ZM_CLICKSTREAM_PEER, PeerArguments({"hold"}));
  // The peer prints this only once it has the lock, so the writer below is sure to find it taken.
  ASSERT_EQ(holder.ReadLine(), "locked");
  crt::ManualClock clock;
  const crt::ScopedClock scopedClock(clock);
  const auto writer = OpenClickstreamJournal(kJournal);

  std::thread givingUp([&writer] {
    EXPECT_THROW(writer->write(MakeInstallClickEntry("given up")), zsp::clickstream::lock::journal_busy);
  });
  // The clock starts at 0 and the first try fails, so the writer sleeps until 10. Without this
  // wait the clock could move before the writer has worked out its deadline.
  clock.WaitForWaiterUntil(kRetryMs);
  // One jump takes the clock to 2000, which is the deadline itself; the next failed try then
  // counts as out of time and throws.
  clock.Advance(zsp::clickstream::lock::kDefaultLockPatienceMs);
  givingUp.join();
  EXPECT_TRUE(JournalLines().empty());

  std::thread waiting([&writer] { writer->write(MakeInstallClickEntry("waited")); });
  // This write starts at 2000 and fails once, so its sleep ends at 2010.
  clock.WaitForWaiterUntil(zsp::clickstream::lock::kDefaultLockPatienceMs + kRetryMs);
  EXPECT_TRUE(JournalLines().empty());
  // The system drops the lock when its process dies. The writer still sleeps on the manual clock,
  // so 10 ms more must pass before it tries again and succeeds.
  holder.Kill();
  clock.Advance(kRetryMs);
  waiting.join();
  ASSERT_EQ(JournalLines().size(), 1u);
  EXPECT_TRUE(std::regex_match(JournalLines()[0], std::regex("8;[0-9]+;waited\r")));
}

// The caller stands for the UI thread: it must never wait while another process holds the journal's lock.
TEST_F(ClickstreamProcessesTest, AClickWhileAnotherProcessHoldsTheLockLeavesTheCallerFreeAndIsWrittenLater) {
  if (!std::ifstream("/proc/locks")) {
    GTEST_SKIP() << "the kernel does not list its locks here";
  }
  testing_support::PeerProcess holder(ZM_CLICKSTREAM_PEER, PeerArguments({"hold"}));
  ASSERT_EQ(holder.ReadLine(), "locked");
  crt::ManualClock clock;
  const crt::ScopedClock scopedClock(clock);
  {
    ClickstreamLogger logger;
    std::atomic<bool> returned = false;
    std::thread ui([&logger, &returned] {
      logger.LogInstallAllClick();
      returned = true;
    });
    // Ends on either outcome: the click returned, or the kernel lists a request blocked on the
    // lock file. A plain join would hang the test in the second case.
    while (!returned && !SomeLockWaitsOn(Host(std::u16string(kJournal) + u".lock"))) {
      std::this_thread::yield();
    }
    if (!returned) {
      // Ending the holder frees the blocked thread, so it can be joined before FAIL returns;
      // destroying a thread that is still joinable would end the whole program.
      holder.Kill();
      ui.join();
      FAIL() << "the click waited for the lock";
    }
    ui.join();

    // The journal's worker waits for the lock on the clock, gives up after its patience, and tries again with
    // the next click, which follows the first in the journal.
    clock.WaitForWaiterUntil(kRetryMs);
    EXPECT_TRUE(JournalLines().empty());
    clock.Advance(zsp::clickstream::lock::kDefaultLockPatienceMs);
    // It does not matter whether the worker has already settled the first line. If it has, this
    // click clears the stall; if not, the grown count keeps the stall from being set. Either way
    // the worker tries the first line again at 2000 and sleeps until 2010.
    logger.LogInstallClick("second");
    clock.WaitForWaiterUntil(zsp::clickstream::lock::kDefaultLockPatienceMs + kRetryMs);
    EXPECT_TRUE(JournalLines().empty());
    holder.Kill();
    clock.Advance(kRetryMs);
  }
  // Leaving the block destroyed the logger and with it the worker, whose destructor joins its
  // thread, so no line can still be on its way to the file.
  const std::vector<std::string> lines = JournalLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("7;[0-9]+;\r"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("8;[0-9]+;second\r"))) << lines[1];
}

TEST_F(ClickstreamProcessesTest, ClicksPastTheWaitingBoundAreDropped) {
  testing_support::PeerProcess holder(ZM_CLICKSTREAM_PEER, PeerArguments({"hold"}));
  ASSERT_EQ(holder.ReadLine(), "locked");
  crt::ManualClock clock;
  const crt::ScopedClock scopedClock(clock);
  {
    ClickstreamLogger logger;
    // Makes 65 clicks, numbered 0 to 64. The line being tried stays in the queue and counts
    // towards the bound of 64, so the click numbered 64 finds it full and is lost, and 63 is the
    // last one kept.
    for (size_t i = 0; i <= ClickstreamWorker::kMaxWaitingLines; ++i) {
      logger.LogInstallClick(std::to_string(i).c_str());
    }
    clock.WaitForWaiterUntil(kRetryMs);
    holder.Kill();
    clock.Advance(kRetryMs);
  }
  const std::vector<std::string> lines = JournalLines();
  ASSERT_EQ(lines.size(), ClickstreamWorker::kMaxWaitingLines);
  EXPECT_TRUE(std::regex_match(lines.front(), std::regex("8;[0-9]+;0\r"))) << lines.front();
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("8;[0-9]+;63\r"))) << lines.back();
}

TEST_F(ClickstreamProcessesTest, TwoProcessesAppendingLeaveEveryLineWhole) {
  constexpr int kLinesEach = 200;
  testing_support::PeerProcess first(ZM_CLICKSTREAM_PEER,
                                     PeerArguments({"append", std::to_string(kLinesEach), "first"}));
  testing_support::PeerProcess second(ZM_CLICKSTREAM_PEER,
                                      PeerArguments({"append", std::to_string(kLinesEach), "second"}));
  ASSERT_EQ(first.Wait(), 0);
  ASSERT_EQ(second.Wait(), 0);
  // The peer pads its numbers to three digits, so 200 lines run from 000 to 199 and fit the
  // pattern.
  const std::regex whole("8;[0-9]+;(first|second)([0-9]{3})\r");
  std::map<std::string, int> next;
  for (const std::string& line : JournalLines()) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(line, parts, whole)) << line;
    // A product's count starts at 0 when first looked up and is the number its next line must
    // carry, so a lost, repeated or swapped line shows up here.
    EXPECT_EQ(std::stoi(parts[2]), next[parts[1]]++) << "each process's lines stay in its order";
  }
  // Lines missing at the end of a run would pass the loop unnoticed; the final counts catch them.
  EXPECT_EQ(next, (std::map<std::string, int>{{"first", kLinesEach}, {"second", kLinesEach}}));
  EXPECT_FALSE(std::filesystem::exists(Host(std::u16string(kJournal) + u".lock")));
}

}  // namespace
