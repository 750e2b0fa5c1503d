/*
 * Runs a thread's message loop and does idle work when its queue is empty. Run alternates between
 * OnIdle and PumpMessage, which offers each message to the window objects for pre-translation
 * before dispatching it. The current thread object is kept per thread, with the application object
 * as fallback. Idle work and exit both free the temporary wrapper objects.
 */
#include "mfc/CWinThread.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "win32/Win32.h"

namespace {

thread_local CWinThread* t_currentThread = nullptr;

constexpr UINT WM_SYSTIMER = 0x0118;

}  // namespace

// A thread that has set no object of its own gets the application object, or null if there is
// none.
CWinThread* AfxGetThread() { return t_currentThread ? t_currentThread : AfxGetApp(); }

void AfxSetThread(CWinThread* thread) { t_currentThread = thread; }

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

void AfxPostQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

BOOL AfxPumpMessage() {
  CWinThread* thread = AfxGetThread();
  if (thread) {
    return thread->PumpMessage();
  }
  MSG message;
  if (!GetMessageW(&message, nullptr, 0, 0)) {
    return FALSE;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return TRUE;
}

CWinThread::CWinThread() : m_nThreadID(GetCurrentThreadId()) {}

CWinThread::~CWinThread() {
  // Another object may have become current since, and its entry must stay.
  if (t_currentThread == this) {
    t_currentThread = nullptr;
  }
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  AfxSetThread(this);
  bool idle = true;
  LONG idleCount = 0;
  while (true) {
    // Peeking without removing leaves the message for PumpMessage. OnIdle gets 0, 1, 2 and so on
    // until it returns FALSE, after which the loop waits in GetMessageW.
    while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) {
        idle = false;
      }
    }
    do {
      if (!PumpMessage()) {
        return ExitInstance();
      }
      // Only a message that counts as activity starts a new idle round from 0.
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PreTranslateMessage(MSG* message) {
  CWnd* main = GetMainWnd();
  return CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, message);
}

BOOL CWinThread::OnIdle(LONG count) {
  // The first idle call (count 0) just asks for another; the second (count 1) frees the temporary
  // wrappers and ends the round. Pointers from the FromHandle functions must not be kept beyond
  // that.
  if (count >= 1) {
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
  }
  return count < 1 ? TRUE : FALSE;
}

BOOL CWinThread::PumpMessage() {
  if (!GetMessageW(&m_msgCur, nullptr, 0, 0)) {
    return FALSE;
  }
  // WM_KICKIDLE is taken from the queue but not dispatched; it only serves to wake the loop.
  if (m_msgCur.message != WM_KICKIDLE && !PreTranslateMessage(&m_msgCur)) {
    TranslateMessage(&m_msgCur);
    DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG) { return FALSE; }

BOOL CWinThread::IsIdleMessage(MSG* message) {
  if (message->message == WM_MOUSEMOVE || message->message == WM_NCMOUSEMOVE) {
    POINT point{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
    // Windows can send mouse moves without any movement, so a repeat at the same point does not
    // restart idle work.
    bool same = message->message == lastMouseMessage_ && point.x == lastMousePoint_.x && point.y == lastMousePoint_.y;
    lastMouseMessage_ = message->message;
    lastMousePoint_ = point;
    return same ? FALSE : TRUE;
  }
  // Paint and system timer messages, such as caret blinking, would otherwise keep triggering idle
  // rounds.
  return message->message != WM_PAINT && message->message != WM_SYSTIMER;
}

int CWinThread::ExitInstance() {
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  // After Run's loop ends, the last message is WM_QUIT, whose wParam holds the exit code.
  return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }
