// The window table: creation, destruction (also from inside a handler), the tree, geometry, z-order,
// window data, activation and the display settings.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "win32/VirtualScreen.h"

namespace {

using win32test::CreateTestWindow;

// Exercises the window calls against real window handles, with handlers that log what they
// receive. A handler that returns a value answers the message itself; nullopt, as here, leaves it
// to the default handling. Most tests create their windows through CreateTestWindow, act on them,
// compare the log or the queried state, and destroy them at the end, because windows left over
// would still be found and enumerated by later tests.
std::optional<LRESULT> Ignore(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }

TEST(DestroyWindow, InsideItsOwnHandlerTheHandlerFinishesAndLaterMessagesAreDropped) {
  std::vector<std::string> events;
  HWND window = CreateTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    switch (message) {
      case WM_COMMAND:
        events.push_back("command");
        DestroyWindow(self);
        // DestroyWindow has already sent both destroy messages by the time it returns, so the
        // handle is dead while this handler is still running on its behalf.
        events.push_back(IsWindow(self) ? "still a window" : "gone");
        events.push_back(DestroyWindow(self) ? "destroy again refused" : "destroy again fails");
        return 1;
      case WM_DESTROY:
        events.push_back("destroy");
        return 0;
      case WM_NCDESTROY:
        events.push_back("ncdestroy");
        return 0;
      default:
        return std::nullopt;
    }
  });
  PostMessageW(window, WM_COMMAND, 1, 0);
  // Still queued when the first command destroys the window; it must vanish, which is why
  // "command" appears only once in the log.
  PostMessageW(window, WM_COMMAND, 2, 0);
  win32test::PumpPending();
  EXPECT_EQ(events, (std::vector<std::string>{"command", "destroy", "ncdestroy", "gone", "destroy again fails"}));
  // Sending to a destroyed window reaches no handler and answers 0.
  EXPECT_EQ(SendMessageW(window, WM_COMMAND, 0, 0), 0);
}

TEST(DestroyWindow, DestroyGoesDownTheTreeAndNcDestroyComesBackUp) {
  std::vector<std::string> events;
  auto logger = [&](const std::string& name) {
    // The name is captured by copy because the handler outlives the call to logger; the log is
    // captured by reference so that all the windows write into one list.
    return [&events, name](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_DESTROY || message == WM_NCDESTROY) {
        events.push_back(name + (message == WM_DESTROY ? " destroy" : " ncdestroy"));
      }
      return std::nullopt;
    };
  };
  HWND parent = CreateTestWindow(logger("parent"));
  HWND child = CreateTestWindow(logger("child"), parent, WS_CHILD, 5);
  HWND grandchild = CreateTestWindow(logger("grandchild"), child, WS_CHILD, 6);
  // Without WS_CHILD the window given is the owner, not the parent, so this one is outside the
  // child tree.
  HWND owned = CreateTestWindow(logger("owned"), parent, WS_POPUP);
  DestroyWindow(parent);
  // The owned window is destroyed completely before its owner gets WM_DESTROY. Inside the tree
  // WM_DESTROY runs from parent to grandchild, so a handler can still reach its children, and
  // WM_NCDESTROY runs back up, so the parent is the last to go.
  EXPECT_EQ(events, (std::vector<std::string>{"owned destroy", "owned ncdestroy", "parent destroy", "child destroy",
                                              "grandchild destroy", "grandchild ncdestroy", "child ncdestroy",
                                              "parent ncdestroy"}));
  for (HWND window : {parent, child, grandchild, owned}) {
    EXPECT_FALSE(IsWindow(window));
  }
}

