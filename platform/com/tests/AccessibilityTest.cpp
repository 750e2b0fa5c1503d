// Windows seen through Active Accessibility: a served tree walked as a screen reader walks it, the
// standard objects of windows that do not answer, one-time cookies and the focus followed through
// WinEvents.

#include <future>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "TestAccessible.h"
#include "com/ComPtr.h"
#include "com/ScreenReaderClient.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace {

using comtest::AccessibleFacts;
using comtest::TestAccessible;

// Each entry owns one reference to its root object, given back in TearDown or by the test that
// removes the entry.
std::map<HWND, IAccessible*> g_servers;

// Answers for the client object alone; requests for other objects fall to DefWindowProcW.
// OBJID_CLIENT is negative, so lParam is narrowed to LONG to match with or without sign extension.
LRESULT ServingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT && g_servers.count(window)) {
    return LresultFromObject(IID_IAccessible, wParam, g_servers[window]);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class AccessibilityTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &ServingProcedure;
    windowClass.lpszClassName = u"ZmAccessibilityTest";
    RegisterClassExW(&windowClass);
    win32::ClearRecorders();
  }

  // The test's own references are gone by now, as its locals end with the test body. The windows
  // go before the servers, so no window is left to hand out a released object, and what is still
  // alive is a leaked reference.
  void TearDown() override {
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    for (auto& [window, server] : g_servers) {
      server->Release();
    }
    g_servers.clear();
    EXPECT_EQ(TestAccessible::alive, 0) << "every reference is given back";
  }

  // `rect` holds corners, for a child relative to its parent's client area: {10, 20, 310, 220}
  // makes a 300 by 200 window at 10,20. Child windows are left out of `windows_` because
  // destroying the parent destroys them.
  HWND MakeWindow(const char16_t* title, RECT rect, HWND parent = nullptr) {
    const DWORD style = WS_VISIBLE | (parent ? WS_CHILD : WS_OVERLAPPED);
    HWND window = CreateWindowExW(0, u"ZmAccessibilityTest", title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    if (!parent) {
      windows_.push_back(window);
    }
    return window;
  }

  // Serves `root` (whose reference the window takes over) as the window's client object.
  static void Serve(HWND window, TestAccessible* root) { g_servers[window] = root; }

  std::vector<HWND> windows_;
};

// Returns the root with one reference for the caller. Start and Files are objects of their own,
// while Status and the list items are simple elements known by child id. Under the root, Start is
// child 1, Status 2 and Files 3.
TestAccessible* ServedTree(bool rootOffersEnumerator) {
  auto* root = new TestAccessible({u"Scan results", ROLE_SYSTEM_PANE, STATE_SYSTEM_FOCUSABLE, u"", {0, 0, 400, 300}},
                                  rootOffersEnumerator);
  auto* start =
      new TestAccessible({u"Start", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSED, u"", {10, 10, 90, 40}}, false);
  root->AddChild(start);
  // The root holds Start by now, so the reference from `new` is given back.
  start->Release();
  root->AddChild(AccessibleFacts{u"Status", ROLE_SYSTEM_STATICTEXT, 0, u"Idle", {10, 50, 200, 70}});
  auto* files = new TestAccessible({u"Files", ROLE_SYSTEM_LIST, 0, u"", {10, 80, 390, 290}}, false);
  files->AddChild(AccessibleFacts{u"a.txt", ROLE_SYSTEM_LISTITEM, STATE_SYSTEM_SELECTED, u"", {10, 80, 390, 100}});
  files->AddChild(AccessibleFacts{u"b.txt", ROLE_SYSTEM_LISTITEM, STATE_SYSTEM_INVISIBLE, u"", {0, 0, 0, 0}});
  root->AddChild(files);
  files->Release();
  return root;
}

// Roles are decimal and states hexadecimal, corners appear as position and size, and an empty
// value is left out. Start's {10, 10, 90, 40} thus reads 10,10 80x30.
constexpr const char16_t* kServedTreeText =
    u"role 16 \"Scan results\" state 0x100000 at 0,0 400x300\n"
    u"  role 43 \"Start\" state 0x4 at 10,10 80x30\n"
    u"  role 41 \"Status\" state 0x0 value \"Idle\" at 10,50 190x20\n"
    u"  role 33 \"Files\" state 0x0 at 10,80 380x210\n"
    u"    role 34 \"a.txt\" state 0x2 at 10,80 380x20\n"
    u"    role 34 \"b.txt\" state 0x8000 at 0,0 0x0\n";

