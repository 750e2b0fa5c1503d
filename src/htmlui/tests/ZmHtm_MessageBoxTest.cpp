/*
 * Shows message boxes from the packed page and checks what the user would see and get: buttons,
 * icon, caption, wrapping, topmost style and the answer of the count-down. Most tests open a
 * modeless box through Show and read the elements of its page; two of them move the test's clock
 * and then dispatch the pending messages themselves, as no modal loop runs. The modal test uses
 * SelfTickingBox, which moves that clock from inside the loop. The last two tests take other
 * paths: the framework's box when the page is gone, and a dialog that gathers field values.
 */
#include "htmlui/dialogs/ZmHtm_MessageBox.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HtmlWindowTestSupport.h"
#include "htmlui/elements/HtmlEscape.h"
#include "shell/Taskbar.h"
#include "win32/WindowStyles.h"

namespace {

using htmlui::testing::HtmlWindowTest;

constexpr char16_t kPage[] = u"IDR_HTM_MESSAGEBOX";

// Clicks nothing: the count-down presses its button, and each tick lets the next second pass on the test's
// clock, so the modal run ends without anybody waiting.
class SelfTickingBox : public ZmHtm_MessageBox {
 public:
  SelfTickingBox(crt::ManualClock& clock, UINT type, UINT countDownButton)
      : ZmHtm_MessageBox(u"Delete?", type, countDownButton, true, nullptr), clock_(clock) {}

  LRESULT OnDocumentComplete(UINT uid) override {
    // The base call comes first, so the label already reads "No (60)" when it is recorded; moving
    // the clock afterwards makes the first tick due.
    const LRESULT answer = ZmHtm_MessageBox::OnDocumentComplete(uid);
    RecordLabel();
    clock_.Advance(1000);
    return answer;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT answer = ZmHtm_MessageBox::WindowProc(message, wParam, lParam);
    // The tick that ends the count presses the button and sets the verb, so it records nothing.
    // That leaves 60 labels: one from loading the page and 59 from the ticks that show 59 down to
    // 1.
    if (message == WM_TIMER && LastVerb().empty()) {
      RecordLabel();
      clock_.Advance(1000);
    }
    return answer;
  }

  std::vector<std::u16string> labels;

 private:
  // Reads the No button whatever the type, so the box is of use only with a count-down on that
  // button.
  void RecordLabel() { labels.push_back(GetElementW(u"no").text()); }

  // Held by reference: the clock must outlive the box.
  crt::ManualClock& clock_;
};

// The packed common and English modules, which hold the message box's page and caption.
class ZmHtm_MessageBoxTest : public HtmlWindowTest {
 protected:
  ZmHtm_MessageBoxTest() { UsePackedModules(); }