TEST(CreateWindow, RefusalInCreateDestroysTheWindow) {
  std::vector<UINT> seen;
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    seen.push_back(message);
    // Answering -1 to WM_CREATE refuses the creation. The window still gets WM_DESTROY and
    // WM_NCDESTROY, so a handler can release what it set up in WM_NCCREATE, and the caller gets
    // null.
    return message == WM_CREATE ? std::optional<LRESULT>(-1) : std::nullopt;
  });
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST(WindowTree, ParentsChildrenAndControlIds) {
  HWND dialog = CreateTestWindow(Ignore);
  HWND ok = CreateTestWindow(Ignore, dialog, WS_CHILD, IDOK);
  HWND cancel = CreateTestWindow(Ignore, dialog, WS_CHILD, IDCANCEL);
  EXPECT_EQ(GetParent(ok), dialog);
  EXPECT_EQ(GetDlgCtrlID(cancel), IDCANCEL);
  EXPECT_EQ(GetDlgItem(dialog, IDCANCEL), cancel);
  EXPECT_EQ(GetDlgItem(dialog, 99), nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_CHILD), ok) << "children keep their creation order";
  EXPECT_EQ(GetWindow(ok, GW_HWNDNEXT), cancel);
  EXPECT_EQ(GetAncestor(cancel, GA_ROOT), dialog);
  EXPECT_TRUE(IsChild(dialog, cancel));
  std::vector<HWND> children;
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM param) {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  EXPECT_EQ(children, (std::vector<HWND>{ok, cancel}));
  DestroyWindow(dialog);
}

TEST(WindowTree, TheDesktopAsOwnerLeavesATopLevelWindowWithoutOne) {
  // The desktop does not count as an owner: the window has none, and it is its own root.
  HWND window = CreateTestWindow(Ignore, GetDesktopWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetAncestor(window, GA_ROOT), window);
  DestroyWindow(window);
}

TEST(WindowGeometry, ChildCoordinatesAreRelativeToTheParent) {
  HWND parent = CreateTestWindow(Ignore);
  MoveWindow(parent, 100, 200, 300, 400, FALSE);
  HWND child = CreateTestWindow(Ignore, parent, WS_CHILD);
  // Given in the parent's client area. With the parent at (100, 200), the child's screen rectangle
  // starts at (110, 220) and ends at (140, 260).
  SetWindowPos(child, nullptr, 10, 20, 30, 40, SWP_NOZORDER);
  RECT rect;
  GetWindowRect(child, &rect);
  EXPECT_EQ(rect.left, 110);
  EXPECT_EQ(rect.top, 220);
  EXPECT_EQ(rect.right, 140);
  EXPECT_EQ(rect.bottom, 260);
  // A client rectangle starts at (0, 0), so right and bottom are the width and height.
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 30);
  EXPECT_EQ(rect.bottom, 40);
  // A screen point: less the child's origin (110, 220) it is (5, 5). The next call takes that (5,
  // 5) as the parent's coordinates and adds (100, 200), giving (105, 205) and not the point it
  // began with.
  POINT point{115, 225};
  ScreenToClient(child, &point);
  EXPECT_EQ(point.x, 5);
  EXPECT_EQ(point.y, 5);
  ClientToScreen(parent, &point);
  EXPECT_EQ(point.x, 105);
  EXPECT_EQ(point.y, 205);
  DestroyWindow(parent);
}

TEST(WindowGeometry, PositionChangesNotifyMoveAndSize) {
  std::vector<std::pair<UINT, LPARAM>> seen;
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_MOVE || message == WM_SIZE) {
      seen.emplace_back(message, lParam);
    }
    return std::nullopt;
  });
  // Drops whatever creation itself sent, so that only the call below is judged.
  seen.clear();
  SetWindowPos(window, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  // Move comes before size, each with its pair packed into the LPARAM: x or width in the low word,
  // y or height in the high word.
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, LPARAM>>{{WM_MOVE, MAKELPARAM(5, 6)}, {WM_SIZE, MAKELPARAM(70, 80)}}));
  seen.clear();
  // SWP_NOMOVE and SWP_NOSIZE make the zeros meaningless, so nothing changes and neither message
  // is sent.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(seen.empty());
  DestroyWindow(window);
}

