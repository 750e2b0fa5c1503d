// ActiveX hosting: a control that is not registered is not created, and a registered one gets its window
// as a child of the host and takes automation calls in order, its exceptions thrown as the framework's.

#include <algorithm>

#include <gtest/gtest.h>

#include "com/ClassRegistry.h"
#include "com/ComInit.h"
#include "com/ScriptableTestControl.h"
#include "mfc/AfxOle.h"
#include "mfc/Mfc.h"
#include "mfc/OleExceptions.h"

namespace {

constexpr CLSID kShockwaveFlash = com::GuidLiteral("D27CDB6E-AE6D-11CF-96B8-444553540000");

class ActiveXTest : public testing::Test {
 protected:
  // The container has to be enabled before a test calls CreateControl, or each creation would be
  // refused.
  void SetUp() override {
    ASSERT_TRUE(AfxOleInit());
    AfxEnableControlContainer();
    ASSERT_TRUE(host_.CreateEx(0, nullptr, u"Host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { CoUninitialize(); }

  CWnd host_;
};

TEST_F(ActiveXTest, FlashIsNotRegisteredAndCreatesNothing) {
  com::ComPtr<IUnknown> object;
  // Asking COM directly shows that the class is missing, so the refusal below is not due to the
  // host's own checks.
  EXPECT_EQ(CoCreateInstance(kShockwaveFlash, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  CWnd player;
  EXPECT_FALSE(
      player.CreateControl(kShockwaveFlash, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host_, 1001));
  EXPECT_EQ(player.m_hWnd, nullptr);
  EXPECT_EQ(player.GetControlSite(), nullptr);
  // A failed creation leaves no site, and the helper reports that by throwing.
  EXPECT_THROW(player.InvokeHelper(0x84, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleException);
}

TEST_F(ActiveXTest, RegisteredControlIsAChildOfItsHostAndTakesCallsInOrder) {
  // The test control stands in under the same class id and has to exist before CreateControl asks
  // COM for it.
  com::ScriptableTestControl control(kShockwaveFlash);
  control.SetResult(0x84, com::Variant(0x0B0000));
  CWnd player;
  ASSERT_TRUE(
      player.CreateControl(kShockwaveFlash, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &host_, 1001));
  EXPECT_EQ(player.m_hWnd, control.Window());
  EXPECT_EQ(::GetParent(player.m_hWnd), host_.m_hWnd);
  EXPECT_EQ(player.GetDlgCtrlID(), 1001);
  CRect placed;
  player.GetWindowRect(&placed);
  EXPECT_EQ(placed, CRect(10, 20, 110, 70));

  LONG version = 0;
  // A null parameter list means no arguments, which the control records as "()".
  player.InvokeHelper(0x84, DISPATCH_METHOD, VT_I4, &version, nullptr);
  EXPECT_EQ(version, 0x0B0000);
  player.SetProperty(0x8C, VT_BSTR, u"#FFFFFF");
  // The VTS macros are string literals: side by side they join into one byte per argument, and the
  // literal's terminating zero ends the list.
  static const BYTE twoTexts[] = VTS_BSTR VTS_BSTR;
  player.InvokeHelper(0x97, DISPATCH_METHOD, VT_EMPTY, nullptr, twoTexts, u"path", u"C:\\flash\\");
  player.SetProperty(0x66, VT_BSTR, u"C:\\flash\\movie.swf");
  static const BYTE mixed[] = VTS_I4 VTS_BOOL VTS_R8;
  CString answer;
  // Variable arguments are not converted to the listed types, so each must already have the right
  // one; LONG{-3} spells that out. A VT_BSTR result goes into a CString, empty here because no
  // result was set for 0x70.
  player.InvokeHelper(0x70, DISPATCH_METHOD, VT_BSTR, &answer, mixed, LONG{-3}, TRUE, 2.5);
  EXPECT_EQ(answer, CString(u""));

  // Compared as a whole, so a lost, extra or reordered call fails as surely as a wrong argument.
  EXPECT_EQ(control.Invocations(), (std::vector<std::string>{
                                       "0x84 method ()",
                                       "0x8C put (\"#FFFFFF\")",
                                       "0x97 method (\"path\", \"C:\\flash\\\")",
                                       "0x66 put (\"C:\\flash\\movie.swf\")",
                                       "0x70 method (-3, True, 2.5)",
                                   }));
}

TEST_F(ActiveXTest, FailingMemberThrowsTheDispatchException) {
  com::ScriptableTestControl control(kShockwaveFlash);
  control.FailMember(0x84, u"The player is broken");
  CWnd player;
  ASSERT_TRUE(player.CreateControl(kShockwaveFlash, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &host_, 7));
  LONG version = 0;
  // Caught by hand rather than with EXPECT_THROW, because the description and source are checked
  // too.
  try {
    player.InvokeHelper(0x84, DISPATCH_METHOD, VT_I4, &version, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const COleDispatchException& exception) {
    EXPECT_EQ(exception.m_strDescription, CString(u"The player is broken"));
    EXPECT_EQ(exception.m_strSource, CString(u"ScriptableTestControl"));
    // Eight units hold seven characters and the terminator, so the description is cut to "The pla"
    // and the call still succeeds.
    WCHAR text[8];
    EXPECT_TRUE(exception.GetErrorMessage(text, 8));
    EXPECT_EQ(std::u16string(text), u"The pla");
  }
  // The failed call must leave the caller's variable as it was.
  EXPECT_EQ(version, 0);
  // One argument of a type code the helper does not know, closed by the literal's zero.
  static const BYTE unknown[] = "\x40";
  EXPECT_THROW(player.InvokeHelper(0x66, DISPATCH_METHOD, VT_EMPTY, nullptr, unknown, 1), COleException);
  // The one recorded call is the failed 0x84 from above.
  EXPECT_EQ(control.Invocations().size(), 1u) << "a call with an unknown argument type never reaches the control";
}

TEST_F(ActiveXTest, ControlWindowRecordsItsMessagesAndGoesWithItsHostObject) {
  com::ScriptableTestControl control(kShockwaveFlash);
  // Declared outside the block so that the handle can still be checked once the CWnd is gone; the
  // test control outlives the block as well and keeps its record.
  HWND window = nullptr;
  {
    CWnd player;
    ASSERT_TRUE(player.CreateControl(kShockwaveFlash, u"Player", WS_CHILD, CRect(0, 0, 10, 10), &host_, 7));
    window = player.m_hWnd;
    ::SendMessageW(window, WM_RBUTTONDOWN, 0, 0);
    WCHAR title[16];
    ::GetWindowTextW(window, title, 16);
    EXPECT_EQ(std::u16string(title), u"Player");
  }
  // Leaving the block destroyed the CWnd, and the control's window has to go with it.
  EXPECT_FALSE(::IsWindow(window));
  const std::vector<UINT> messages = control.WindowMessages();
  // WM_CREATE is sent before the CWnd subclasses the window, the other two afterwards, so finding
  // all three shows that subclassing still lets messages through to the control.
  EXPECT_NE(std::find(messages.begin(), messages.end(), WM_CREATE), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), WM_RBUTTONDOWN), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), WM_DESTROY), messages.end());
}

}  // namespace