// The parameter is ServedTree's `rootOffersEnumerator`; both settings must give the same text.
class ServedTreeTest : public AccessibilityTest, public testing::WithParamInterface<bool> {};

TEST_P(ServedTreeTest, WindowAnsweringWithACookieIsWalkedIntoItsTree) {
  HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
  Serve(window, ServedTree(GetParam()));
  com::ScreenReaderClient reader;
  EXPECT_EQ(reader.ReadWindow(window), kServedTreeText);
  EXPECT_EQ(reader.ReadWindow(window), kServedTreeText) << "every request gets a fresh cookie";
}

INSTANTIATE_TEST_SUITE_P(EnumeratorOrIndex, ServedTreeTest, testing::Bool());

// A second thread owns the window and runs its message loop while this one reads. The reader's
// calls need that loop to be carried out there, which `nameThread` confirms.
TEST_F(AccessibilityTest, CallsOfAClientOnAnotherThreadRunOnTheWindowsThread) {
  std::promise<HWND> served;
  DWORD windowThread = 0;
  std::thread owner([&] {
    windowThread = GetCurrentThreadId();
    HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
    Serve(window, ServedTree(false));
    // Setting the promise publishes `windowThread` and the served entry, both written before it,
    // to the test's thread.
    served.set_value(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      DispatchMessageW(&message);
    }
    // A window has to be destroyed by the thread that made it, so this thread does TearDown's work
    // itself.
    DestroyWindow(window);
    g_servers[window]->Release();
    g_servers.erase(window);
  });
  HWND window = served.get_future().get();
  {
    // The inner scope ends the reader while the owner still handles messages, before WM_QUIT stops
    // its loop.
    com::ScreenReaderClient reader;
    EXPECT_EQ(reader.ReadWindow(window), kServedTreeText);
  }
  EXPECT_EQ(TestAccessible::nameThread, windowThread);
  PostThreadMessageW(windowThread, WM_QUIT, 0, 0);
  owner.join();
  // MakeWindow listed the window, but its own thread has destroyed it, so TearDown must not try
  // again. Clearing waits for the join because the other thread wrote to the list.
  windows_.clear();
}

TEST_F(AccessibilityTest, WindowAnsweringNothingGetsTheStandardObjects) {
  HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
  MakeWindow(u"Child", {5, 5, 105, 55}, window);
  ASSERT_EQ(GetFocus(), window) << "a new visible top-level window takes the focus";
  com::ScreenReaderClient reader;
  // State 0x100004 is focusable plus focused, 0x100000 focusable alone. The child shows its window
  // object (role 9) with the client object (role 10) inside; its offset 5,5 from 10,20 gives
  // 15,25.
  EXPECT_EQ(reader.ReadWindow(window),
            u"role 10 \"Main\" state 0x100004 at 10,20 300x200\n"
            u"  role 9 \"Child\" state 0x100000 at 15,25 100x50\n"
            u"    role 10 \"Child\" state 0x100000 at 15,25 100x50\n");
}

