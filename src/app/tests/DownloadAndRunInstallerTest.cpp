#include "app/base/runtime/DownloadAndRunInstaller.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "fs/Files.h"
#include "registry/Registry.h"
#include "settings/install/InstallWorker.h"
#include "settings/install/ProgressPipeServer.h"
#include "shell/MachineObjects.h"
#include "shell/Shell.h"
#include "suite/common/GenericFile.h"
#include "suite/util/UtilControl.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kDataFolder = u"C:\\ProgramData\\ZEMRO Software\\Zemro";
constexpr const char16_t* kServedInstaller = u"C:\\Downloads\\setup.exe";
constexpr const char16_t* kUrl = u"https://dl.example.com/setup.exe";
constexpr const char16_t* kTemp = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Temp";
// The fixed name an installer had before each use got a folder of its own.
constexpr const char16_t* kOldTarget = u"C:\\ProgramData\\ZEMRO Software\\Zemro\\Temp\\zemroTempInstaller_482136.exe";

class DownloadAndRunInstallerTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    SetDataFolder();
    fs::create_directories(Host(kDataFolder) / "Temp");
    fs::create_directories(Host(kServedInstaller).parent_path());
    fs::copy_file(ZM_INSTALLER_STAND_IN, Host(kServedInstaller));
    reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(control_, enginesim::kSetServedFileExport))(
        kUrl, kServedInstaller);
    suite::util::ResetUtil();
    // Makes the shell really start the program, which the run log and exit codes depend on.
    // TearDown switches it off again, because the setting outlives the fixture.
    shell::SetShellExecuteLaunches(true);
    shell::ClearRecordedShellExecutes();
  }
  void TearDown() override {
    shell::SetShellExecuteLaunches(false);
    suite::util::ResetUtil();
  }

  // Translates a Windows path to the place on the host where the simulated machine keeps it, so
  // std::filesystem can reach the same file.
  static fs::path Host(const std::u16string& windowsPath) {
    fs::path host;
    EXPECT_EQ(machine::MapWindowsPath(windowsPath, host), 0u);
    return host;
  }
  static void SetDataFolder() {
    HKEY key = nullptr;
    // Written to the 32-bit view of the registry. The byte count below includes the terminating
    // null, two bytes for each UTF-16 unit.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ZEMRO Software\\Zemro", 0, nullptr, 0,
                              KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
              0);
    const std::u16string folder = kDataFolder;
    EXPECT_EQ(RegSetValueExW(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // What the stand-in does when it runs, in the temporary folder it is started from.
  void Script(const std::string& script) {
    std::ofstream(Host(kDataFolder) / "Temp" / "installer-stand-in.txt") << script;
  }
  std::string Runs() const {
    std::ifstream in(Host(kDataFolder) / "Temp" / "installer-runs.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void Sign() { ASSERT_TRUE(suite::util::SignFile(kServedInstaller, u"ZEMRO Software", u"Setup")); }
  static std::u16string ServedDigest() {
    // SHA-256 of the stand-in, through the suite's own file digest.
    HANDLE file = CreateFileW(kServedInstaller, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    BYTE digest[32] = {};
    EXPECT_EQ(sha256GenerateFromHandle(file, digest), 0u);
    CloseHandle(file);
    std::u16string text;
    for (const BYTE byte : digest) {
      // The high digit is written in lower case and the low one in upper case, so byte 0xAB gives
      // aB. A digest accepted in this form shows that the comparison ignores case.
      text += u"0123456789abcdef"[byte >> 4];
      text += u"0123456789ABCDEF"[byte & 15];
    }
    return text;
  }
  DWORD Run(const std::u16string& digest) { return DownloadAndRunInstaller(*engine_.core(), util_, kUrl, digest); }
  // Where an installer lies for one use: a file of its own name in a folder of its own in the temporary folder.
  static bool IsFileForOneUse(const std::u16string& path) {
    return path.starts_with(std::u16string(kTemp) + u"\\zemroInstaller_") && path.ends_with(u"\\zemroInstaller.exe") &&
           path.size() == std::u16string(kTemp).size() + 32 + 19;
  }
  // The folders made for one use that are still there.
  static size_t FoldersLeft() {
    size_t left = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(Host(kTemp))) {
      left += entry.path().filename().string().starts_with("zemroInstaller_") ? 1 : 0;
    }
    return left;
  }
  // The installer laid for one use, as its folder on the disk names it; empty unless there is exactly one.
  static std::u16string TheInstallerForOneUse() {
    std::u16string found;
    size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(Host(kTemp))) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("zemroInstaller_")) {
        found = std::u16string(kTemp) + u"\\" + crt::Utf8ToUtf16(name) + u"\\zemroInstaller.exe";
        ++count;
      }
    }
    return count == 1 ? found : std::u16string();
  }

  // Must be declared before scopedClock_, which refers to it and has to be destroyed first.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
  CZemroUtil util_;
};