// Gives the listed windows from front to back. EnumWindows walks all top-level windows in z-order,
// and those not asked about are filtered out, so other windows in the process do not disturb the
// comparison.
std::vector<HWND> TopLevelOrder(const std::vector<HWND>& among) {
  std::vector<HWND> all;
  EnumWindows(
      [](HWND window, LPARAM param) {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  std::erase_if(all, [&](HWND window) { return std::find(among.begin(), among.end(), window) == among.end(); });
  return all;
}

TEST(ZOrder, TopmostWindowsStayAheadUntilMadeOrdinary) {
  HWND first = CreateTestWindow(Ignore);
  HWND second = CreateTestWindow(Ignore);
  // A new window is placed in front of the earlier ordinary ones.
  EXPECT_EQ(TopLevelOrder({first, second}), (std::vector<HWND>{second, first}));
  SetWindowPos(first, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(GetWindowLongW(first, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST));
  // Created last, yet it only reaches the front of the ordinary windows, below the topmost first.
  HWND third = CreateTestWindow(Ignore);
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{first, third, second}));
  // Leaving the topmost band puts first at the front of the ordinary windows: first, third,
  // second. Raising second afterwards gives second, first, third.
  SetWindowPos(first, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{second, first, third}));
  SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{first, third, second}));
  for (HWND window : {first, second, third}) {
    DestroyWindow(window);
  }
}

// A dialog's owner raised (activated after a modal dialog it owned, say) keeps the dialog above it.
TEST(ZOrder, ARaisedWindowTakesTheWindowsItOwnsAlongAboveIt) {
  HWND owner = CreateTestWindow(Ignore);
  HWND dialog = CreateTestWindow(Ignore, owner, WS_POPUP);
  // A chain of two ownerships, so raising the owner has to bring along windows it owns only
  // indirectly.
  HWND dialogsOwn = CreateTestWindow(Ignore, dialog, WS_POPUP);
  HWND other = CreateTestWindow(Ignore);
  // other was created last and so starts in front of the whole chain.
  EXPECT_EQ(TopLevelOrder({owner, dialog, dialogsOwn, other}), (std::vector<HWND>{other, dialogsOwn, dialog, owner}));
  // Only the owner is named, but its dialog and the dialog's own popup move too and keep their
  // places above it, so other drops to the back.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelOrder({owner, dialog, dialogsOwn, other}), (std::vector<HWND>{dialogsOwn, dialog, owner, other}));
  for (HWND window : {dialogsOwn, dialog, owner, other}) {
    DestroyWindow(window);
  }
}

TEST(ZOrder, AWindowGoesDirectlyBelowTheOneItIsInsertedAfterAndJoinsItsBand) {
  HWND first = CreateTestWindow(Ignore);
  HWND second = CreateTestWindow(Ignore);
  HWND third = CreateTestWindow(Ignore);
  // The position and size flags make the zero coordinates below irrelevant: these calls change
  // only the order and the topmost style.
  constexpr UINT kBehind = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCOPYBITS;
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{third, second, first}));
  // The second argument names the window that ends up directly in front of the moved one, so third
  // goes behind first.
  EXPECT_TRUE(SetWindowPos(third, first, 0, 0, 0, 0, kBehind));
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{second, first, third}));
  EXPECT_TRUE(SetWindowPos(third, second, 0, 0, 0, 0, kBehind));
  EXPECT_EQ(TopLevelOrder({first, second, third}), (std::vector<HWND>{second, third, first}));
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), third);

  SetWindowPos(first, HWND_TOPMOST, 0, 0, 0, 0, kBehind);
  SetWindowPos(second, HWND_TOPMOST, 0, 0, 0, 0, kBehind);
  // third is ordinary, so going behind it takes second out of the topmost band; the order becomes
  // first, third, second.
  EXPECT_TRUE(SetWindowPos(second, third, 0, 0, 0, 0, kBehind));
  EXPECT_FALSE(GetWindowLongW(second, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST))
      << "behind an ordinary window it is ordinary";
  // first is still topmost, so third joins its band although it was never made topmost explicitly.
  EXPECT_TRUE(SetWindowPos(third, first, 0, 0, 0, 0, kBehind));
  EXPECT_TRUE(GetWindowLongW(third, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_TOPMOST))
      << "behind a topmost window it is topmost";
  // The band now holds first and third, so a new ordinary window lands behind both and in front of
  // second.
  HWND fourth = CreateTestWindow(Ignore);
  EXPECT_EQ(TopLevelOrder({first, second, third, fourth}), (std::vector<HWND>{first, third, fourth, second}))
      << "a new window stays behind the topmost band";
  for (HWND window : {first, second, third, fourth}) {
    DestroyWindow(window);
  }
}