// CHILDID_SELF addresses the object itself rather than one of its children.
VARIANT Self() {
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

// Empty unless the value carries a non-null IDispatch that also offers IAccessible. The result has
// its own reference, apart from the one in `value`.
com::ComPtr<IAccessible> AsAccessible(const VARIANT& value) {
  com::ComPtr<IAccessible> object;
  if (value.vt == VT_DISPATCH && value.pdispVal) {
    value.pdispVal->QueryInterface(IID_IAccessible, object.PutVoid());
  }
  return object;
}

std::u16string NameOf(IAccessible* object) {
  com::Bstr name;
  object->get_accName(Self(), name.Put());
  return std::u16string(name.View());
}

TEST_F(AccessibilityTest, StandardClientFindsFocusHitsAndNavigatesAmongChildWindows) {
  HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
  MakeWindow(u"First", {0, 0, 100, 50}, window);
  HWND second = MakeWindow(u"Second", {0, 100, 100, 150}, window);
  com::ComPtr<IAccessible> client;
  ASSERT_EQ(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, client.PutVoid()), S_OK);

  SetFocus(second);
  com::Variant focus;
  ASSERT_EQ(client->get_accFocus(focus.Get()), S_OK);
  ASSERT_TRUE(AsAccessible(*focus.Get()));
  EXPECT_EQ(NameOf(AsAccessible(*focus.Get()).Get()), u"Second");

  com::Variant hit;
  // The window starts at 10,20, so 15,125 is 5,105 in its client area, inside Second's {0, 100,
  // 100, 150}. Further down, 200,150 becomes 190,130, beyond both children, and 0,0 lies outside
  // the window.
  ASSERT_EQ(client->accHitTest(15, 125, hit.Get()), S_OK) << "screen point inside the second child";
  ASSERT_TRUE(AsAccessible(*hit.Get()));
  EXPECT_EQ(NameOf(AsAccessible(*hit.Get()).Get()), u"Second");
  ASSERT_EQ(client->accHitTest(200, 150, hit.Put()), S_OK);
  EXPECT_EQ(hit->vt, VT_I4) << "inside the client but on no child";
  EXPECT_EQ(client->accHitTest(0, 0, hit.Put()), S_FALSE);
  EXPECT_EQ(hit->vt, VT_EMPTY);

  com::Variant last;
  ASSERT_EQ(client->accNavigate(NAVDIR_LASTCHILD, Self(), last.Get()), S_OK);
  EXPECT_EQ(NameOf(AsAccessible(*last.Get()).Get()), u"Second");
  // Child ids count from 1, so 2 is Second, the last child, with nothing after it.
  VARIANT secondId;
  secondId.vt = VT_I4;
  secondId.lVal = 2;
  com::Variant beyond;
  EXPECT_EQ(client->accNavigate(NAVDIR_NEXT, secondId, beyond.Get()), S_FALSE);
  EXPECT_EQ(beyond->vt, VT_EMPTY);

  // A disabled window counts as unavailable and a hidden one as invisible; the mask below keeps
  // other state bits out of the comparison.
  EnableWindow(second, FALSE);
  ShowWindow(second, SW_HIDE);
  com::Variant state;
  ASSERT_EQ(client->get_accState(secondId, state.Get()), S_OK);
  EXPECT_EQ(state->lVal & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE),
            STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE);
  // A child id must be VT_I4, so a string is refused. The id 3 is refused below because there are
  // two children.
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = nullptr;
  com::Bstr name;
  EXPECT_EQ(client->get_accName(text, name.Put()), E_INVALIDARG);
  secondId.lVal = 3;
  EXPECT_EQ(client->get_accName(secondId, name.Put()), E_INVALIDARG);
}

TEST_F(AccessibilityTest, StandardObjectsLeadUpToTheDesktop) {
  HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
  HWND child = MakeWindow(u"Child", {5, 5, 105, 55}, window);
  com::ComPtr<IAccessible> object;
  ASSERT_EQ(AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, object.PutVoid()),
            S_OK);
  std::vector<std::pair<LONG, std::u16string>> chain;
  // Climbs by get_accParent: the child's client and window, the main window's client and window,
  // then the desktop. Without a parent `next` stays empty, which ends the loop.
  while (object) {
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    com::Variant role;
    com::Bstr name;
    object->get_accRole(self, role.Get());
    object->get_accName(self, name.Put());
    chain.emplace_back(role->lVal, name.View());
    com::ComPtr<IDispatch> parent;
    object->get_accParent(parent.Put());
    com::ComPtr<IAccessible> next;
    if (parent) {
      parent->QueryInterface(IID_IAccessible, next.PutVoid());
    }
    object = next;
  }
  ASSERT_EQ(chain.size(), 5u);
  EXPECT_EQ(chain[0], std::make_pair(ROLE_SYSTEM_CLIENT, std::u16string(u"Child")));
  EXPECT_EQ(chain[1], std::make_pair(ROLE_SYSTEM_WINDOW, std::u16string(u"Child")));
  EXPECT_EQ(chain[2], std::make_pair(ROLE_SYSTEM_CLIENT, std::u16string(u"Main")));
  EXPECT_EQ(chain[3], std::make_pair(ROLE_SYSTEM_WINDOW, std::u16string(u"Main")));
  EXPECT_EQ(chain[4].first, ROLE_SYSTEM_WINDOW) << "the desktop window ends the chain";

  com::ComPtr<IAccessible> desktop;
  ASSERT_EQ(AccessibleObjectFromWindow(GetDesktopWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IAccessible,
                                       desktop.PutVoid()),
            S_OK);
  EXPECT_EQ(NameOf(desktop.Get()), u"Desktop");
  // `left` starts at -1, so the 0 expected below must have come from the call.
  LONG left = -1;
  LONG top = -1;
  LONG width = 0;
  LONG height = 0;
  ASSERT_EQ(desktop->accLocation(&left, &top, &width, &height, Self()), S_OK);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
  com::ComPtr<IDispatch> above;
  EXPECT_EQ(desktop->get_accParent(above.Put()), S_FALSE);
  EXPECT_FALSE(above);
}

