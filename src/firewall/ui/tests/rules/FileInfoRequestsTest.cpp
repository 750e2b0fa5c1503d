// The pair of lookups of a selected application's file: both answer for the same file, in either order, and a
// second start leaves only the second file's answers.

#include "firewall/ui/rules/FileInfoRequests.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/Window.h"

namespace {

// Holds the lookups' workers before they run until the test opens it, so that they run only after the pair ended.
class WorkerGate {
 public:
  void Open() {
    std::lock_guard hold(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void WaitOpen() {
    std::unique_lock hold(mutex_);
    changed_.wait(hold, [&] { return open_; });
  }
  void Passed() {
    std::lock_guard hold(mutex_);
    ++passed_;
  }
  int PassedCount() {
    std::lock_guard hold(mutex_);
    return passed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int passed_ = 0;
};

WorkerGate* g_gate = nullptr;

// The lookup's own worker, once the gate is open.
template <LPTHREAD_START_ROUTINE kWorker>
DWORD GatedWorker(LPVOID request) {
  g_gate->WaitOpen();
  const DWORD result = kWorker(request);
  g_gate->Passed();
  return result;
}

class FileInfoRequestsTest : public ::testing::Test {
 protected:
  FileInfoRequestsTest() {
    suite::util::ResetUtil();
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZfwFileInfoTestPage";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZfwFileInfoTestPage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const std::filesystem::path folder = prefix_.Root() / "drive_c" / "Programs";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(ZM_VERSIONED_PROGRAM, folder / "Scanner.exe");
    std::ofstream(folder / "notes.txt") << "no module";
  }
  // A first start's workers may still run when the test has its answers; they must end before the statics do.
  ~FileInfoRequestsTest() override {
    win32::WaitForCreatedThreadsToEnd();
    DestroyWindow(window_);
    suite::util::ResetUtil();
  }

  WPARAM NextAnswer() {
    MSG message;
    while (GetMessageW(&message, window_, 0, 0) > 0) {
      if (message.message == WM_APP) {
        return message.wParam;
      }
    }
    return 0;
  }

  // True once the version and the signature results are those of the file without a version or signature.
  bool ShowsTheUnsignedNotes(FileInfoRequests& requests) {
    CFileVersionInfo info;
    auto details = std::make_unique<FileSignatureDetails>();
    requests.Signature().GetResult(*details);
    return !requests.Version().GetResult(info) && details->status == TRUST_E_NOSIGNATURE;
  }

  machine::TemporaryPrefix prefix_;
  HWND window_ = nullptr;
};

TEST_F(FileInfoRequestsTest, BothLookupsAnswerForTheFileInEitherOrder) {
  ASSERT_TRUE(suite::util::SignFile(u"C:\\Programs\\Scanner.exe", u"Test Maker Ltd.", u"Valid signature"));
  FileInfoRequests requests;
  requests.Start(u"C:\\Programs\\Scanner.exe", window_);
  std::set<WPARAM> answers{NextAnswer(), NextAnswer()};
  EXPECT_EQ(answers, (std::set<WPARAM>{4, 5}));
  CFileVersionInfo info;
  ASSERT_TRUE(requests.Version().GetResult(info));
  EXPECT_EQ(info.GetFileDescription(), u"Scanner of the tests");
  auto details = std::make_unique<FileSignatureDetails>();
  requests.Signature().GetResult(*details);
  EXPECT_EQ(details->status, 0u);
  EXPECT_EQ(std::u16string(details->description), u"Valid signature");
}

TEST_F(FileInfoRequestsTest, ASecondStartLeavesOnlyItsOwnAnswers) {
  FileInfoRequests requests;
  requests.Start(u"C:\\Programs\\Scanner.exe", window_);
  requests.Start(u"C:\\Programs\\notes.txt", window_);
  while (!ShowsTheUnsignedNotes(requests)) {
    ASSERT_NE(NextAnswer(), 0u);
  }
}

TEST_F(FileInfoRequestsTest, EndingThePairWhileItsWorkersRunDropsTheirAnswers) {
  WorkerGate gate;
  g_gate = &gate;
  {
    FileInfoRequests requests(FileInfoRequests::Workers{GatedWorker<CGetFileVersion::VersionWorker>,
                                                        GatedWorker<CGetFileSignature::SignatureWorker>});
    requests.Start(u"C:\\Programs\\Scanner.exe", window_);
  }
  gate.Open();
  win32::WaitForCreatedThreadsToEnd();
  g_gate = nullptr;
  EXPECT_EQ(gate.PassedCount(), 2) << "both workers ran to their end after the pair had ended";
  MSG message;
  EXPECT_FALSE(PeekMessageW(&message, window_, WM_APP, WM_APP, PM_REMOVE))
      << "an answer reached the window after the end";
}

}  // namespace
