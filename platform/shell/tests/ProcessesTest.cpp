/*
 * Checks starting programs and recording shell launches over a temporary prefix. The fixture
 * copies a small test child into the prefix; tests start it through CreateProcessW or
 * ShellExecuteExW, wait on its handle and compare its exit code and the report file it writes.
 * Other tests only record shell calls, list processes in a snapshot or listen for process creation
 * through WMI. Launch mode, exit code, URL failure, recorded calls and declared processes are
 * shared settings, so the destructor puts them back after each test.
 */
#include "shell/Processes.h"

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/Bstr.h"
#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/Variant.h"
#include "com/Wbem.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "shell/Shell.h"
#include "shell/Toolhelp.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

// This is the Win32 value for a wait without a time limit, so a child that never ends hangs the
// test instead of failing it.
constexpr DWORD kNoTimeLimit = 0xFFFFFFFF;

class ProcessesTest : public ::testing::Test {
 protected:
  // The members below have already been set when this body runs, so setup_ can be used here. The
  // child must lie inside drive_c to be reachable by a C: path.
  ProcessesTest() {
    std::filesystem::create_directories(setup_);
    std::filesystem::create_directories(prefix_.Root() / "drive_c" / "Work");
    std::filesystem::copy_file(ZM_TEST_CHILD, setup_ / "veredi.exe");
  }
  ~ProcessesTest() override {
    // These settings do not belong to the fixture object, so without the reset one test's launch
    // mode or recorded calls would reach the next test.
    shell::SetShellExecuteLaunches(false);
    shell::SetRecordedExitCode(0);
    shell::SetUrlOpenFails(false);
    shell::ClearRecordedShellExecutes();
    shell::SetSimulatedProcesses({});
  }

  // Waits before asking for the exit code, since a running process would answer STILL_ACTIVE. Both
  // handles are closed here, so the caller must not use the record's handles afterwards.
  static DWORD WaitAndClose(PROCESS_INFORMATION& started) {
    EXPECT_EQ(WaitForSingleObject(started.hProcess, kNoTimeLimit), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return exitCode;
  }

  // Read this only after the child has ended, or the text may still be incomplete. A missing
  // report gives an empty string.
  std::string Report() {
    std::ifstream in(report_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The child receives the report's host path, not a C: path, so the test can read the same file
  // directly.
  std::u16string ReportArgument() const { return crt::Utf8ToUtf16(report_.string()); }

  // The prefix must stay declared before setup_ and report_, because members are initialised in
  // this order and both paths are built from its root.
  machine::TemporaryPrefix prefix_;
  std::filesystem::path setup_ = prefix_.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro" / "setup";
  std::filesystem::path report_ = prefix_.Root() / "report.txt";
  // The same file as setup_ / "veredi.exe", written as a program inside the prefix names it.
  const std::u16string installer_ = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup\\veredi.exe";
};

TEST_F(ProcessesTest, AChildRunsInsideThePrefixAndItsExitCodeComesBack) {
  // The installer path contains spaces and needs its quotes. The arguments are the exit code 7,
  // the report path and one quoted argument that must arrive as a single piece.
  std::u16string commandLine = u"\"" + installer_ + u"\" 7 " + ReportArgument() + u" \"two words\"";
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                             u"c:\\work", &startup, &started));
  EXPECT_NE(started.dwProcessId, 0u);
  EXPECT_EQ(WaitAndClose(started), 7u);
  // The report gives the arguments one per line with the quotes gone: 7, the path, two words. The
  // working folder asked for as c:\work comes back as the host folder with its spelling on disk,
  // while the image stays a C: path and the command line is unchanged.
  EXPECT_EQ(Report(), "7\n" + report_.string() + "\ntwo words\ncwd=" + (prefix_.Root() / "drive_c" / "Work").string() +
                          "\nimage=C:\\Program Files\\ZEMRO Software\\Zemro\\setup\\veredi.exe\ncommand=" +
                          crt::Utf16ToUtf8(commandLine) + "\ndesktop=Default\n");
}

TEST_F(ProcessesTest, AChildIsToldTheDesktopItsStartUpRecordNames) {
  std::u16string commandLine = u"\"" + installer_ + u"\" 0 " + ReportArgument();
  std::u16string desktop = u"snx_sdesktop_def";
  STARTUPINFOW startup;
  // The earlier test leaves this field alone and its child reports Default; here the name set in
  // the record must reach the child instead.
  startup.lpDesktop = desktop.data();
  PROCESS_INFORMATION started;
  ASSERT_TRUE(CreateProcessW(installer_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &started));
  EXPECT_EQ(WaitAndClose(started), 0u);
  EXPECT_NE(Report().find("\ndesktop=snx_sdesktop_def\n"), std::string::npos) << Report();
}

// Keeps the names of the processes whose creation it hears of.
class ProcessNameSink final : public com::ComObject<IWbemObjectSink> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return iid == IID_IUnknown || iid == IID_IWbemObjectSink ? Give<IWbemObjectSink>(this, object)
                                                             : NoInterface(object);
  }
  HRESULT Indicate(LONG count, IWbemClassObject** objects) override {
    // Each event wraps the process it is about: TargetInstance holds an object, which is asked for
    // its own interface and then for Name. The variants are made anew in every round, so no value
    // carries over from the previous event.
    for (LONG i = 0; i < count; ++i) {
      com::Variant target;
      com::Variant name;
      objects[i]->Get(u"TargetInstance", 0, target.Put(), nullptr, nullptr);
      com::ComPtr<IWbemClassObject> process;
      target->punkVal->QueryInterface(IID_IWbemClassObject, process.PutVoid());
      process->Get(u"Name", 0, name.Put(), nullptr, nullptr);
      // The lock covers only the append, so no call on the event objects is made while it is held.
      const std::lock_guard guard(lock_);
      names_.emplace_back(com::BstrView(name->bstrVal));
    }
    changed_.notify_all();
    return WBEM_S_NO_ERROR;
  }
  HRESULT SetStatus(LONG, HRESULT, BSTR, IWbemClassObject*) override { return WBEM_S_NO_ERROR; }

  std::vector<std::u16string> WaitForName() {
    std::unique_lock guard(lock_);
    // The predicate is checked before sleeping, so a name that arrived before this call is not
    // missed. The wait has no time limit.
    changed_.wait(guard, [&] { return !names_.empty(); });
    return names_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::u16string> names_;
};