TEST_F(AccessibilityTest, CookieIsTakenOnce) {
  auto* object = new TestAccessible({u"Only", ROLE_SYSTEM_CLIENT, 0, u"", {}}, false);
  // The sign tells the outcomes apart: a cookie is positive, while the two failing calls at the
  // end return negative values.
  const LRESULT cookie = LresultFromObject(IID_IAccessible, 0, static_cast<IAccessible*>(object));
  ASSERT_GT(cookie, 0);
  com::ComPtr<IAccessible> taken;
  ASSERT_EQ(ObjectFromLresult(cookie, IID_IAccessible, 0, taken.PutVoid()), S_OK);
  EXPECT_EQ(taken.Get(), static_cast<IAccessible*>(object));
  com::ComPtr<IAccessible> again;
  EXPECT_EQ(ObjectFromLresult(cookie, IID_IAccessible, 0, again.PutVoid()), E_INVALIDARG);
  EXPECT_FALSE(again);
  EXPECT_LT(LresultFromObject(IID_IAccessible, 0, nullptr), 0);
  EXPECT_LT(LresultFromObject(IID_IEnumVARIANT, 0, static_cast<IAccessible*>(object)), 0)
      << "an interface the object lacks";
  // Gives back the reference from `new`; `taken` drops its own at the end of the body, before
  // TearDown counts.
  object->Release();
}

TEST_F(AccessibilityTest, FocusEventLeadsTheClientToTheFocusedObject) {
  HWND window = MakeWindow(u"Main", {10, 20, 310, 220});
  Serve(window, ServedTree(true));
  com::ScreenReaderClient reader;
  // The last argument is the child id in ServedTree: Start, then Files, then Status. The show
  // event of Files is not announced, which leaves two announcements in the order raised.
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, 1);
  NotifyWinEvent(EVENT_OBJECT_SHOW, window, OBJID_CLIENT, 3);
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, 2);
  EXPECT_TRUE(reader.Announcements().empty());
  win32::testing::DispatchPending();
  ASSERT_EQ(reader.Announcements().size(), 2u);
  EXPECT_EQ(reader.Announcements()[0], u"role 43 \"Start\" state 0x4 at 10,10 80x30");
  EXPECT_EQ(reader.Announcements()[1], u"role 41 \"Status\" state 0x0 value \"Idle\" at 10,50 190x20");
}

TEST_F(AccessibilityTest, ChildrenFromAnOffsetAndWithoutAWindow) {
  auto* root = ServedTree(true);
  VARIANT children[3];
  LONG obtained = 0;
  // Skipping one of three children leaves two, fewer than the three asked for, hence S_FALSE.
  // Status comes as its child id 2, Files as an object.
  EXPECT_EQ(AccessibleChildren(root, 1, 3, children, &obtained), S_FALSE);
  ASSERT_EQ(obtained, 2);
  EXPECT_EQ(children[0].vt, VT_I4);
  EXPECT_EQ(children[0].lVal, 2);
  EXPECT_EQ(children[1].vt, VT_DISPATCH);
  for (LONG i = 0; i < obtained; ++i) {
    // Gives back the reference that the entry for Files carries; without this TearDown would find
    // objects alive.
    VariantClear(&children[i]);
  }
  root->Release();

  com::ComPtr<IAccessible> none;
  EXPECT_EQ(AccessibleObjectFromWindow(nullptr, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, none.PutVoid()),
            E_INVALIDARG);
}

}  // namespace
