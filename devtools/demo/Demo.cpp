// Shows the window and framework stand-ins at work and prints what happened: a main window on the UI
// thread, a worker thread that sends it questions, a timer, and a modal dialog that a posted command ends.

#include <cstdio>
#include <string>

#include "crt/Utf.h"
#include "mfc/Mfc.h"

namespace {

// Messages from WM_USER up are free for a window's private use. The two worker messages must
// differ from each other, as the message map tells them apart by number alone.
constexpr UINT kWorkerQuestion = WM_USER + 1;
constexpr UINT kWorkerDone = WM_USER + 2;
constexpr UINT kDialogDone = 1001;
constexpr UINT_PTR kTimer = 1;

// Flushes after every line so that the output of both threads shows up as it happens, even when it
// goes to a pipe or a file.
void Say(const std::string& text) {
  std::printf("[thread %u] %s\n", static_cast<unsigned>(GetCurrentThreadId()), text.c_str());
  std::fflush(stdout);
}

std::string HandleText(HWND window) { return std::to_string(reinterpret_cast<uintptr_t>(window)); }

class DemoDialog : public CDialog {
 public:
  explicit DemoDialog(CWnd* parent) : CDialog(104, parent) {}

 protected:
  BOOL OnInitDialog() override {
    Say("dialog " + HandleText(m_hWnd) + " initialised; owner enabled: " +
        (m_pParentWnd->IsWindowEnabled() ? "yes" : "no") + "; posting the command that ends it");
    // Posted rather than sent, so OnDone runs from the modal loop after this method has returned,
    // not in the middle of the initialisation.
    PostMessage(WM_COMMAND, kDialogDone);
    return TRUE;
  }

  afx_msg void OnDone() {
    Say("dialog handles the posted command and ends with 42");
    // The value given here is what DoModal returns in OnTimer.
    EndDialog(42);
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoDialog, CDialog)
ON_COMMAND(kDialogDone, OnDone)
END_MESSAGE_MAP()

class MainWindow : public CWnd {
 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create) {
    Say("main window " + HandleText(m_hWnd) + " created (WM_CREATE)");
    return CWnd::OnCreate(create);
  }

  // The worker sends this message, so it waits in SendMessageW until this handler returns. The
  // result is the square of the question: 3 is answered with 9.
  afx_msg LRESULT OnWorkerQuestion(WPARAM wParam, LPARAM) {
    Say("main window answers the worker's question " + std::to_string(wParam) + " on the UI thread");
    return static_cast<LRESULT>(wParam * wParam);
  }

  afx_msg LRESULT OnWorkerDone(WPARAM, LPARAM) {
    Say("worker finished; starting a 50 ms timer");
    timerStarted_ = GetTickCount();
    SetTimer(kTimer, 50);
    return 0;
  }

  afx_msg void OnTimer(UINT_PTR id) {
    // The timer would go on firing while DoModal runs its own message loop, and each further
    // WM_TIMER would open another dialog. Stopping it first makes this a single shot.
    KillTimer(id);
    Say("WM_TIMER " + std::to_string(id) + " after " + std::to_string(GetTickCount() - timerStarted_) +
        " ms; opening a modal dialog");
    DemoDialog dialog(this);
    INT_PTR result = dialog.DoModal();
    Say("DoModal answered " + std::to_string(result) + "; owner enabled again: " + (IsWindowEnabled() ? "yes" : "no"));
    // Destroying the window ends in PostNcDestroy, which deletes this object, so no member may be
    // used after this call.
    DestroyWindow();
  }

  // The main window owns itself, as a frame window does at home.
  void PostNcDestroy() override { delete this; }

  afx_msg void OnDestroy() {
    Say("main window destroyed; the application's loop will end");
    CWnd::OnDestroy();
  }

  DECLARE_MESSAGE_MAP()

 private:
  // Tick count at which the timer was set; OnTimer subtracts it to report the elapsed time.
  DWORD timerStarted_ = 0;
};

BEGIN_MESSAGE_MAP(MainWindow, CWnd)
ON_WM_CREATE()
ON_MESSAGE(kWorkerQuestion, OnWorkerQuestion)
ON_MESSAGE(kWorkerDone, OnWorkerDone)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

DWORD AskFromWorker(LPVOID parameter) {
  // The thread gets the window handle rather than the MainWindow object, and reaches the window
  // through messages alone.
  auto window = static_cast<HWND>(parameter);
  for (WPARAM question = 2; question <= 4; ++question) {
    LRESULT answer = SendMessageW(window, kWorkerQuestion, question, 0);
    Say("worker sent " + std::to_string(question) + " and got " + std::to_string(answer));
  }
  // Posted, so the worker can end without waiting for the timer and the dialog that follow from
  // this message.
  PostMessageW(window, kWorkerDone, 0, 0);
  return 7;
}

class DemoApp : public CWinApp {
 public:
  DemoApp() : CWinApp(u"demo") {}

  BOOL InitInstance() override {
    auto* main = new MainWindow;
    m_pMainWnd = main;
    if (!main->CreateEx(0, nullptr, u"Demo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640, 480, nullptr, nullptr)) {
      return FALSE;
    }
    // Started only after CreateEx has succeeded, because the worker needs a valid window handle
    // from its first question on.
    worker_ = CreateThread(nullptr, 0, AskFromWorker, main->m_hWnd, 0, nullptr);
    Say("worker thread started");
    return TRUE;
  }

  int ExitInstance() override {
    // The exit code is final only once the thread has ended; before that GetExitCodeThread reports
    // it as still active. The worker's 7 is read here, and the handle is closed afterwards.
    WaitForSingleObject(worker_, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(worker_, &code);
    CloseHandle(worker_);
    Say("worker exit code " + std::to_string(code) + "; message loop ended");
    return CWinApp::ExitInstance();
  }

 private:
  HANDLE worker_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  std::printf("demo of the window and framework stand-ins (output folder %s: nothing is drawn yet)\n",
              argc > 1 ? argv[1] : "none");
  // The application object must exist before AfxWinMain, which finds it through the framework and
  // calls its InitInstance and ExitInstance.
  DemoApp app;
  int code = AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
  std::printf("application exit code %d\n", code);
  return code;
}