TEST_F(ProcessesTest, AStartedChildIsAProcessCreationForWmiUnderItsImageFileName) {
  // With a hand-driven clock the one-second polling of the query passes when the test says so, not
  // in real time.
  crt::ManualClock clock;
  const crt::ScopedClock scopedClock(clock);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  {
    // The inner block releases the locator, the services and the sink before CoUninitialize runs
    // below.
    com::ComPtr<IWbemLocator> locator;
    ASSERT_EQ(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator, locator.PutVoid()),
              S_OK);
    const com::Bstr name(u"ROOT\\CIMV2");
    com::ComPtr<IWbemServices> services;
    ASSERT_EQ(locator->ConnectServer(name.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put()), 0);
    const com::Bstr language(u"WQL");
    // WITHIN 1 asks for a check every second, which is the 1000 ms used with the clock further
    // down.
    const com::Bstr query(u"SELECT * FROM __InstanceCreationEvent WITHIN 1 WHERE TargetInstance ISA 'Win32_Process'");
    const auto sink = com::ComPtr<ProcessNameSink>::Adopt(new ProcessNameSink());
    ASSERT_EQ(services->ExecNotificationQueryAsync(language.Get(), query.Get(), 0, nullptr, sink.Get()), 0);

    std::u16string commandLine = u"\"" + installer_ + u"\" 0 " + ReportArgument();
    STARTUPINFOW startup;
    PROCESS_INFORMATION started;
    ASSERT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    // Wait until something sleeps with 1000 ms as its due time and only then advance. Moving the
    // clock earlier could pass that moment before the sleeper was there.
    clock.WaitForWaiterUntil(1000);
    clock.Advance(1000);
    EXPECT_EQ(sink->WaitForName(), std::vector<std::u16string>{u"veredi.exe"});
    // Cancelled while the sink is still alive, so no later event is delivered to it after the
    // block ends.
    EXPECT_EQ(services->CancelAsyncCall(sink.Get()), 0);
    EXPECT_EQ(WaitAndClose(started), 0u);
  }
  CoUninitialize();
}

TEST_F(ProcessesTest, AMissingProgramIsNotStarted) {
  std::u16string commandLine = u"C:\\Absent\\x.exe";
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  EXPECT_FALSE(
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProcessesTest, AnEndedChildReportsTheCodeItWasTerminatedWith) {
  // With "wait" the child stays alive, so it can be seen as active, found in a snapshot and then
  // ended with a code the test picks.
  std::u16string commandLine = u"\"" + installer_ + u"\" wait";
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  ASSERT_TRUE(
      CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeProcess(started.hProcess, &exitCode));
  EXPECT_EQ(exitCode, STILL_ACTIVE);

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry;
  bool listed = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    // Both the id and the name must match in the same entry; the name is the bare file name,
    // without the folder.
    listed = listed || (entry.th32ProcessID == started.dwProcessId && std::u16string(entry.szExeFile) == u"veredi.exe");
  }
  CloseHandle(snapshot);
  EXPECT_TRUE(listed);

  // The child would not choose 666 itself, so reading it back shows that the code comes from
  // TerminateProcess.
  EXPECT_TRUE(TerminateProcess(started.hProcess, 666));
  EXPECT_EQ(WaitAndClose(started), 666u);
}