TEST(Activation, ALayeredNoActivateWindowShownByItsPositionLeavesTheActiveWindow) {
  HWND active = CreateTestWindow(Ignore, nullptr, WS_POPUP | WS_VISIBLE);
  SetActiveWindow(active);
  ASSERT_EQ(GetActiveWindow(), active);
  HWND toaster = CreateTestWindow(Ignore, nullptr, WS_POPUP);
  SetWindowLongW(toaster, GWL_EXSTYLE,
                 static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_NOACTIVATE));
  // SWP_NOACTIVATE is left out on purpose of the check: the window's own WS_EX_NOACTIVATE style
  // has to keep the active window in place. The bottom edge is 940 + 100 = 1040.
  EXPECT_TRUE(SetWindowPos(toaster, nullptr, 1620, 940, 300, 100, SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER));
  EXPECT_TRUE(IsWindowVisible(toaster));
  EXPECT_EQ(GetActiveWindow(), active);
  RECT rect{};
  GetWindowRect(toaster, &rect);
  EXPECT_EQ(rect.left, 1620);
  EXPECT_EQ(rect.bottom, 1040);
  DestroyWindow(toaster);
  DestroyWindow(active);
}

TEST(WindowData, LongsTextAndProperties) {
  HWND window = CreateTestWindow(Ignore, nullptr, WS_POPUP, 0, u"Title");
  char16_t buffer[4];
  // The size counts the terminator, so a buffer of 4 holds three characters, and the answer is the
  // number copied.
  EXPECT_EQ(GetWindowTextW(window, buffer, 4), 3) << "truncated to the buffer, terminated";
  EXPECT_EQ(std::u16string(buffer), u"Tit");
  EXPECT_TRUE(SetWindowTextW(window, u"Other"));
  EXPECT_EQ(GetWindowTextLengthW(window), 5);
  // Answers the value it replaces, which is 0 for user data that was never set.
  EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 1234);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_TRUE(style & static_cast<LONG>(WS_POPUP));
  // The enabled state is the WS_DISABLED style bit, so changing the style directly is seen by
  // IsWindowEnabled. The old style is kept by adding the bit to it.
  SetWindowLongW(window, GWL_STYLE, style | static_cast<LONG>(WS_DISABLED));
  EXPECT_FALSE(IsWindowEnabled(window));
  EXPECT_TRUE(SetPropW(window, u"Zm", reinterpret_cast<HANDLE>(7)));
  EXPECT_EQ(GetPropW(window, u"Zm"), reinterpret_cast<HANDLE>(7));
  // Removing a property answers the value it held; after that the name is unknown and gives null.
  EXPECT_EQ(RemovePropW(window, u"Zm"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropW(window, u"Zm"), nullptr);
  // Offsets from 0 upward address the extra bytes a class reserves for its windows, so with none
  // reserved the read answers 0.
  EXPECT_EQ(GetWindowLongPtrW(window, 64), 0) << "no extra bytes";
  DestroyWindow(window);
}

TEST(WindowData, EachIconSizeIsKeptAndSettingOneAnswersTheOneItReplaces) {
  HWND window = CreateTestWindow(Ignore, nullptr, WS_POPUP, 0, u"Title");
  // The handles are only stored and compared, never drawn, so plain numbers will do.
  const auto icon = [](uintptr_t value) { return reinterpret_cast<HICON>(value); };
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon(0xB1))), 0);
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon(0x51))), 0);
  // Answers 0xB1, the big icon set before, and not 0x51: the small icon set in between has a slot
  // of its own.
  EXPECT_EQ(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon(0xB2))), 0xB1);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0xB2);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0x51);
  DestroyWindow(window);
}