struct InstallerCase {
  const char* name;
  bool signed_;
  // "right", "wrong" or "short" (63 characters).
  const char* digest;
  DWORD result;
  bool runs;
};

TEST_F(DownloadAndRunInstallerTest, OnlyASignedInstallerWithAMatchingOrNoDigestRuns) {
  // A good digest does not make up for a missing signature, nor a signature for a wrong digest.
  // The 63-character digest is treated like none at all, so the signature alone decides that row.
  const InstallerCase cases[] = {
      {"unsigned with the right digest", false, "right", kInstallerRejected, false},
      {"signed without a digest", true, "short", 0, true},
      {"signed with a wrong digest", true, "wrong", kInstallerRejected, false},
      {"signed with the right digest", true, "right", 0, true},
  };
  for (const InstallerCase& row : cases) {
    SCOPED_TRACE(row.name);
    // Drops the signature of the row before, so each row starts unsigned. The run log is removed
    // for the same reason, or an earlier run would count for this row.
    suite::util::ResetUtil();
    fs::remove(Host(kDataFolder) / "Temp" / "installer-runs.txt");
    if (row.signed_) {
      Sign();
    }
    std::u16string digest = ServedDigest();
    if (std::string(row.digest) == "wrong") {
      // Changes exactly one digit, and always to a different one, so the digest keeps its 64
      // characters and is truly wrong.
      digest[10] = digest[10] == u'0' ? u'1' : u'0';
    } else if (std::string(row.digest) == "short") {
      digest.pop_back();
    }
    EXPECT_EQ(Run(digest), row.result);
    EXPECT_EQ(Runs(), row.runs ? "run\n" : "");
    EXPECT_EQ(FoldersLeft(), 0u);
    // The signature check must be the last utility call in each row, and its recorded answer must
    // match whether the file was signed. The text between prefix and suffix is the path checked,
    // which must lie in a one-use folder, not where the file was served from.
    const std::string checked = suite::util::RecordedUtilCalls().back();
    const std::string prefix = "FileVerifySignature(";
    const std::string suffix = std::string(", 18) -> ") + (row.signed_ ? "1" : "0");
    ASSERT_TRUE(checked.starts_with(prefix) && checked.ends_with(suffix)) << checked;
    EXPECT_TRUE(IsFileForOneUse(
        crt::Utf8ToUtf16(checked.substr(prefix.size(), checked.size() - prefix.size() - suffix.size()))))
        << checked;
  }
}

TEST_F(DownloadAndRunInstallerTest, TheInstallersExitCodeIsTheAnswer) {
  Sign();
  // The script is the exit code, and 3 must come back unchanged as the result. The recorded start
  // also has to be the one-use file, opened without parameters and with a hidden window (show 0).
  Script("3");
  EXPECT_EQ(Run(u""), 3u);
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().verb, u"open");
  EXPECT_TRUE(IsFileForOneUse(calls.back().file)) << crt::Utf16ToUtf8(calls.back().file);
  EXPECT_EQ(calls.back().parameters, u"");
  EXPECT_EQ(calls.back().show, 0);
}

