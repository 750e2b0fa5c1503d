/*
 * Checks how desktops are created, opened, switched to and attached to threads. The tests tell two
 * ideas apart: the input desktop, which SwitchDesktop changes for the whole process, and a
 * thread's own desktop, which decides the windows it can enumerate or find. Handles matter
 * throughout, since a created desktop lasts only as long as a handle to it is open.
 */
#include "win32/UserDesktops.h"

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/ProcessSettings.h"
#include "win32/Window.h"

namespace {

class UserDesktopsTest : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed assertion, so a switched input desktop does not carry
  // over into the next test.
  ~UserDesktopsTest() override { win32::ResetInputDesktop(); }

  // The size is passed in bytes, 128 for these 64 characters, terminator included. A failed query
  // answers a marker text, so the comparison fails with something readable.
  static std::u16string NameOf(HDESK desktop) {
    std::array<char16_t, 64> name{};
    if (!GetUserObjectInformationW(desktop, UOI_NAME, name.data(), sizeof name, nullptr)) {
      return u"<none>";
    }
    return name.data();
  }
};

TEST_F(UserDesktopsTest, ADesktopExistsFromItsCreationUntilItsLastHandleCloses) {
  EXPECT_EQ(OpenDesktopW(u"secure_one", 0, FALSE, MAXIMUM_ALLOWED), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  const HDESK created = CreateDesktopW(u"secure_one", nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  ASSERT_NE(created, nullptr);
  // Lookup ignores case, but the name read back is the spelling given at creation.
  const HDESK opened = OpenDesktopW(u"SECURE_ONE", 0, FALSE, MAXIMUM_ALLOWED);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(NameOf(opened), u"secure_one");
  // Two handles are open here. Closing the first leaves the desktop in existence, and closing the
  // second ends it, so the next open fails.
  EXPECT_TRUE(CloseDesktop(created));
  EXPECT_TRUE(CloseDesktop(opened));
  EXPECT_EQ(OpenDesktopW(u"secure_one", 0, FALSE, MAXIMUM_ALLOWED), nullptr) << "the last handle went";
  EXPECT_FALSE(CloseDesktop(opened));
}

TEST_F(UserDesktopsTest, ASwitchChangesTheInputDesktopOnly) {
  const HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(NameOf(input), u"Default");
  const HDESK secure = CreateDesktopW(u"secure_two", nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  EXPECT_EQ(win32::InputDesktopName(), u"Default") << "made, not switched to";
  ASSERT_TRUE(SwitchDesktop(secure));
  EXPECT_EQ(win32::InputDesktopName(), u"secure_two");
  const HDESK nowInput = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  EXPECT_EQ(NameOf(nowInput), u"secure_two");
  ASSERT_TRUE(SwitchDesktop(input));
  EXPECT_EQ(win32::InputDesktopName(), u"Default");
  const HDESK lowerCase = OpenDesktopW(u"default", 0, FALSE, MAXIMUM_ALLOWED);
  // Moves away from the default desktop first, so that the switch through the lower-case handle is
  // a real change whose reported name can be checked.
  ASSERT_TRUE(SwitchDesktop(secure));
  ASSERT_TRUE(SwitchDesktop(lowerCase));
  EXPECT_EQ(win32::InputDesktopName(), u"Default") << "its own spelling";
  CloseDesktop(lowerCase);
  EXPECT_FALSE(SwitchDesktop(nullptr));
  for (HDESK desktop : {input, secure, nowInput}) {
    CloseDesktop(desktop);
  }
}

std::optional<LRESULT> DefaultHandling(HWND, UINT, WPARAM, LPARAM) { return std::nullopt; }

// The LPARAM carries the address of the caller's counter. Returning TRUE keeps the enumeration
// going to the last window.
BOOL CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

int EnumeratedWindows() {
  int count = 0;
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST_F(UserDesktopsTest, AThreadSeesTheTopLevelWindowsOfItsOwnDesktopOnly) {
  const HDESK secure = CreateDesktopW(u"secure_three", nullptr, nullptr, 0, MAXIMUM_ALLOWED, nullptr);
  ASSERT_NE(secure, nullptr);
  // Windows from elsewhere may already be on the default desktop, so the later check compares
  // against this count plus one.
  const int beforeOnDefault = EnumeratedWindows();
  const HWND onDefault = win32test::CreateTestWindow(DefaultHandling, nullptr, 0, 0, u"on default");
  HWND onSecure = nullptr;
  win32test::TestThread attached([&] {
    // Attaching comes before the thread creates a window, since SetThreadDesktop fails for a
    // thread that already has windows. The error becomes the exit code, which Join compares with
    // 0.
    if (!SetThreadDesktop(secure)) {
      return GetLastError();
    }
    EXPECT_EQ(win32::ThreadDesktopName(), u"secure_three");
    EXPECT_EQ(GetThreadDesktop(GetCurrentThreadId()), secure);
    EXPECT_EQ(EnumeratedWindows(), 0) << "the default desktop's windows are not seen";
    onSecure = win32test::CreateTestWindow(DefaultHandling, nullptr, 0, 0, u"on secure");
    EXPECT_EQ(FindWindowW(nullptr, u"on secure"), onSecure);
    EXPECT_EQ(FindWindowW(nullptr, u"on default"), nullptr);
    EXPECT_EQ(EnumeratedWindows(), 1);
    // The handle in use by an attached thread cannot be closed. The same call succeeds at the end
    // of the test, once that thread is gone.
    EXPECT_FALSE(CloseDesktop(secure)) << "a thread is attached with it";
    EXPECT_EQ(GetLastError(), ERROR_BUSY);
    DestroyWindow(onSecure);
    return DWORD{0};
  });
  EXPECT_EQ(attached.Join(), 0U);
  EXPECT_EQ(win32::ThreadDesktopName(), u"Default");
  EXPECT_EQ(FindWindowW(nullptr, u"on secure"), nullptr);
  EXPECT_EQ(FindWindowW(nullptr, u"on default"), onDefault);
  EXPECT_EQ(EnumeratedWindows(), beforeOnDefault + 1);
  EXPECT_FALSE(SetThreadDesktop(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DestroyWindow(onDefault);
  EXPECT_TRUE(CloseDesktop(secure)) << "the thread that was attached ended";
}

}  // namespace