TEST(FindWindow, MatchesClassAndTitleIgnoringCase) {
  HWND window = CreateTestWindow(Ignore, nullptr, 0, 0, u"Zemro Main");
  EXPECT_EQ(FindWindowW(u"zmtestwindow", u"ZEMRO MAIN"), window);
  // A null class name matches windows of every class, leaving the title to decide.
  EXPECT_EQ(FindWindowW(nullptr, u"Zemro Main"), window);
  EXPECT_EQ(FindWindowW(u"ZmTestWindow", u"Nothing"), nullptr);
  DestroyWindow(window);
  EXPECT_EQ(FindWindowW(nullptr, u"Zemro Main"), nullptr);
}

TEST(MessageOnlyWindows, AreFoundOnlyUnderHwndMessageAndNeverEnumerated) {
  // HWND_MESSAGE as parent makes a message-only window: it has a queue and takes posts, but is not
  // among the top-level windows.
  HWND hidden = CreateWindowExW(0, u"Static", u"ZmHidden", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(FindWindowW(nullptr, u"ZmHidden"), nullptr);
  // An ordinary search does not see it; the search has to name HWND_MESSAGE as the parent to look
  // in.
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, u"static", u"ZmHidden"), hidden);
  EXPECT_TRUE(TopLevelOrder({hidden}).empty());
  EXPECT_TRUE(PostMessageW(hidden, WM_USER, 0, 0));
  win32test::PumpPending();
  DestroyWindow(hidden);
}

TEST(Activation, ShowingActivatesAndFocusMovesWithMessages) {
  std::vector<std::pair<std::string, UINT>> seen;
  auto logger = [&](const std::string& name) {
    return [&seen, name](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_ACTIVATE || message == WM_SETFOCUS || message == WM_KILLFOCUS || message == WM_SHOWWINDOW) {
        seen.emplace_back(name, message);
      }
      return std::nullopt;
    };
  };
  HWND first = CreateTestWindow(logger("first"));
  HWND second = CreateTestWindow(logger("second"));
  ShowWindow(first, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  EXPECT_EQ(GetForegroundWindow(), first);
  // Clears the messages from creating both windows and showing the first, leaving only the switch
  // to the second.
  seen.clear();
  ShowWindow(second, SW_SHOW);
  // The shown window hears of it first, then activation leaves the old window before it reaches
  // the new one, and focus follows in the same order once activation is settled.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, UINT>>{{"second", WM_SHOWWINDOW},
                                                             {"first", WM_ACTIVATE},
                                                             {"second", WM_ACTIVATE},
                                                             {"first", WM_KILLFOCUS},
                                                             {"second", WM_SETFOCUS}}));
  EXPECT_TRUE(IsWindowVisible(second));
  ShowWindow(second, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(second));
  DestroyWindow(second);
  DestroyWindow(first);
  // With both windows destroyed the focus must not keep pointing at a dead handle.
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(EnableWindow, AnswersThePreviousStateAndTellsTheWindow) {
  int enableMessages = 0;
  HWND window = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    enableMessages += message == WM_ENABLE;
    return std::nullopt;
  });
  // The answer is whether the window was disabled before the call, not whether the call succeeded,
  // so disabling an enabled window gives FALSE.
  EXPECT_FALSE(EnableWindow(window, FALSE));
  EXPECT_TRUE(EnableWindow(window, FALSE));
  EXPECT_TRUE(EnableWindow(window, TRUE));
  // Of the three calls the second changes nothing and sends no WM_ENABLE, so two messages arrive.
  EXPECT_EQ(enableMessages, 2);
  DestroyWindow(window);
}