TEST_F(ProcessesTest, ShellExecuteRecordsAndAnswersTheSetExitCodeWithoutLaunching) {
  shell::SetRecordedExitCode(3);
  SHELLEXECUTEINFOW info;
  // Without this mask bit ShellExecuteExW gives back no process handle, and the checks below need
  // one.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"runas";
  info.lpFile = installer_.c_str();
  info.lpParameters = u" /change_groups";
  info.lpDirectory = u"C:\\Program Files\\ZEMRO Software\\Zemro\\setup";
  info.nShow = 1;
  ASSERT_TRUE(ShellExecuteExW(&info));
  ASSERT_NE(info.hProcess, nullptr);
  // Nothing was launched, yet the handle behaves like that of an ended process: the wait returns
  // at once and the exit code is the 3 set above.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, kNoTimeLimit), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
  EXPECT_EQ(exitCode, 3u);
  CloseHandle(info.hProcess);

  // ShellExecuteW reports success by a value above 32; smaller values are error codes.
  EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", u"https://example.com/", nullptr, nullptr, 5)),
            32);
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].verb, u"runas");
  EXPECT_EQ(calls[0].file, installer_);
  EXPECT_EQ(calls[0].parameters, u" /change_groups");
  EXPECT_EQ(calls[0].mask, SEE_MASK_NOCLOSEPROCESS);
  EXPECT_FALSE(calls[0].launched);
  EXPECT_EQ(calls[1].file, u"https://example.com/");
  EXPECT_EQ(calls[1].show, 5);
}

TEST_F(ProcessesTest, ShellExecuteRecordsTheFileClassOnlyWhenTheMaskNamesIt) {
  SHELLEXECUTEINFOW info;
  info.lpVerb = u"open";
  info.lpFile = u"C:\\report.log";
  info.lpClass = u".txt";
  // The class is filled in but the mask does not name it yet, so this call must be recorded with
  // an empty class. The second call differs only in the mask.
  ShellExecuteExW(&info);
  info.fMask = SEE_MASK_CLASSNAME;
  ShellExecuteExW(&info);
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].fileClass, u"");
  EXPECT_EQ(calls[1].fileClass, u".txt");
}

TEST_F(ProcessesTest, ShellExecuteStartsAProgramOfThePrefixWhenAsked) {
  shell::SetShellExecuteLaunches(true);
  // Kept in a named string because the record stores only a pointer, which must stay valid until
  // the call.
  const std::u16string parameters = u"5 " + ReportArgument();
  SHELLEXECUTEINFOW info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = u"open";
  info.lpFile = installer_.c_str();
  info.lpParameters = parameters.c_str();
  ASSERT_TRUE(ShellExecuteExW(&info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, kNoTimeLimit), WAIT_OBJECT_0);
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &exitCode));
  // The 5 is the child's first argument, so a real program ran; the recording mode would have
  // answered the preset exit code.
  EXPECT_EQ(exitCode, 5u);
  CloseHandle(info.hProcess);
  EXPECT_TRUE(shell::RecordedShellExecutes().at(0).launched);

  // In launch mode a missing file is noticed and answered with SE_ERR_FNF, which is 2 and so below
  // the success limit of 32.
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", u"C:\\Absent.exe", nullptr, nullptr, 5)),
            SE_ERR_FNF);
}

TEST_F(ProcessesTest, AFailingUrlOpenFailsOnlyUrlsAndIsStillRecorded) {
  shell::SetUrlOpenFails(true);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", u"https://example.com/", nullptr, nullptr, 1)),
            SE_ERR_FNF);
  // Here the URL is only a parameter and the file is a program name, so the failure switch does
  // not apply.
  EXPECT_GT(
      reinterpret_cast<intptr_t>(ShellExecuteW(nullptr, u"open", u"iexplore.exe", u"https://example.com/", nullptr, 1)),
      32);
  const auto calls = shell::RecordedShellExecutes();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, u"https://example.com/");
  EXPECT_EQ(calls[1].parameters, u"https://example.com/");
}

TEST_F(ProcessesTest, SnapshotsListDeclaredProcessesThenThisOne) {
  shell::SetSimulatedProcesses({{100, 4, u"nvda.exe"}, {101, 4, u"explorer.exe"}});
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry;
  std::vector<std::u16string> names;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    names.emplace_back(entry.szExeFile);
  }
  // Reaching the end is reported through the last error, which is read before CloseHandle has a
  // chance to change it.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  CloseHandle(snapshot);
  // Only a lower bound, so entries after this process do not break the test; the first three
  // places are fixed.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], u"nvda.exe");
  EXPECT_EQ(names[1], u"explorer.exe");
  EXPECT_EQ(names[2], u"zemroui.exe");
}

}  // namespace
