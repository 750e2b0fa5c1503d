#pragma once

// A thread with a message pump: Run takes messages with PeekMessageW, offers each to PreTranslateMessage
// and calls OnIdle(count) while the queue is empty.

#include "crt/WinTypes.h"
#include "mfc/CCmdTarget.h"
#include "win32/Messages.h"

class CWnd;

class CWinThread : public CCmdTarget {
 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* message);
  // Answers whether more idle work is wanted.
  virtual BOOL OnIdle(LONG count);
  // False when WM_QUIT arrived.
  virtual BOOL PumpMessage();
  // Modal loops offer each message here first (code MSGF_DIALOGBOX); true takes it. The default takes
  // nothing.
  virtual BOOL ProcessMessageFilter(int code, LPMSG message);
  virtual BOOL IsIdleMessage(MSG* message);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd();

 private:
  POINT lastMousePoint_{-1, -1};
  UINT lastMouseMessage_ = 0;
};

// The calling thread's framework thread (the application on the thread that made it).
CWinThread* AfxGetThread();
// Makes `thread` the calling thread's framework thread.
void AfxSetThread(CWinThread* thread);
CWnd* AfxGetMainWnd();
BOOL AfxPumpMessage();
// Asks the calling thread's message loop to end with the code once the messages already queued are served.
void AfxPostQuitMessage(int exitCode);
