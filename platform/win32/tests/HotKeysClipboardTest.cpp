// Hot keys belong to one registration at a time; the clipboard to one opener at a time.

#include <cstring>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

// One registration tried by the second window, with the answer and last error it should give. An
// `error` of 0 means that the value cleared before the call is still there.
struct HotKeyCase {
  const char* name;
  int id;
  UINT modifiers;
  UINT key;
  BOOL answer;
  DWORD error;
};

TEST(HotKeys, ASecondRegistrationOfOneCombinationFailsWith1409) {
  std::vector<WPARAM> received;
  // WM_HOTKEY carries the id given at registration in wParam, so `received` lists ids, not keys.
  HWND first = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_HOTKEY) {
      received.push_back(wParam);
    }
    return std::nullopt;
  });
  HWND second = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>{}; });
  ASSERT_TRUE(RegisterHotKey(first, 1, MOD_CONTROL | MOD_SHIFT, 'S'));
  // The first row reuses id 1, but it fails because of the combination: the second window
  // registers its own id 1 further down. MOD_NOREPEAT does not make a combination different, so
  // the second row collides too. The last two rows succeed and stay registered until the clean-up
  // loop.
  const HotKeyCase rows[] = {
      {"same combination, other window", 1, MOD_CONTROL | MOD_SHIFT, 'S', FALSE, ERROR_HOTKEY_ALREADY_REGISTERED},
      {"same combination, no repeat", 2, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'S', FALSE,
       ERROR_HOTKEY_ALREADY_REGISTERED},
      {"other combination", 3, MOD_CONTROL, 'S', TRUE, 0},
      {"function key alone", 4, 0, VK_F9, TRUE, 0},
  };
  for (const auto& row : rows) {
    SetLastError(0);
    EXPECT_EQ(RegisterHotKey(second, row.id, row.modifiers, row.key), row.answer) << row.name;
    EXPECT_EQ(GetLastError(), row.error) << row.name;
  }
  SetLastError(0);
  // Alt+X is free, but this window already uses id 1, and a taken id is refused with the same
  // error as a taken combination.
  EXPECT_FALSE(RegisterHotKey(first, 1, MOD_ALT, 'X'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);

  // PressHotKey tells whether a registered combination matched: Ctrl+Shift+S does, Shift+S alone
  // does not. The match arrives as a message, so `received` is checked only after the queue has
  // been pumped.
  EXPECT_TRUE(win32::PressHotKey(MOD_CONTROL | MOD_SHIFT, 'S'));
  EXPECT_FALSE(win32::PressHotKey(MOD_SHIFT, 'S'));
  win32test::PumpPending();
  EXPECT_EQ(received, std::vector<WPARAM>{1});

  // Unregistering gives up both the id and the combination. A repeat therefore finds nothing to
  // remove, and the second window can now take Ctrl+Shift+S.
  EXPECT_TRUE(UnregisterHotKey(first, 1));
  SetLastError(0);
  EXPECT_FALSE(UnregisterHotKey(first, 1));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
  EXPECT_TRUE(RegisterHotKey(second, 1, MOD_CONTROL | MOD_SHIFT, 'S'));
  // Id 2 is left out because its registration was refused.
  for (int id : {1, 3, 4}) {
    EXPECT_TRUE(UnregisterHotKey(second, id));
  }
  DestroyWindow(first);
  DestroyWindow(second);
}

// Copies the text with its terminator into a new moveable block: "copied" takes 6 + 1 = 7
// characters. The block is unlocked again before it is returned, since the clipboard expects an
// unlocked handle. After a successful SetClipboardData the block belongs to the clipboard, so the
// test does not free it.
HGLOBAL TextBlock(const std::u16string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(WCHAR));
  auto* bytes = static_cast<WCHAR*>(GlobalLock(block));
  std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  GlobalUnlock(block);
  return block;
}

TEST(Clipboard, HoldsTextForOneOpenerAtATime) {
  HWND owner = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>{}; });
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), owner);
  HGLOBAL text = TextBlock(u"copied");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  // A null handle announces a format without supplying its data. The call returns null here even
  // though the format is added, which only the later count of 2 and the availability check show.
  EXPECT_EQ(SetClipboardData(CF_HDROP, nullptr), nullptr);
  EXPECT_TRUE(CloseClipboard());

  BOOL openedElsewhere = TRUE;
  // The attempt is made and undone on the same thread, so the clipboard is closed again when the
  // main thread goes on. The join comes before `openedElsewhere` is read.
  TestThread other([&] {
    openedElsewhere = OpenClipboard(nullptr);
    if (openedElsewhere) {
      CloseClipboard();
    }
    return 0U;
  });
  other.Join();
  EXPECT_TRUE(openedElsewhere);

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(CountClipboardFormats(), 2);
  ASSERT_TRUE(OpenClipboard(nullptr));
  BOOL secondOpener = TRUE;
  DWORD secondError = 0;
  // The main thread holds the clipboard open during this attempt. The error is read inside the
  // lambda because the last error is kept per thread.
  TestThread blocked([&] {
    secondOpener = OpenClipboard(nullptr);
    secondError = GetLastError();
    return 0U;
  });
  blocked.Join();
  EXPECT_FALSE(secondOpener);
  EXPECT_EQ(secondError, ERROR_ACCESS_DENIED);
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(data, nullptr);
  // The handle still belongs to the clipboard, so it is locked for reading and unlocked, but not
  // freed.
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(GlobalLock(data))), u"copied");
  GlobalUnlock(data);
  EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
  // Enumeration starts with 0, continues from the format last returned and ends with 0. Formats
  // come back in the order they were set.
  EXPECT_EQ(EnumClipboardFormats(0), CF_UNICODETEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), CF_HDROP);
  EXPECT_EQ(EnumClipboardFormats(CF_HDROP), 0U);
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(owner);
}

TEST(Clipboard, RefusesChangesWhenNotOpen) {
  SetLastError(0);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  const UINT format = RegisterClipboardFormatW(u"HTML Format");
  // Registered formats get ids from 0xC000 upwards. Names are compared without regard to case, so
  // the second spelling yields the same id, and an empty name is refused with 0.
  EXPECT_GE(format, 0xC000U);
  EXPECT_EQ(RegisterClipboardFormatW(u"html format"), format);
  EXPECT_EQ(RegisterClipboardFormatW(u""), 0U);
}

TEST(GlobalMemory, FixedBlocksAreTheirAddressAndMoveableOnesAreLocked) {
  // GPTR asks for a fixed, zeroed block, whose handle is its address. Byte 15 is the last of the
  // 16. A fixed block has no lock count, so GlobalUnlock answers false.
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(static_cast<const BYTE*>(fixed)[15], 0);
  EXPECT_FALSE(GlobalUnlock(fixed));
  HGLOBAL moveable = GlobalAlloc(GHND, 8);
  void* first = GlobalLock(moveable);
  EXPECT_NE(first, moveable);
  // Locks are counted and the address stays the same: two locks make 2, the first unlock leaves 1
  // and answers true, the second reaches 0 and answers false, which is no failure.
  EXPECT_EQ(GlobalLock(moveable), first);
  EXPECT_TRUE(GlobalUnlock(moveable));
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GlobalSize(moveable), 8U);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  // GlobalFree answers null on success and hands the handle back on failure, so a second free
  // returns `moveable` itself.
  EXPECT_EQ(GlobalFree(moveable), moveable);
  EXPECT_EQ(GlobalSize(moveable), 0U);
}

}  // namespace