  // Opens the box without a modal loop, so a test can inspect it at once. A failed creation is
  // reported with EXPECT_TRUE because the ASSERT macros return without a value and do not compile
  // in a function that returns one; the box is handed back even then.
  static std::unique_ptr<ZmHtm_MessageBox> Show(std::u16string text, UINT type, UINT countDownButton = 0,
                                                bool countDownEnabled = false) {
    auto box = std::make_unique<ZmHtm_MessageBox>(std::move(text), type, countDownButton, countDownEnabled, nullptr);
    EXPECT_TRUE(box->CreatePage(kPage, 0x81));
    return box;
  }
  // The page holds all eight buttons and the unwanted ones carry "hidden". The result follows the
  // order of the word list here, not that of the page, so expected lists must be written in this
  // order.
  static std::vector<std::u16string> ShownButtons(const ZmHtm_MessageBox& box) {
    std::vector<std::u16string> shown;
    for (const char16_t* word : {u"ok", u"yes", u"no", u"abort", u"retry", u"ignore", u"cancel", u"continue"}) {
      if (box.GetElementW(word).get_attribute("hidden") == nullptr) {
        shown.emplace_back(word);
      }
    }
    return shown;
  }
  static LONG WindowWidth(const CWnd& window) {
    RECT rect{};
    window.GetWindowRect(&rect);
    return rect.right - rect.left;
  }
};

TEST_F(ZmHtm_MessageBoxTest, TheTypeChoosesTheShownButtonsTheIconAndTheDefaultButton) {
  struct Case {
    UINT type;
    std::vector<std::u16string> buttons;
    std::u16string icon;
    std::u16string defaultButton;
  };
  // The low hex digit selects the buttons and the next one the icon: 0x33 is MB_YESNOCANCEL (3)
  // with the warning icon (0x30). In 0x55 the digit 5 names no icon, so none is set, and the
  // button digit 7 in 0x07 falls back to OK alone.
  const Case cases[] = {
      {0x00, {u"ok"}, u"<absent>", u"ok"},
      {0x11, {u"ok", u"cancel"}, u"error", u"ok"},
      {0x22, {u"abort", u"retry", u"ignore"}, u"question", u"abort"},
      {0x33, {u"yes", u"no", u"cancel"}, u"warning", u"yes"},
      {0x44, {u"yes", u"no"}, u"info", u"yes"},
      {0x55, {u"retry", u"cancel"}, u"<absent>", u"retry"},
      {0x06, {u"retry", u"cancel", u"continue"}, u"<absent>", u"retry"},
      {0x07, {u"ok"}, u"<absent>", u"ok"},
  };
  for (const Case& c : cases) {
    auto box = Show(u"Text", c.type);
    EXPECT_EQ(ShownButtons(*box), c.buttons) << c.type;
    EXPECT_EQ(Attribute(box->GetElementW(u"image"), "icon"), c.icon) << c.type;
    const htmlayout::dom::element marked = box->GetRootElement().find_first(u"[default_button]");
    // Ends the test here when no button is marked, since the next line reads the id of that
    // element.
    ASSERT_TRUE(marked.is_valid()) << c.type;
    EXPECT_EQ(Attribute(marked, "id"), c.defaultButton) << c.type;
  }
}

// With MB_YESNO alone the default would be "yes", as the 0x44 case above shows; naming IDNO moves
// the mark to "no", even though the count-down itself is left disabled.
TEST_F(ZmHtm_MessageBoxTest, TheCountDownWordIsTheDefaultButton) {
  auto box = Show(u"Text", MB_YESNO, IDNO);
  EXPECT_EQ(Attribute(box->GetRootElement().find_first(u"[default_button]"), "id"), u"no");
}

TEST_F(ZmHtm_MessageBoxTest, TheCaptionIsTheTextBeforeATabElseTheProgramsName) {
  auto tabbed = Show(u"Scan\tFinished", MB_OK);
  EXPECT_EQ(tabbed->GetElementW(u"title").text(), u"Scan");
  EXPECT_EQ(tabbed->GetElementW(u"text").text(), u"Finished");
  // The window's own caption must carry the same part of the text as the title element in the
  // page.
  WCHAR caption[32] = {};
  tabbed->GetWindowText(caption, 32);
  EXPECT_EQ(std::u16string(caption), u"Scan");

  auto plain = Show(u"Finished", MB_OK);
  EXPECT_EQ(plain->GetElementW(u"title").text(), u"Zemro");
}

TEST_F(ZmHtm_MessageBoxTest, ALongLineWrapsAtThreeHundredPixelsAndAShortOneKeepsItsWidth) {
  auto shortBox = Show(u"Done.", MB_OK);
  EXPECT_LT(WindowWidth(*shortBox), 300);
  EXPECT_EQ(Attribute(shortBox->GetElementW(u"text_wrapper"), "style"), u"white-space:nowrap;");

  // Each run of 40 letters has no place to break, so only the blanks let the line wrap. The style
  // strings are compared exactly, including the blank at the end of "width:300px; ".
  auto longBox = Show(std::u16string(40, u'w') + u" " + std::u16string(40, u'w') + u" and a few more words", MB_OK);
  EXPECT_EQ(Attribute(longBox->GetElementW(u"text_wrapper"), "style"), u"width:300px; ");
  EXPECT_GE(WindowWidth(*longBox), 300);
}

TEST_F(ZmHtm_MessageBoxTest, TheBoxIsTopmostOnlyWithoutAPresentation) {
  auto box = Show(u"Text", MB_OK);
  EXPECT_NE(box->GetExStyle() & WS_EX_TOPMOST, 0u);

  shell::SetUserNotificationState(QUNS_PRESENTATION_MODE);
  auto quiet = Show(u"Text", MB_OK);
  // The state is put back before the check, which therefore reads a style that was settled while
  // the box was being made.
  shell::SetUserNotificationState(QUNS_ACCEPTS_NOTIFICATIONS);
  EXPECT_EQ(quiet->GetExStyle() & WS_EX_TOPMOST, 0u);
}

TEST_F(ZmHtm_MessageBoxTest, OutsideNamesShowAsTextWhileTheProgramsMarkupRenders) {
  // Only the file name is escaped: its tags come back as literal characters in the text, while the
  // bold tags become an element and vanish from it.
  const std::u16string text = u"<b>Found</b> in " + HtmlEscape(u"<i>evil</i>.exe");
  auto box = Show(text, MB_OK);
  const htmlayout::dom::element message = box->GetElementW(u"text");
  EXPECT_TRUE(message.find_first(u"b").is_valid());
  EXPECT_FALSE(message.find_first(u"i").is_valid());
  EXPECT_EQ(message.text(), u"Found in <i>evil</i>.exe");
}

// The label shows the seconds left, so "No (1)" is the last one seen; the next tick presses the
// button, and its id becomes the answer of the modal run.
TEST_F(ZmHtm_MessageBoxTest, TheCountDownPressesItsButtonAfterSixtySeconds) {
  SelfTickingBox box(clock_, MB_YESNO, IDNO);
  EXPECT_EQ(box.DoModalPage(kPage), IDNO);
  ASSERT_EQ(box.labels.size(), 60u);
  EXPECT_EQ(box.labels.front(), u"No (60)");
  EXPECT_EQ(box.labels[1], u"No (59)");
  EXPECT_EQ(box.labels.back(), u"No (1)");
}

TEST_F(ZmHtm_MessageBoxTest, ADisabledCountDownShowsThePlainLabelAndNothingHappens) {
  auto box = Show(u"Delete?", MB_YESNO, IDNO, false);
  EXPECT_EQ(box->GetElementW(u"no").text(), u"No");
  // Twice the sixty seconds, so an active count-down would have pressed the button by now.
  clock_.Advance(120'000);
  win32::testing::DispatchPending();
  EXPECT_TRUE(IsWindow(box->GetSafeHwnd()));
  EXPECT_EQ(box->LastVerb(), u"");
}

TEST_F(ZmHtm_MessageBoxTest, AModelessCountDownTicksEverySecond) {
  auto box = Show(u"Delete?", MB_YESNO, IDNO, true);
  EXPECT_EQ(box->GetElementW(u"no").text(), u"No (60)");
  clock_.Advance(1000);
  // Moving the clock only makes the timer due; the label changes when the message is dispatched.
  win32::testing::DispatchPending();
  EXPECT_EQ(box->GetElementW(u"no").text(), u"No (59)");
}

TEST_F(ZmHtm_MessageBoxTest, WithoutThePageTheFrameworksBoxAnswers) {
  // Freeing the module that holds the page makes creation fail, which forces the fallback.
  htmlui::ResourceModules().common.Free();
  win32::SetMessageBoxAnswer(IDRETRY);
  EXPECT_EQ(ZmHtmMessageBox(u"Disk busy", MB_RETRYCANCEL, 0, false, MainHwnd()), IDRETRY);
  const std::vector<win32::MessageBoxCall> boxes = win32::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Disk busy");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_RETRYCANCEL));
  // The variant with a caption has no such fallback: it answers -1, and the count of recorded
  // boxes stays at one.
  EXPECT_EQ(ZmHtmMessageBoxWithCaption(u"Caption", u"Text"), -1);
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u);
}

TEST_F(ZmHtm_MessageBoxTest, AButtonMarkedToGatherCollectsOnlyTheFieldsWithAValue) {
  ZmHtm_DlgCountDown dialog(0, false, 0, nullptr, 60);
  // The markup is set before the page is created. Only a field with class "getval" and a value
  // counts: "empty" is dropped, and the other two are joined in page order as name="value"; pairs.
  dialog.SetHtmlText(
      "<html><body><input id=empty class=getval value=\"\"><input id=name class=getval value=\"Ann\">"
      "<input id=city class=getval value=\"Oslo\"><button id=ok gathervalues>OK</button></body></html>");
  ASSERT_TRUE(dialog.CreatePage(u"IDR_HTM_TEST_DIALOG", 0));
  // Loading the page gathers nothing; the command of the marked button does.
  EXPECT_EQ(dialog.GetGatheredValues(), u"");
  ZmHtm_Command ok(u"ok", dialog.GetElementW(u"ok"), &dialog);
  dialog.HandleHtmlCommand(ok);
  EXPECT_EQ(dialog.GetGatheredValues(), u"name=\"Ann\";city=\"Oslo\";");
}

}  // namespace
