/*
 * Drives requests with real worker threads and a window whose queue receives their answers. Gates
 * fixes the order of events: a TextRequest worker stops once it has read its argument and goes on
 * only when the test opens its gate, so a test can overtake it, release the request or destroy the
 * window in between. The later tests run the signature and version lookups with their own workers,
 * and one stores a record directly to check the cutting of texts.
 */
#include "settings/fileinfo/CManageInfoRequest.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Lock.h"
#include "machine/TemporaryPrefix.h"
#include "settings/fileinfo/CGetFileSignature.h"
#include "settings/fileinfo/CGetFileVersion.h"
#include "suite/util/CZemroUtil.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/Window.h"

namespace {

// Differs from the base's initial code 4 and the signature lookup's 5, so an answer with it shows
// that the code given to Start was used.
constexpr DWORD kCode = 7;

// Where the tests' workers stand: a worker arrives with the argument it read, waits until its argument is let
// through, answers the argument and is done; a request of the tests notes its deletion.
class Gates {
 public:
  void Arrive(const std::u16string& name) { Mark(arrived_, name); }
  void Done(const std::u16string& name) { Mark(done_, name); }
  void Deleted() { Mark(deleted_, u"request"); }
  void Open(const std::u16string& name) { Mark(open_, name); }
  void WaitArrived(const std::u16string& name) { Wait(arrived_, name); }
  void WaitOpen(const std::u16string& name) { Wait(open_, name); }
  void WaitDone(const std::u16string& name) { Wait(done_, name); }
  void WaitDeleted() { Wait(deleted_, u"request"); }
  bool IsDeleted() {
    std::lock_guard hold(mutex_);
    return deleted_.contains(u"request");
  }

 private:
  // A mark is never taken back, so a wait that begins after it returns at once. Workers of one
  // test therefore need arguments of their own.
  void Mark(std::set<std::u16string>& marks, const std::u16string& name) {
    std::lock_guard hold(mutex_);
    marks.insert(name);
    changed_.notify_all();
  }
  void Wait(std::set<std::u16string>& marks, const std::u16string& name) {
    std::unique_lock hold(mutex_);
    // One condition serves all four sets, so a wakeup may be meant for another wait; the predicate
    // checks this one's own mark.
    changed_.wait(hold, [&] { return marks.contains(name); });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::u16string> arrived_;
  std::set<std::u16string> open_;
  std::set<std::u16string> done_;
  std::set<std::u16string> deleted_;
};

// A thread routine is given only the request, so workers and the request's destructor reach the
// running fixture's gates through this pointer.
Gates* g_gates = nullptr;

class TextRequest : public CManageInfoRequest {
 public:
  // Runs on the thread that ends last, the test's in Release or a worker's in Complete.
  ~TextRequest() override { g_gates->Deleted(); }
  std::u16string Result() {
    std::lock_guard hold(mutex_);
    return result_;
  }

  static DWORD GatedWorker(LPVOID parameter) {
    auto* request = static_cast<TextRequest*>(parameter);
    // Read before the gate, so a later Start that replaces the argument does not change what this
    // worker answers.
    const std::u16string name = request->Argument().Str();
    g_gates->Arrive(name);
    g_gates->WaitOpen(name);
    request->Complete(GetCurrentThreadId(), &name);
    // The request may already be deleted here; only the local name and the gates are used.
    g_gates->Done(name);
    return 0;
  }

 protected:
  // GatedWorker passes its own name and never null, so the pointer is used unchecked.
  void StoreResult(const void* result) override {
    std::lock_guard hold(mutex_);
    result_ = *static_cast<const std::u16string*>(result);
  }