TEST(Paint, InvalidatedVisibleWindowGetsOnePaintWithTheUnionOfAreas) {
  std::vector<RECT> painted;
  HWND window = CreateTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message != WM_PAINT) {
      return std::nullopt;
    }
    win32::PaintRequest request;
    // Takes the pending update area out of the window while answering WM_PAINT; the rectangle kept
    // is the area asked for since the last paint.
    EXPECT_TRUE(win32::TakePaintRequest(self, request));
    painted.push_back(request.update);
    return 0;
  });
  RECT first{0, 0, 10, 10};
  RECT second{20, 5, 30, 15};
  InvalidateRect(window, &first, FALSE);
  win32test::PumpPending();
  EXPECT_TRUE(painted.empty()) << "hidden windows are not painted";
  ShowWindow(window, SW_SHOWNA);
  win32test::PumpPending();
  // Showing the window may have painted it already, so the count starts afresh here.
  painted.clear();
  InvalidateRect(window, &first, FALSE);
  InvalidateRect(window, &second, FALSE);
  win32test::PumpPending();
  // Both areas are merged into one request, the smallest rectangle around them: (0, 0, 10, 10) and
  // (20, 5, 30, 15) give (0, 0, 30, 15).
  ASSERT_EQ(painted.size(), 1U);
  EXPECT_EQ(painted[0].left, 0);
  EXPECT_EQ(painted[0].right, 30);
  EXPECT_EQ(painted[0].bottom, 15);
  InvalidateRect(window, nullptr, FALSE);
  // Paints at once, without the queue being pumped; the pump after it finds nothing left to paint,
  // so the count stays at two.
  UpdateWindow(window);
  EXPECT_EQ(painted.size(), 2U);
  win32test::PumpPending();
  EXPECT_EQ(painted.size(), 2U);
  DestroyWindow(window);
}

TEST(Display, VirtualScreenFollowsTheScreenUnlessGivenAndTheWorkAreaCanBeSet) {
  win32::Display display;
  display.screenWidth = 1280;
  display.screenHeight = 720;
  win32::ScopedDisplay scoped(display);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 720);
  {
    // An explicit size overrides the one derived from the screen, even when it is 0 by 0. It holds
    // for this block only, after which the metrics follow the 1280 by 720 screen again.
    win32::ScopedVirtualScreen none(0, 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 0);
  }
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280);
  RECT changed{0, 73, 1280, 660};
  ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &changed, 0));
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.top, 73);
  EXPECT_EQ(work.bottom, 660);
  // Setting the work area needs a rectangle, so null is refused.
  EXPECT_FALSE(SystemParametersInfoW(SPI_SETWORKAREA, 0, nullptr, 0));
}

TEST(Display, TestsSetScreenWorkAreaAndDpi) {
  win32::Display display;
  display.screenWidth = 1280;
  display.screenHeight = 720;
  display.workArea = RECT{0, 0, 1280, 680};
  display.dpi = 144;
  win32::ScopedDisplay scoped(display);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 720);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 680);
  EXPECT_EQ(GetDpiForSystem(), 144U);
  HWND window = CreateTestWindow(Ignore);
  // Maximizing fills the work area and not the screen, so the bottom edge is 680 instead of 720.
  ShowWindow(window, SW_MAXIMIZE);
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.bottom, 680);
  EXPECT_TRUE(IsZoomed(window));
  // Restoring brings back the rectangle from before maximizing, whose right edge is at 100.
  ShowWindow(window, SW_RESTORE);
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right, 100);
  DestroyWindow(window);
}

TEST(RegisteredMessages, SameNameSameNumberIgnoringCase) {
  UINT first = RegisterWindowMessageW(u"ZmTaskbarCreated");
  // Registered message numbers start at 0xC000, clear of the WM_USER and WM_APP ranges.
  EXPECT_GE(first, 0xC000U);
  EXPECT_EQ(RegisterWindowMessageW(u"zmtaskbarcreated"), first);
  EXPECT_NE(RegisterWindowMessageW(u"ZmOther"), first);
}

}  // namespace
