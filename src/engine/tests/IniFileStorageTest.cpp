/*
 * Saves and loads INI documents through real files on a temporary prefix's C drive and checks the
 * exact bytes, the last error, and what remains when a save fails, is killed or races with
 * another. The fixture reads and writes the same files from the host's side, so the bytes are
 * compared without help from IniFile. Tests with several processes start helper programs on the
 * same prefix and steer them by lines over pipes, waiting for a reported line before they take the
 * next step. A simulated full disk lasts as long as its WriteBudget object, so reading back
 * happens after that object's block.
 */
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "engine/EngineErrors.h"
#include "engine/IniFile.h"
#include "fs/WriteBudget.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

// POSIX leaves this declaration to the program; it hands the test's own environment on to the
// spawned helpers.
extern char** environ;

namespace {

class IniFileStorage : public ::testing::Test {
 protected:
  // The name is joined as it stands, so on a case-sensitive host its case must match the file's.
  static std::filesystem::path HostPath(const char* name) { return machine::DriveFolder('c') / name; }

  // A file that cannot be opened gives an empty string, the same as an empty file; tests that care
  // about the difference check for the file itself.
  static std::string FileBytes(const char* name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static void WriteBytes(const char* name, const std::string& bytes) {
    // Opening cuts an older file to nothing, and the temporary stream closes at the end of the
    // statement, so the bytes can be read back at once.
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }

  // The files in the drive's root folder, which is where every document of these tests lives.
  static std::vector<std::string> DriveFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(machine::DriveFolder('c'))) {
      // Subfolders are passed over. A helper file that a save left beside the document would be
      // listed, which is how the tests notice one.
      if (entry.is_regular_file()) {
        names.push_back(entry.path().filename().string());
      }
    }
    // Directory order is unspecified, so the names are sorted to make lists comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Section "Setup" with Key000 to Key099, all holding `value`, as the saver test program writes them.
  static IniFile HundredKeys(const std::u16string& value) {
    IniFile document;
    for (int i = 0; i < 100; ++i) {
      document.GetSection(u"Setup").SetValue(crt::FormatW(u"Key%03d", i), value);
    }
    return document;
  }

