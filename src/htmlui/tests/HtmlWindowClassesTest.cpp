/*
 * Checks how messages, commands and ownership pass between an HTML window, the windows nested in
 * its page and the dialog around it. Widget elements of a known type get a window, which
 * GetElementObject finds again from the element, while browser widgets are described to the
 * application, which may supply a window. Recording classes note what reaches them, and the tests
 * send messages directly and compare the record with the expected order.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Child.h"
#include "win32/VirtualKeys.h"
#include "win32/WindowStyles.h"

namespace {

using htmlui::testing::HtmlWindowTest;
using htmlui::testing::TestHtmlWindow;

// A dialog's own window around its HTML child: it keeps the messages the child hands it and answers
// WM_KEYDOWN as told; WM_CLOSE closes it.
class RecordingDialog : public CWnd {
 public:
  RecordingDialog() { CreateEx(0, nullptr, u"dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr); }
  ~RecordingDialog() override {
    // The window may already be gone, because WM_CLOSE destroys it while the object lives on.
    if (m_hWnd != nullptr) {
      DestroyWindow();
    }
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Messages are recorded before they are answered. A key press then ends here with the chosen
    // answer, while WM_CLOSE goes on to the base class and really closes the window.
    if (message == WM_KEYDOWN || message == WM_CLOSE || message == WM_ENABLE || message == WM_ZM_BEHAVIOR_COMMAND) {
      seen.push_back({message, wParam});
    }
    if (message == WM_KEYDOWN) {
      return keyAnswer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  std::vector<std::pair<UINT, WPARAM>> seen;
  // A nonzero value tells the HTML child that the dialog has used the key.
  LRESULT keyAnswer = 0;
};

using HtmlWindowClassesTest = HtmlWindowTest;

TEST_F(HtmlWindowClassesTest, TheHtmlChildKeepsNavigationKeysAndHandsEnterTabAndAltF4ToTheDialog) {
  RecordingDialog dialog;
  TestHtmlWindow window;
  window.Show("<html><body><p>page</p></body></html>", dialog);
  const HWND html = window.GetHwnd();
  for (int key : {VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
    // This answer makes Windows' dialog handling leave Tab and the arrow keys to the page, where
    // they would otherwise move the focus between controls.
    EXPECT_EQ(SendMessageW(html, WM_GETDLGCODE, static_cast<WPARAM>(key), 0), DLGC_WANTARROWS | DLGC_WANTTAB) << key;
  }
  EXPECT_EQ(SendMessageW(html, WM_GETOBJECT, 0, -4), 0) << "no accessible objects yet";

  // Enter is sent while the dialog answers 0 and Tab while it answers 1. The child returns 0 both
  // times, and the dialog sees both keys.
  EXPECT_EQ(SendMessageW(html, WM_KEYDOWN, VK_RETURN, 0), 0);
  dialog.keyAnswer = 1;
  EXPECT_EQ(SendMessageW(html, WM_KEYDOWN, VK_TAB, 0), 0) << "the dialog took the Tab";
  EXPECT_EQ(dialog.seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_TAB}}));

  dialog.seen.clear();
  // Bit 29 of the last argument is set, which is how Windows reports that Alt is held down.
  SendMessageW(html, WM_SYSKEYDOWN, VK_F4, 0x20000000);
  EXPECT_EQ(dialog.seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_CLOSE, 0}}));
  EXPECT_FALSE(IsWindow(dialog)) << "Alt+F4 inside the page closes the dialog";
}

TEST_F(HtmlWindowClassesTest, ANestedHtmlWindowShowsItsPageInAChildWindowNamedByP) {
  TestHtmlWindow window;
  window.Show("<html><body><widget id=host type=\"ZmHtm_Child\" html=\"IDR_HTM_NESTED_HTML\"></widget></body></html>",
              MainHwnd());
  const htmlayout::dom::element host = window.GetElementW(u"host");
  // The address is stored as an untyped pointer to the CWnd part, so it must be cast back to
  // exactly that type. The dynamic cast below then finds the derived object, whose address may
  // differ.
  auto* nested = static_cast<CWnd*>(GetElementObject(host));
  ASSERT_NE(nested, nullptr);
  auto* child = dynamic_cast<ZmHtm_Child*>(nested);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetHwnd(), nested->GetSafeHwnd());
  EXPECT_EQ(GetParent(child->GetHwnd()), window.GetHwnd());
  // The mask ignores further styles and requires just these four.
  EXPECT_EQ(child->GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  EXPECT_EQ(child->GetElementW(u"nested_text").text(), u"nested page");
  EXPECT_EQ(child->GetPageUrl(nullptr), u"IDR_HTM_NESTED_HTML");
  EXPECT_EQ(ZmHtm_Base::FromHwnd(child->GetHwnd()), child);
  EXPECT_EQ(SendMessageW(child->GetHwnd(), WM_NCCALCSIZE, 0, 0), 0);

  // The handle is copied first, because the child object no longer exists after its element is
  // destroyed.
  const HWND childHandle = child->GetHwnd();
  htmlayout::dom::element(host).destroy();
  EXPECT_FALSE(IsWindow(childHandle)) << "the control goes with its element";
  EXPECT_EQ(ZmHtm_Base::FromHwnd(childHandle), nullptr) << "and its object with its window";
}

TEST_F(HtmlWindowClassesTest, NestedWindowsTakeConsecutiveIdsUnlessTheElementNamesOne) {
  TestHtmlWindow window;
  window.Show(
      "<html><body><widget id=first type=\"ZmHtm_Child\"></widget><widget id=second type=\"ZmHtm_Child\"></widget>"
      "<widget id=named type=\"ZmHtm_Child\" controlId=\"1200\"></widget></body></html>",
      MainHwnd());
  auto idOf = [&](const char16_t* id) {
    return GetDlgCtrlID(static_cast<CWnd*>(GetElementObject(window.GetElementW(id)))->GetSafeHwnd());
  };
  // Only a lower bound is checked for the first id, and the second is checked relative to it. The
  // controlId attribute replaces the automatic number altogether.
  EXPECT_GE(idOf(u"first"), 10000);
  EXPECT_EQ(idOf(u"second"), idOf(u"first") + 1);
  EXPECT_EQ(idOf(u"named"), 1200);
}

TEST_F(HtmlWindowClassesTest, OtherTypesGetTheEnginesDefault) {
  TestHtmlWindow window;
  window.Show(
      "<html><body><widget id=zra type=\"kdwZra\"></widget><widget id=lower "
      "type=\"zmhtm_child\"></widget></body></html>",
      MainHwnd());
  EXPECT_EQ(GetElementObject(window.GetElementW(u"zra")), nullptr);
  EXPECT_EQ(GetElementObject(window.GetElementW(u"lower")), nullptr) << "the type is compared exactly";
}

TEST_F(HtmlWindowClassesTest, AnEmbeddedBrowserElementIsDescribedToTheApplication) {
  TestHtmlWindow window;
  window.Show(
      "<html><body><widget id=web type=\"Chromium\" url=\"https://example.test/\" className=\"ZmChromiumMarketWnd\" "
      "loading=\"file://wait.htm\" content=\"`<b>in place</b>`\"></widget></body></html>",
      MainHwnd());
  // The request is recorded while the page loads, so it is there as soon as Show returns.
  ASSERT_EQ(app_->chromiumRequests.size(), 1u);
  const CefWindowParams& params = app_->chromiumRequests.front();
  EXPECT_EQ(params.url, u"https://example.test/");
  EXPECT_EQ(params.className, u"ZmChromiumMarketWnd");
  EXPECT_EQ(params.id, u"web");
  EXPECT_EQ(params.loading, "file://wait.htm");
  EXPECT_EQ(params.offline, "");
  // The backquotes around the content are stripped and the markup between them is kept. An
  // attribute that the element lacks, such as offline, arrives as empty text.
  EXPECT_EQ(params.content, "<b>in place</b>");
  EXPECT_EQ(params.parent, window.GetHwnd());
  EXPECT_EQ(GetElementObject(window.GetElementW(u"web")), nullptr) << "the application made no window";
}

TEST_F(HtmlWindowClassesTest, TheApplicationsBrowserWindowIsNamedByP) {
  std::unique_ptr<CWnd> browser;
  // The test keeps ownership of the browser and hands out only a plain pointer. As browser is
  // declared before the HTML window, its object outlives that window.
  app_->chromiumWindowMaker = [&](const CefWindowParams& params) {
    browser = std::make_unique<CWnd>();
    browser->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, params.parent, nullptr);
    return browser.get();
  };
  TestHtmlWindow window;
  window.Show("<html><body><widget id=web type=\"Chromium\" content=\"plain\" controlId=\"77\"></widget></body></html>",
              MainHwnd());
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(GetElementObject(window.GetElementW(u"web")), browser.get());
  // The window was created without an id, so the number from controlId must have been applied
  // after the application returned it.
  EXPECT_EQ(browser->GetDlgCtrlID(), 77);
  EXPECT_EQ(app_->chromiumRequests.front().content, "plain");
}

// A nested window that records the commands offered to it.
class CommandChild : public ZmHtm_Child {
 public:
  // The command is noted whether or not it is then reported as handled, so refused offers show up
  // in the list too.
  bool HandleHtmlCommand(ZmHtm_Command& command) override {
    offered.push_back(command.Text());
    return handles;
  }
  std::vector<std::u16string> offered;
  bool handles = false;
};

TEST_F(HtmlWindowClassesTest, ABehaviourCommandInANestedWindowIsOfferedToItThenToItsParent) {
  auto owned = std::make_unique<CommandChild>();
  ASSERT_TRUE(owned->CreateChild(MainHwnd(), 4321));
  // Once created, the object goes with its window, so the unique pointer has to give it up.
  // Otherwise it would be deleted a second time.
  CommandChild* child = owned.release();
  ZmBehavCommandRecord record{};
  record.code = kCommandCodeButton;
  htmlui::SetRecordText(record.command, u"app:scan");
  const LPARAM recordParam = reinterpret_cast<LPARAM>(&record);

  // A handled command is answered with 1 and stops here, so the main window must see nothing.
  child->handles = true;
  EXPECT_EQ(SendMessageW(child->GetHwnd(), WM_ZM_BEHAVIOR_COMMAND, kCommandCodeButton, recordParam), 1);
  EXPECT_TRUE(mainWindow_->privateMessages.empty());
  child->handles = false;
  // After a refusal the same message goes to the parent, and the parent's answer becomes the
  // result.
  EXPECT_EQ(SendMessageW(child->GetHwnd(), WM_ZM_BEHAVIOR_COMMAND, kCommandCodeDefaultRoute, recordParam),
            mainWindow_->kPrivateMessageAnswer);
  EXPECT_EQ(mainWindow_->privateMessages, std::vector<UINT>{WM_ZM_BEHAVIOR_COMMAND});
  // A code that is not a command code gets 0 and is not offered at all, which is why the list
  // below has two entries and not three.
  EXPECT_EQ(SendMessageW(child->GetHwnd(), WM_ZM_BEHAVIOR_COMMAND, 3, recordParam), 0) << "not a command code";
  EXPECT_EQ(child->offered, (std::vector<std::u16string>{u"app:scan", u"app:scan"}));
  EXPECT_EQ(child->GetHwnd(), child->GetSafeHwnd()) << "the nested window carries its own HTML";
  ::DestroyWindow(child->GetHwnd());
}

TEST_F(HtmlWindowClassesTest, ANestedWindowLosingTheCaptureToAnotherWindowReenablesItsParent) {
  RecordingDialog dialog;
  auto owned = std::make_unique<CommandChild>();
  ASSERT_TRUE(owned->CreateChild(dialog, 4322));
  CommandChild* child = owned.release();
  // The last argument of this message names the window that gains the capture. When that is the
  // nested window itself, the parent must be left alone.
  SendMessageW(child->GetHwnd(), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(child->GetHwnd()));
  EXPECT_TRUE(dialog.seen.empty()) << "the capture went to the window itself";
  // With no window gaining the capture, the nested window has lost it, and the dialog receives
  // exactly one WM_ENABLE with TRUE.
  SendMessageW(child->GetHwnd(), WM_CAPTURECHANGED, 0, 0);
  EXPECT_EQ(dialog.seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_ENABLE, TRUE}}));
  ::DestroyWindow(child->GetHwnd());
}

}  // namespace
