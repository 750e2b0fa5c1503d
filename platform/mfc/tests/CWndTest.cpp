// Message maps dispatch to the most derived handler, commands and notifications by id and code, and the
// rest to the window's previous procedure.

#include <gtest/gtest.h>

#include "mfc/Mfc.h"
#include "win32/testing/MessagePump.h"

namespace {

// The number is assigned at run time, so the map entry and the test both go through this variable.
UINT g_registeredPing = RegisterWindowMessageW(u"ZmTest.Ping");

// Logs creation, timer and size messages, so that a test can tell which of them a derived class
// takes over and which still end here.
class BaseWindow : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create) {
    log.push_back("create");
    // The base result is passed on because -1 from this handler would make the creation fail.
    return CWnd::OnCreate(create);
  }
  afx_msg void OnTimer(UINT_PTR id) { log.push_back("base timer " + std::to_string(id)); }
  afx_msg void OnSize(UINT, int width, int height) {
    log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_SIZE()
END_MESSAGE_MAP()

class DerivedWindow : public BaseWindow {
 public:
  bool deleted = false;

 protected:
  // This handler is not virtual. It wins because the derived map is searched before the base map.
  afx_msg void OnTimer(UINT_PTR id) { log.push_back("derived timer " + std::to_string(id)); }
  afx_msg LRESULT OnAsk(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 3; }
  afx_msg LRESULT OnPing(WPARAM, LPARAM) { return 77; }
  afx_msg void OnRange(UINT id) { log.push_back("command " + std::to_string(id)); }
  afx_msg void OnClicked() { log.push_back("clicked"); }
  afx_msg void OnItemNotify(NMHDR* header, LRESULT* result) {
    // The answer to a notification goes back through the pointer, and SendMessage returns it as
    // 12.
    log.push_back("notify " + std::to_string(header->idFrom));
    *result = 12;
  }

  DECLARE_MESSAGE_MAP()
};

// Both ends of the command range belong to it, so 205 is inside and 210 is not. A notification
// entry needs both the code and the control id to match.
BEGIN_MESSAGE_MAP(DerivedWindow, BaseWindow)
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 5, OnAsk)
ON_REGISTERED_MESSAGE(g_registeredPing, OnPing)
ON_COMMAND_RANGE(200, 209, OnRange)
ON_BN_CLICKED(300, OnClicked)
ON_NOTIFY(-2, 400, OnItemNotify)
END_MESSAGE_MAP()

TEST(MessageMap, DispatchesToTheMostDerivedHandlerAndFallsBackToTheBase) {
  DerivedWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));
  // Creation itself sends both messages. The derived map has no entry for them, so the base
  // handlers run, and a popup without a frame has a client area of the full 40 by 30.
  EXPECT_EQ(window.log, (std::vector<std::string>{"create", "size 40x30"}));
  window.log.clear();
  window.SendMessage(WM_TIMER, 9);
  // OnAsk answers three times its wParam: 4 * 3 = 12.
  EXPECT_EQ(window.SendMessage(WM_USER + 5, 4), 12);
  EXPECT_EQ(window.SendMessage(g_registeredPing), 77);
  // A command that finds a handler answers 1. One that finds none answers 0 and leaves nothing in
  // the log.
  EXPECT_EQ(window.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0)), 1);
  EXPECT_EQ(window.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0)), 0) << "outside the range";
  window.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED));
  NMHDR header{window.m_hWnd, 400, static_cast<UINT>(-2)};
  EXPECT_EQ(window.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&header)), 12);
  // The id still matches but the code does not, so no handler runs, the answer is 0 and the log
  // keeps a single "notify 400".
  header.code = static_cast<UINT>(-3);
  EXPECT_EQ(window.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&header)), 0);
  EXPECT_EQ(window.log, (std::vector<std::string>{"derived timer 9", "command 205", "clicked", "notify 400"}));
  window.SetWindowText(u"unhandled messages reach the default procedure");
  CString text;
  window.GetWindowText(text);
  EXPECT_EQ(text, u"unhandled messages reach the default procedure");
  window.DestroyWindow();
  EXPECT_EQ(window.m_hWnd, nullptr);
}