 private:
  std::mutex mutex_;
  std::u16string result_;
};

class CManageInfoRequestTest : public ::testing::Test {
 protected:
  CManageInfoRequestTest() {
    // Must be set before a request exists, since the worker and the destructor use it without a
    // check.
    g_gates = &gates_;
    suite::util::ResetUtil();
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"ZmInfoRequestTestOwner";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZmInfoRequestTestOwner", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(ZM_VERSIONED_PROGRAM, folder_ / "Scanner.exe");
    std::ofstream(folder_ / "notes.txt") << "no module";
  }
  // A worker is still ending after its answer; it must be gone before the statics are.
  ~CManageInfoRequestTest() override {
    // Workers still mark Done after Complete, so g_gates may be reset only after this wait.
    win32::WaitForCreatedThreadsToEnd();
    DestroyWindow(window_);
    suite::util::ResetUtil();
    g_gates = nullptr;
  }

  // The notification codes of the answers waiting in the queue.
  std::vector<WPARAM> Answers() {
    std::vector<WPARAM> codes;
    MSG message;
    // Does not block, so callers first wait for the worker's Done; Complete posts before that
    // mark.
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
      if (message.message == WM_APP) {
        codes.push_back(message.wParam);
      }
    }
    return codes;
  }
  // Waits for the next answer.
  WPARAM NextAnswer() {
    MSG message;
    // Blocks until a message comes, so it suits only tests in which an answer is due.
    while (GetMessageW(&message, window_, 0, 0) > 0) {
      if (message.message == WM_APP) {
        return message.wParam;
      }
    }
    return 0;
  }

