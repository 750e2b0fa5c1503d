#include "engine/IniFile.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "engine/EngineErrors.h"
#include "machine/Prefix.h"
#include "machine/TemporaryPrefix.h"

extern char** environ;

namespace {

class IniFileStorage : public ::testing::Test {
 protected:
  static std::filesystem::path HostPath(const char* name) { return machine::DriveFolder('c') / name; }

  static std::string FileBytes(const char* name) {
    std::ifstream in(HostPath(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static void WriteBytes(const char* name, const std::string& bytes) {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }

  machine::TemporaryPrefix prefix_;
};

TEST_F(IniFileStorage, SavesAFreshDocumentByteForByte) {
  IniFile document;
  document.GetSection(u"Groups").SetValue(u"zis_dll_ger", u"1");
  SetLastError(12345);
  ASSERT_TRUE(document.Save(u"C:\\InstallGroups.ini"));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  const std::string expected(
      "\xFF\xFE\r\0\n\0[\0G\0r\0o\0u\0p\0s\0]\0\r\0\n\0z\0i\0s\0_\0d\0l\0l\0_\0g\0e\0r\0=\0001\0\r\0\n\0", 56);
  EXPECT_EQ(FileBytes("InstallGroups.ini"), expected);
}

TEST_F(IniFileStorage, ResavesAUtf8FileWithTheMarkAndEndsTheFileThere) {
  WriteBytes("Stats.ini", "; a long comment that the written document drops\n[State]\nPushPin=1\n");
  IniFile document;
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
    written.GetSection(u"Setup.Parts").SetValue(u"Name", u"Zemro \u00e9t\u00e9 \U0001F600");
    ASSERT_TRUE(written.Save(u"C:\\setup.ini"));
    const std::string bytes = FileBytes("setup.ini");
    IniFile read;
    ASSERT_TRUE(read.Load(u"C:\\setup.ini"));
    EXPECT_EQ(read.encoding(), encoding);
    EXPECT_EQ(read.GetSection(u"setup.parts").GetValue(u"name", u""), u"Zemro \u00e9t\u00e9 \U0001F600");
    ASSERT_TRUE(read.Save(u"C:\\setup.ini"));
    EXPECT_EQ(FileBytes("setup.ini"), bytes);
  }
}

TEST_F(IniFileStorage, AFailedLoadKeepsTheDocument) {
  IniFile document;
  document.GetSection(u"Kept").SetValue(u"k", u"v");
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
  EXPECT_FALSE(std::filesystem::exists(HostPath("never.ini")));
}

TEST_F(IniFileStorage, LoadsEmptyFilesAndBareMarks) {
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
  EXPECT_EQ(ReadIniValue(u"C:\\nothing.ini", u"Version", u"Build", u"fallback"), u"fallback");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// Another process, started with pipes to its input and output.
class ChildProcess {
 public:
  explicit ChildProcess(std::initializer_list<std::string> arguments) {
    int input[2];
    int output[2];
    EXPECT_EQ(::pipe(input), 0);
    EXPECT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<std::string> owned(arguments);
    std::vector<char*> argv;
    for (auto& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
  }

  ~ChildProcess() {
    ::close(toChild_);
    ::close(fromChild_);
    if (pid_ > 0) Wait();
  }

  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (::read(fromChild_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(toChild_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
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
  if (::stat(file.c_str(), &info) != 0) return false;
  const std::string inode = ":" + std::to_string(info.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos) return true;
  }
  return false;
}

TEST_F(IniFileStorage, AReaderWaitsWhileAnotherProcessWrites) {
  if (!std::ifstream("/proc/locks")) GTEST_SKIP() << "the kernel does not list its locks here";
  IniFile old;
  old.GetSection(u"Setup").SetValue(u"Key000", u"old");
  ASSERT_TRUE(old.Save(u"C:\\setup.ini"));

  ChildProcess writer({ZM_INI_LOCK_HOLDER, prefix_.Root().string(), "C:\\setup.ini"});
  ASSERT_EQ(writer.ReadLine(), "locked");

  IniFile read;
  std::atomic<bool> loaded = false;
  bool succeeded = false;
  std::thread reader([&] {
    succeeded = read.Load(u"C:\\setup.ini");
    loaded = true;
  });
  while (!loaded && !SomeLockWaitsOn(HostPath("setup.ini"))) std::this_thread::yield();
  writer.WriteLine("go");
  reader.join();
  EXPECT_EQ(writer.Wait(), 0);

  ASSERT_TRUE(succeeded);
  const IniSection& setup = read.GetSection(u"Setup");
  EXPECT_EQ(setup.GetKeyNames().size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(setup.GetValue(crt::FormatW(u"Key%03d", i), u""), u"new");
}

}  // namespace