  // gtest builds a new fixture for each test, so names used again, such as setup.ini, start from a
  // fresh drive. Its root is passed to the helper programs so that they work on the same files.
  machine::TemporaryPrefix prefix_;
};

TEST_F(IniFileStorage, SavesAFreshDocumentByteForByte) {
  IniFile document;
  document.GetSection(u"Groups").SetValue(u"zis_dll_ger", u"1");
  // A value that success would not leave, so the ERROR_SUCCESS below must have been set by Save.
  SetLastError(12345);
  ASSERT_TRUE(document.Save(u"C:\\InstallGroups.ini"));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The length is given because every second byte here is NUL. An octal escape takes at most three
  // digits, so "\0001" is a NUL followed by the character 1.
  const std::string expected(
      "\xFF\xFE\r\0\n\0[\0G\0r\0o\0u\0p\0s\0]\0\r\0\n\0z\0i\0s\0_\0d\0l\0l\0_\0g\0e\0r\0=\0001\0\r\0\n\0", 56);
  EXPECT_EQ(FileBytes("InstallGroups.ini"), expected);
}

TEST_F(IniFileStorage, ResavesAUtf8FileWithTheMarkAndEndsTheFileThere) {
  // The written document takes 25 bytes where this one takes 67, so a save that wrote over the old
  // bytes without cutting the file would leave a tail behind.
  WriteBytes("Stats.ini", "; a long comment that the written document drops\n[State]\nPushPin=1\n");
  IniFile document;
  // The forward slash and the other case must still lead to Stats.ini on the host.
  ASSERT_TRUE(document.Load(u"c:/STATS.INI"));
  EXPECT_EQ(document.encoding(), engine::IniEncoding::kUtf8);
  ASSERT_TRUE(document.Save(u"C:\\Stats.ini"));
  EXPECT_EQ(FileBytes("Stats.ini"), "\xEF\xBB\xBF\r\n[State]\r\nPushPin=1\r\n");
}

TEST_F(IniFileStorage, RoundTripsEachEncodingThroughTheFile) {
  for (const engine::IniEncoding encoding :
       {engine::IniEncoding::kUtf8, engine::IniEncoding::kUtf16BigEndian, engine::IniEncoding::kUtf16LittleEndian}) {
    IniFile written;
    written.SetEncoding(encoding);
    // The last character is a surrogate pair in UTF-16 and four bytes in UTF-8, so it tests more
    // than one-unit characters.
    written.GetSection(u"Setup.Parts").SetValue(u"Name", u"Zemro \u00e9t\u00e9 \U0001F600");
    ASSERT_TRUE(written.Save(u"C:\\setup.ini"));
    const std::string bytes = FileBytes("setup.ini");
    IniFile read;
    ASSERT_TRUE(read.Load(u"C:\\setup.ini"));
    // A new IniFile starts as UTF-16 little-endian, so for the other two encodings this value must
    // come from the file's mark.
    EXPECT_EQ(read.encoding(), encoding);
    EXPECT_EQ(read.GetSection(u"setup.parts").GetValue(u"name", u""), u"Zemro \u00e9t\u00e9 \U0001F600");
    ASSERT_TRUE(read.Save(u"C:\\setup.ini"));
    EXPECT_EQ(FileBytes("setup.ini"), bytes);
  }
}

TEST_F(IniFileStorage, AFailedLoadKeepsTheDocument) {
  IniFile document;
  document.GetSection(u"Kept").SetValue(u"k", u"v");
  // Set away from the default, so that a failed load that resets the encoding would be noticed
  // too.
  document.SetEncoding(engine::IniEncoding::kUtf8);
  EXPECT_FALSE(document.Load(u"C:\\missing.ini"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(document.GetSection(u"Kept").GetValue(u"k", u""), u"v");
  EXPECT_EQ(document.encoding(), engine::IniEncoding::kUtf8);
}

TEST_F(IniFileStorage, AnUnknownEncodingWritesNothing) {
  IniFile document;
  document.GetSection(u"S").SetValue(u"k", u"v");
  document.SetEncoding(static_cast<engine::IniEncoding>(0));
  EXPECT_FALSE(document.Save(u"C:\\never.ini"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The refusal must not leave an empty file behind either.
  EXPECT_FALSE(std::filesystem::exists(HostPath("never.ini")));
}

TEST_F(IniFileStorage, LoadsEmptyFilesAndBareMarks) {
  // No bytes at all, or a mark with nothing after it, is a successful load of a document without
  // sections.
  for (const std::string bytes : {"", "\xFF\xFE", "\xEF\xBB\xBF"}) {
    WriteBytes("empty.ini", bytes);
    IniFile document;
    EXPECT_TRUE(document.Load(u"C:\\empty.ini"));
    EXPECT_TRUE(document.root().children().empty());
  }
}

TEST_F(IniFileStorage, ReadsOneValue) {
  WriteBytes("defs.ini", "[Version]\nBuild=77\n");
  SetLastError(12345);
  EXPECT_EQ(ReadIniValue(u"C:\\defs.ini", u"version", u"BUILD", u"0"), u"77");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(ReadIniValue(u"C:\\defs.ini", u"Version", u"Missing", u"fallback"), u"fallback");
  // The value is the same fallback as for a missing key, so the last error is what tells that the
  // file was missing.
  EXPECT_EQ(ReadIniValue(u"C:\\nothing.ini", u"Version", u"Build", u"fallback"), u"fallback");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Another process, started with pipes to its input and output.
class ChildProcess {
 public:
  // The first argument is the program's path; posix_spawn does not search PATH for it.
  explicit ChildProcess(std::initializer_list<std::string> arguments) {
    int input[2];
    int output[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these actions in the order they were added: it first puts its pipe ends in
    // place of standard input and output, then drops the parent's ends. If it kept input[1], it
    // would hold its own input open and never see the end of it.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    // The argument list wants writable pointers, which the constant initializer list cannot give.
    // These copies must stay unchanged until the spawn, since argv points into them.
    std::vector<std::string> owned(arguments);
    std::vector<char*> argv;
    for (auto& argument : owned) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    // The parent has closed the child's ends above; with output[1] still open here, ReadLine would
    // not see the end of the output when the child exits.
    toChild_ = input[1];
    fromChild_ = output[0];
  }

  // The pipes are closed before the wait, so a child still reading its input meets its end and
  // does not hold up the wait. After an earlier Wait(), pid_ is 0 and there is nothing left to
  // collect.
  ~ChildProcess() {
    ::close(toChild_);
    ::close(fromChild_);
    if (pid_ > 0) {
      Wait();
    }
  }

  // Reads byte by byte, so nothing beyond the line is taken from the pipe. The end of the output
  // also ends the line: a child that dies early gives a short or empty line, which fails the
  // caller's comparison.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (::read(fromChild_, &c, 1) == 1 && c != '\n') {
      line += c;
    }
    return line;
  }

  void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // SIGKILL cannot be caught, so the child gets no chance to clean up. Call this before Wait():
  // that sets pid_ to 0, and kill() takes 0 as the caller's own process group.
  void Kill() { ::kill(pid_, SIGKILL); }

  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    // A child ended by a signal gives -1, so it cannot pass for one that exited with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = 0;
  int toChild_ = -1;
  int fromChild_ = -1;
};

// Whether some lock request on the file's inode is waiting, as the kernel lists it.
bool SomeLockWaitsOn(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    return false;
  }
  // The colon and the blank enclose the whole number: for inode 12, ":12 " matches neither ":112 "
  // nor ":123 ".
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // The kernel marks a request that is waiting for a lock with "->"; a lock already held has no
    // such mark.
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(IniFileStorage, AReaderWaitsWhileAnotherProcessWrites) {
  if (!std::ifstream("/proc/locks")) {
    GTEST_SKIP() << "the kernel does not list its locks here";
  }
  IniFile old;
  // One key with another value, so a reader that did not wait is told by its key count, 1 where
  // 100 are expected.
  old.GetSection(u"Setup").SetValue(u"Key000", u"old");
  ASSERT_TRUE(old.Save(u"C:\\setup.ini"));

  ChildProcess writer({ZM_INI_LOCK_HOLDER, prefix_.Root().string(), "C:\\setup.ini"});
  // Without this line the reader could load before the writer holds its lock. The ASSERT also has
  // to come before the thread starts, as returning past a joinable std::thread ends the program.
  ASSERT_EQ(writer.ReadLine(), "locked");

  IniFile read;
  // Atomic because this thread polls it while the reader runs. The plain variables succeeded and
  // read are looked at after the join.
  std::atomic<bool> loaded = false;
  bool succeeded = false;
  std::thread reader([&] {
    succeeded = read.Load(u"C:\\setup.ini");
    loaded = true;
  });
  // Waits until the reader is seen blocked on the lock. A reader that gets through without waiting
  // ends the loop as well, and the checks below then judge what it read.
  while (!loaded && !SomeLockWaitsOn(HostPath("setup.ini"))) {
    std::this_thread::yield();
  }
  writer.WriteLine("go");
  reader.join();
  EXPECT_EQ(writer.Wait(), 0);

  ASSERT_TRUE(succeeded);
  const IniSection& setup = read.GetSection(u"Setup");
  EXPECT_EQ(setup.GetKeyNames().size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(setup.GetValue(crt::FormatW(u"Key%03d", i), u""), u"new");
  }
}

// A whole document from the saver test program: every key there, all holding the same value.
bool IsWholeSaverDocument(IniFile& document) {
  const IniSection& setup = document.GetSection(u"Setup");
  // The count is needed: in an empty document each missing key reads as u"", so all values would
  // match the first.
  if (setup.GetKeyNames().size() != 100) {
    return false;
  }
  const std::u16string first = setup.GetValue(u"Key000", u"");
  for (int i = 1; i < 100; ++i) {
    if (setup.GetValue(crt::FormatW(u"Key%03d", i), u"") != first) {
      return false;
    }
  }
  return true;
}

TEST_F(IniFileStorage, AFullDiskKeepsTheOldFileByteForByte) {
  ASSERT_TRUE(HundredKeys(u"old").Save(u"C:\\setup.ini"));
  const std::string old = FileBytes("setup.ini");
  // The size in bytes of the document that is about to fail, so the last budget below is short by
  // a single byte.
  const size_t newSize = HundredKeys(u"newer").Serialize()->size();
  for (const size_t room : {size_t{0}, size_t{1}, newSize / 2, newSize - 1}) {
    SCOPED_TRACE(room);
    {
      // The budget applies within this block; the checks after it run with room again.
      const fs::WriteBudget diskFull(room);
      EXPECT_FALSE(HundredKeys(u"newer").Save(u"C:\\setup.ini"));
      EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    }
    EXPECT_EQ(FileBytes("setup.ini"), old);
    // The file written halfway must be gone too, or the name of a leftover would appear here.
    EXPECT_EQ(DriveFiles(), std::vector<std::string>{"setup.ini"});
    IniFile read;
    ASSERT_TRUE(read.Load(u"C:\\setup.ini"));
    // The last key is the first to go missing if the end of the file is cut off.
    EXPECT_EQ(read.GetSection(u"Setup").GetValue(u"Key099", u""), u"old");
  }
}

TEST_F(IniFileStorage, AFirstSaveOnAFullDiskLeavesNoFile) {
  {
    // Ten bytes cover the mark, the line break and "[S" of the header, so the save breaks off in
    // its first section.
    const fs::WriteBudget diskFull(10);
    EXPECT_FALSE(HundredKeys(u"new").Save(u"C:\\fresh.ini"));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  }
  EXPECT_TRUE(DriveFiles().empty());
  IniFile read;
  EXPECT_FALSE(read.Load(u"C:\\fresh.ini"));
}

TEST_F(IniFileStorage, AWriterKilledMidSaveLeavesThePreviousFile) {
  ASSERT_TRUE(HundredKeys(u"old").Save(u"C:\\setup.ini"));
  const std::string old = FileBytes("setup.ini");
  {
    ChildProcess writer({ZM_INI_SAVER, prefix_.Root().string(), "C:\\setup.ini", "stall", "300"});
    ASSERT_EQ(writer.ReadLine(), "stalled");
    // The kill waits for the child's "stalled", so it does not come before the save. The block's
    // end then collects the child, which is gone before the file is checked.
    writer.Kill();
  }
  EXPECT_EQ(FileBytes("setup.ini"), old);
  IniFile read;
  ASSERT_TRUE(read.Load(u"C:\\setup.ini"));
  EXPECT_EQ(read.GetSection(u"Setup").GetValue(u"Key050", u""), u"old");

  // The killed save must not block the next one, and whatever it left on the drive has to be gone
  // afterwards.
  ASSERT_TRUE(HundredKeys(u"after").Save(u"C:\\setup.ini"));
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"setup.ini"});
  ASSERT_TRUE(read.Load(u"C:\\setup.ini"));
  EXPECT_EQ(read.GetSection(u"Setup").GetValue(u"Key050", u""), u"after");
}

TEST_F(IniFileStorage, AReaderRacingTwoWritingProcessesReadsWholeDocumentsOnly) {
  // Saved before the reader starts, so there is a file from its first load on; the reader counts a
  // failed load as a partial document.
  ASSERT_TRUE(HundredKeys(u"first").Save(u"C:\\setup.ini"));
  std::atomic<bool> writing = true;
  // This counter and the set belong to the reader thread until it is joined, so they need no lock.
  int partial = 0;
  std::set<std::u16string> seen;
  std::thread reader([&] {
    while (writing) {
      IniFile read;
      if (!read.Load(u"C:\\setup.ini") || !IsWholeSaverDocument(read)) {
        ++partial;
        continue;
      }
      seen.insert(read.GetSection(u"Setup").GetValue(u"Key000", u""));
    }
  });
  {
    ChildProcess writer({ZM_INI_SAVER, prefix_.Root().string(), "C:\\setup.ini", "rounds", "200"});
    ChildProcess otherWriter({ZM_INI_SAVER, prefix_.Root().string(), "C:\\setup.ini", "rounds", "200"});
    // EXPECT and not ASSERT, because an early return would destroy the reader thread while it is
    // still joinable.
    EXPECT_EQ(writer.Wait(), 0);
    EXPECT_EQ(otherWriter.Wait(), 0);
  }
  writing = false;
  reader.join();
  EXPECT_EQ(partial, 0);
  // How many of the values the reader meets depends on scheduling, so no more than one is asked
  // for.
  EXPECT_GE(seen.size(), 1u);
  IniFile last;
  ASSERT_TRUE(last.Load(u"C:\\setup.ini"));
  // Both writers end their 200 rounds on "199", so whichever of them saves last leaves that value.
  EXPECT_EQ(last.GetSection(u"Setup").GetValue(u"Key000", u""), u"199");
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"setup.ini"});
}

}  // namespace