  Gates gates_;
  HWND window_ = nullptr;
  machine::TemporaryPrefix prefix_;
  std::filesystem::path folder_ = prefix_.Root() / "drive_c" / "Programs";
};

TEST_F(CManageInfoRequestTest, OnlyTheLatestOfTwoLookupsIsStoredAndAnnounced) {
  auto* request = new TextRequest;
  ASSERT_TRUE(request->Start(u"first", window_, TextRequest::GatedWorker, kCode));
  gates_.WaitArrived(u"first");
  // Waiting for "first" to arrive before this call matters: Start replaces the argument, and a
  // worker that had not read it yet would take "second".
  ASSERT_TRUE(request->Start(u"second", window_, TextRequest::GatedWorker, kCode));
  gates_.WaitArrived(u"second");
  gates_.Open(u"second");
  gates_.WaitDone(u"second");
  // The overtaken worker's thread id is no longer the kept one, so Complete neither stores nor
  // posts and only counts it out.
  gates_.Open(u"first");
  gates_.WaitDone(u"first");

  EXPECT_EQ(Answers(), std::vector<WPARAM>{kCode});
  EXPECT_EQ(request->Result(), u"second");
  request->Release();
  // Both workers were counted out, so Release deleted the request on this thread before it
  // returned.
  EXPECT_TRUE(gates_.IsDeleted());
}

TEST_F(CManageInfoRequestTest, ReleasedWhileAWorkerRunsNoAnswerComesAndTheWorkerDeletesIt) {
  auto* request = new TextRequest;
  ASSERT_TRUE(request->Start(u"only", window_, TextRequest::GatedWorker, kCode));
  gates_.WaitArrived(u"only");
  request->Release();
  // One worker is still counted, so Release leaves the deletion to it.
  EXPECT_FALSE(gates_.IsDeleted());

  gates_.Open(u"only");
  gates_.WaitDeleted();
  // The deletion happens inside Complete and Done comes after it, so the worker has finished with
  // the gates here.
  gates_.WaitDone(u"only");
  EXPECT_TRUE(Answers().empty());
}

TEST_F(CManageInfoRequestTest, AnAnswerAfterTheWindowIsGoneIsDropped) {
  auto* request = new TextRequest;
  ASSERT_TRUE(request->Start(u"late", window_, TextRequest::GatedWorker, kCode));
  gates_.WaitArrived(u"late");
  DestroyWindow(window_);
  gates_.Open(u"late");
  gates_.WaitDone(u"late");

  // With the window gone the result is not even stored, yet the worker is counted out, which lets
  // Release delete the request.
  EXPECT_EQ(request->Result(), u"");
  request->Release();
  EXPECT_TRUE(gates_.IsDeleted());
}

TEST_F(CManageInfoRequestTest, TheSignatureLookupAnswersWithCode5AndTheUtilitysFindings) {
  const std::u16string signedFile = u"C:\\Programs\\Scanner.exe";
  ASSERT_TRUE(suite::util::SignFile(signedFile, u"Test Maker Ltd.", u"Valid signature"));
  auto* request = new CGetFileSignature;
  ASSERT_TRUE(request->Start(signedFile.c_str(), window_));
  EXPECT_EQ(NextAnswer(), 5u);
  auto details = std::make_unique<FileSignatureDetails>();
  request->GetResult(*details);
  EXPECT_EQ(details->status, 0u);
  EXPECT_EQ(std::u16string(details->signer), u"Test Maker Ltd.");
  EXPECT_EQ(std::u16string(details->description), u"Valid signature");

  // The same request is started again; status and texts must all be replaced, as the emptied
  // signer shows.
  ASSERT_TRUE(request->Start(u"C:\\Programs\\notes.txt", window_));
  EXPECT_EQ(NextAnswer(), 5u);
  request->GetResult(*details);
  EXPECT_EQ(details->status, TRUST_E_NOSIGNATURE);
  EXPECT_EQ(std::u16string(details->signer), u"");
  request->Release();

  const std::vector<std::string> calls = suite::util::RecordedUtilCalls();
  ASSERT_EQ(calls.size(), 2u);
  // Only the part before " ->" is compared: the path, the flags 3 and the reserved -1 that
  // SignatureWorker passes.
  EXPECT_EQ(calls[0].substr(0, calls[0].find(" ->")), "GetFileSignatureDetails(C:\\Programs\\Scanner.exe, 3, -1)");
}

// Opens the protected members so that a test can store a record without a thread.
class CutSignature : public CGetFileSignature {
 public:
  using CGetFileSignature::Lock;
  using CGetFileSignature::StoreResult;
};

TEST_F(CManageInfoRequestTest, SignatureTextsAreCutToTheirBuffers) {
  auto given = std::make_unique<FileSignatureDetails>();
  given->status = 5;
  // All 10,000 units are filled and no terminator is left, so only the cut to 9,999 can end the
  // text.
  std::fill(std::begin(given->signer), std::end(given->signer), u's');
  std::fill(std::begin(given->description), std::end(given->description), u'd');
  given->third[0] = u't';
  auto* request = new CutSignature;
  {
    // StoreResult expects the lock that Complete normally holds. The block ends before GetResult,
    // which takes the lock itself.
    crt::MutexLock hold(request->Lock());
    request->StoreResult(given.get());
  }
  auto kept = std::make_unique<FileSignatureDetails>();
  request->GetResult(*kept);
  EXPECT_EQ(kept->status, 5u);
  EXPECT_EQ(std::u16string(kept->signer), std::u16string(kFileSignatureTextSize - 1, u's'));
  EXPECT_EQ(std::u16string(kept->description), std::u16string(kFileSignatureTextSize - 1, u'd'));
  EXPECT_EQ(std::u16string(kept->third), u"t");
  // No worker was ever started, so the count is 0 and Release deletes at once.
  request->Release();
}

TEST_F(CManageInfoRequestTest, TheVersionLookupDeliversTheInformationOrThatThereIsNone) {
  auto* request = new CGetFileVersion;
  // Four arguments pick the base's Start, which the class brings in with using; its own overload
  // would answer with kFileVersionReady.
  ASSERT_TRUE(request->Start(u"C:\\Programs\\Scanner.exe", window_, CGetFileVersion::VersionWorker, kCode));
  EXPECT_EQ(NextAnswer(), kCode);
  CFileVersionInfo info;
  EXPECT_TRUE(request->GetResult(info));
  EXPECT_EQ(info.GetFileDescription(), u"Scanner of the tests");

  ASSERT_TRUE(request->Start(u"C:\\Programs\\notes.txt", window_, CGetFileVersion::VersionWorker, kCode));
  EXPECT_EQ(NextAnswer(), kCode);
  // The file has no version resource, so the worker completed with null; an answer still comes,
  // and false tells the owner there is nothing to show.
  EXPECT_FALSE(request->GetResult(info));
  request->Release();
}

}  // namespace