// An object that owns itself: it must be made with new, and the flag it is given must outlive it,
// since the destructor writes to it.
class SelfDeletingWindow : public CWnd {
 public:
  explicit SelfDeletingWindow(bool* deleted) : deleted_(deleted) {}
  ~SelfDeletingWindow() override { *deleted_ = true; }

 protected:
  // PostNcDestroy is the last call the framework makes on the object for its window, which is why
  // the object can be deleted here.
  void PostNcDestroy() override { delete this; }
  // DestroyWindow leads to PostNcDestroy, so the object is already gone when the call returns.
  // Nothing after it may touch a member.
  afx_msg void OnClose() { DestroyWindow(); }

  DECLARE_MESSAGE_MAP()

 private:
  bool* deleted_;
};

BEGIN_MESSAGE_MAP(SelfDeletingWindow, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(PostNcDestroy, AnObjectMayDeleteItselfWhenItsWindowGoesFromItsOwnHandler) {
  bool deleted = false;
  auto* window = new SelfDeletingWindow(&deleted);
  window->CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
  // The handle is copied now because the object cannot be asked once the close message has been
  // dispatched.
  HWND handle = window->m_hWnd;
  ::PostMessageW(handle, WM_CLOSE, 0, 0);
  win32::testing::DispatchPending();
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(handle));
}

LRESULT CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) {
    return 41;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class Subclass : public CWnd {
 public:
  bool presubclassed = false;

 protected:
  void PreSubclassWindow() override { presubclassed = true; }
  // Default passes the current message to the procedure that was there before, which answers 41,
  // and the handler makes it 42.
  afx_msg LRESULT OnAsk(WPARAM, LPARAM) { return Default() + 1; }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Subclass, CWnd)
ON_MESSAGE(WM_USER + 1, OnAsk)
END_MESSAGE_MAP()

TEST(SubclassWindow, HandlersRunFirstAndDefaultReachesThePreviousProcedure) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = CountingProcedure;
  windowClass.lpszClassName = u"ZmMfcTestCounting";
  RegisterClassExW(&windowClass);
  HWND handle = CreateWindowExW(0, u"ZmMfcTestCounting", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // No object is attached yet, so the permanent lookup finds nothing, while FromHandle makes a
  // temporary wrapper.
  EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
  CWnd* temporary = CWnd::FromHandle(handle);
  EXPECT_EQ(temporary->m_hWnd, handle);
  EXPECT_EQ(CWnd::FromHandle(handle), temporary) << "one temporary object per window until idle";
  // The wrapper is deleted here, so the pointer to it must not be used below. From the subclassing
  // on, FromHandle answers the real object.
  CWnd::DeleteTempMap();
  {
    Subclass subclass;
    ASSERT_TRUE(subclass.SubclassWindow(handle));
    EXPECT_TRUE(subclass.presubclassed);
    EXPECT_EQ(CWnd::FromHandle(handle), &subclass);
    EXPECT_EQ(::SendMessageW(handle, WM_USER + 1, 0, 0), 42);
    // Detaching inside the scope keeps the window alive, because the CWnd destructor destroys a
    // window that is still attached.
    EXPECT_EQ(subclass.UnsubclassWindow(), handle);
  }
  EXPECT_TRUE(::IsWindow(handle)) << "a detached window outlives its object";
  // The answer is the plain 41 again, so the earlier procedure is back in place.
  EXPECT_EQ(::SendMessageW(handle, WM_USER + 1, 0, 0), 41);
  ::DestroyWindow(handle);
}

TEST(CWndDestructor, DestroysAWindowStillAttached) {
  HWND handle = nullptr;
  {
    CWnd window;
    window.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
    handle = window.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(handle));
}

}  // namespace