TEST_F(DownloadAndRunInstallerTest, AFileLaidWhereTheInstallerUsedToGoNeverRunsAndAFailedDownloadRunsNothing) {
  Sign();
  // A runnable installer waits under the old fixed name while the engine is pointed at a file that
  // does not exist. If the code fell back on that name, the run log and the shell record would
  // show it.
  fs::copy_file(ZM_INSTALLER_STAND_IN, Host(kOldTarget));
  reinterpret_cast<enginesim::SetServedFileFunction>(GetProcAddress(control_, enginesim::kSetServedFileExport))(
      kUrl, u"C:\\Downloads\\missing.exe");
  EXPECT_EQ(Run(u""), kInstallerRejected);
  EXPECT_EQ(Runs(), "");
  EXPECT_EQ(FoldersLeft(), 0u);
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
}

TEST_F(DownloadAndRunInstallerTest, EachUseDownloadsIntoAFreshFolderOfTheUsersOwn) {
  Sign();
  EXPECT_EQ(Run(u""), 0u);
  EXPECT_EQ(Run(u""), 0u);
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 2u);
  // Different paths for two runs in a row show that the folder name is not reused, even though the
  // first folder is already gone.
  EXPECT_NE(calls[0].file, calls[1].file);
  EXPECT_EQ(FoldersLeft(), 0u);
}

TEST_F(DownloadAndRunInstallerTest, TheFileCannotBeRewrittenWhileTheInstallerRuns) {
  Sign();
  Script("5 wait");
  shell::MachineObjects machine;
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInStarted");
  HANDLE mayEnd = CreateEventW(nullptr, TRUE, FALSE, u"InstallerStandInMayEnd");
  HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD result = 0;
  // Run returns only when the installer has ended, so it needs a thread of its own. The result is
  // read only after the join.
  std::thread worker([&] {
    result = Run(u"");
    SetEvent(finished);
  });
  // A stand-in that never starts ends the run instead of the handshake.
  const HANDLE either[] = {started, finished};
  // WAIT_OBJECT_0 means that started was signalled; if only finished was, the answer is one
  // higher. From here until the join the checks must not leave the test early, because destroying
  // a thread that was not joined ends the process.
  EXPECT_EQ(WaitForMultipleObjects(2, either, FALSE, INFINITE), WAIT_OBJECT_0);
  // Found on the disk: the shell records a start only once it has returned, which may be after the installer
  // said it runs.
  const std::u16string running = TheInstallerForOneUse();
  EXPECT_TRUE(IsFileForOneUse(running)) << crt::Utf16ToUtf8(running);
  if (!running.empty()) {
    // This open shares both reading and writing, so a sharing violation can come only from a
    // handle already held on the file that does not let others write.
    HANDLE writer = CreateFileW(running.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    // Nobody but the user can put a file into its folder or reach the one there.
    const auto others = fs::perms::group_all | fs::perms::others_all;
    EXPECT_EQ(fs::status(Host(running).parent_path()).permissions() & others, fs::perms::none);
  }
  SetEvent(mayEnd);
  worker.join();
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.back().file, running) << "the file started is the one looked at";
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(FoldersLeft(), 0u);
  for (HANDLE event : {started, mayEnd, finished}) {
    CloseHandle(event);
  }
}

// The installation dialog's worker over the same checks, telling the dialog each step.
class InstallWorkerTest : public DownloadAndRunInstallerTest {
 protected:
  using Message = std::pair<UINT, WPARAM>;

  // Hides the base fixture's Install, which takes a library; SetUp belongs to the parent class and
  // still reaches that one. Messages pile up in told_ from call to call, so a test with several
  // installations clears it in between.
  std::vector<Message> Install(const std::u16string& digest) {
    settings::RunInstallation(*engine_.core(), util_, {kUrl, digest}, cancel_, [this](UINT message, WPARAM wParam) {
      const std::lock_guard lock(mutex_);
      told_.emplace_back(message, wParam);
    });
    return told_;
  }
  // The messages apart from the progress, and whether the progress rose to 100 one new percentage at a time.
  static std::vector<Message> Steps(const std::vector<Message>& told, bool& progressComplete) {
    std::vector<Message> steps;
    WPARAM last = 0;
    bool rising = true;
    bool any = false;
    for (const Message& message : told) {
      if (message.first == settings::kInstallProgress) {
        // The first percentage may be 0, which would not exceed the starting value of last, so it
        // is exempt through any. After that each must be higher: 0, 50, 100 passes and 50, 50, 100
        // does not. Without any progress the result is false.
        rising = rising && (!any || message.second > last);
        last = message.second;
        any = true;
      } else {
        steps.push_back(message);
      }
    }
    progressComplete = any && rising && last == 100;
    return steps;
  }

  std::atomic<bool> cancel_{false};
  std::mutex mutex_;
  std::vector<Message> told_;
};

TEST_F(InstallWorkerTest, ADownloadWithProgressIsCheckedThenRun) {
  Sign();
  bool progressComplete = false;
  const auto steps = Steps(Install(ServedDigest()), progressComplete);
  // The value sent with the downloaded and finished messages is 1 for success and 0 for failure.
  EXPECT_EQ(steps,
            (std::vector<Message>{
                {settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 1}, {settings::kInstallFinished, 1}}));
  EXPECT_TRUE(progressComplete);
  EXPECT_EQ(Runs(), "run\n");
  EXPECT_EQ(FoldersLeft(), 0u);
}

struct WorkerCase {
  const char* name;
  bool signed_;
  bool wrongDigest;
  const char* script;
  std::vector<std::pair<UINT, WPARAM>> steps;
};

TEST_F(InstallWorkerTest, AFailedCheckOrInstallerShowsInTheLastMessage) {
  // When the digest or signature check fails, the downloaded message carries 0 and no finished
  // message follows. An installer that exits with 3 has passed the checks, so there only the
  // finished message carries 0.
  const WorkerCase cases[] = {
      {"wrong digest", true, true, "", {{settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 0}}},
      {"unsigned", false, false, "", {{settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 0}}},
      {"installer fails",
       true,
       false,
       "3",
       {{settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 1}, {settings::kInstallFinished, 0}}},
  };
  for (const WorkerCase& row : cases) {
    SCOPED_TRACE(row.name);
    suite::util::ResetUtil();
    told_.clear();
    if (row.signed_) {
      Sign();
    }
    // Written for each row, even when empty, because it replaces the script that an earlier row
    // left behind.
    Script(row.script);
    std::u16string digest = ServedDigest();
    if (row.wrongDigest) {
      digest[10] = digest[10] == u'0' ? u'1' : u'0';
    }
    bool progressComplete = false;
    EXPECT_EQ(Steps(Install(digest), progressComplete), row.steps);
    EXPECT_EQ(FoldersLeft(), 0u);
  }
}

// The downloader hears the stop on its first amount and leaves no file, so nothing runs.
TEST_F(InstallWorkerTest, ACancelStopsTheDownload) {
  Sign();
  // Set before the worker starts, so the stop is already there at the first progress report. The
  // journal must still show the download call, which proves that the stop acted inside the
  // download and did not skip it.
  cancel_ = true;
  bool progressComplete = false;
  EXPECT_EQ(Steps(Install(u""), progressComplete),
            (std::vector<Message>{{settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 0}}));
  EXPECT_FALSE(progressComplete);
  EXPECT_EQ(Runs(), "");
  EXPECT_NE(Journal().find("DownloadFile"), std::string::npos);
}

// A second installation cannot serve the pipe: it fails as a download would, without downloading.
TEST_F(InstallWorkerTest, AnotherServerOnThePipeFailsTheRun) {
  Sign();
  std::atomic<bool> noCancel{false};
  settings::ProgressPipeServer other([](int) {}, noCancel);
  // The other server must hold the pipe before the installation begins. Its Stop still succeeds
  // afterwards, so the refused run left it working.
  ASSERT_TRUE(other.Start());
  bool progressComplete = false;
  EXPECT_EQ(Steps(Install(u""), progressComplete),
            (std::vector<Message>{{settings::kInstallStarted, 0}, {settings::kInstallDownloaded, 0}}));
  EXPECT_EQ(Runs(), "");
  EXPECT_TRUE(other.Stop());
}

}  // namespace
