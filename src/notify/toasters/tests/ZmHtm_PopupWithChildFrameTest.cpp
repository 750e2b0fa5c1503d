/*
 * Shows toasters through the fixture's manager and checks how the child frame gets its document:
 * from the request's text, from an address, or through the resource loader when the address is a
 * number. A recording subclass keeps what was asked for and answered, while the handler keeps what
 * the requester is told. Timing matters throughout: a toaster stays hidden until its content can
 * be shown, and one that gets none closes after kContentTimeoutMs. Tests that expect a closed
 * toaster dispatch messages or run time before they count popups.
 */
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToasterTestSupport.h"
#include "crt/Utf.h"
#include "hlengine/EngineNotifications.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/elements/FindFirstMatchingDeep.h"
#include "htmlui/resources/ResourceLoader.h"
#include "htmlui/resources/UIApp.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "win32/Window.h"

namespace toasters::testing {
namespace {

// Remembers every address the toaster was asked for and what it answered.
class WatchedChildFrame : public ZmHtm_PopupWithChildFrame {
 public:
  // The base class answers first and its answer is returned unchanged, so recording does not
  // affect the loading. Both lists grow by one per call, so requests[i] belongs to answers[i].
  LRESULT OnLoadData(NMHL_LOAD_DATA& request) override {
    const LRESULT answer = ZmHtm_PopupWithChildFrame::OnLoadData(request);
    requests.emplace_back(request.uri);
    answers.push_back(answer);
    return answer;
  }
  std::vector<std::u16string> requests;
  std::vector<LRESULT> answers;
};

// Builds the request address of an element as the application's loader does, or fails for element 13.
class ElementAddresses : public kdw::common_ui::ResourceLoader {
 public:
  bool LoadById(UINT number, std::u16string& text) override {
    if (number == 13) {
      return false;
    }
    text = u"https://ipm.test/element/" + crt::Utf8ToUtf16(std::to_string(number));
    return true;
  }
};

constexpr char kFramePage[] = "<html><body style=\"margin:0;padding:0\"><frame id=\"content_frame\"/></body></html>";

class ZmHtm_PopupWithChildFrameTest : public ToasterTest {
 protected:
  ZmHtm_PopupWithChildFrameTest() { childFactory_->markup = kFramePage; }

  // Content carries an address or element number, text carries the document itself; tests that
  // supply text leave content empty. The result is null when ShowRequest returns null or a toaster
  // of another type.
  WatchedChildFrame* ShowContent(std::u16string_view content, std::u16string_view text = u"") {
    ZmPopupMessageParams request = Request(-1);
    request.factory = childFactory_;
    request.contentRef = CString(std::u16string(content).c_str());
    request.text = CString(std::u16string(text).c_str());
    request.initParam = u"remote";
    return dynamic_cast<WatchedChildFrame*>(ShowRequest(request));
  }
  static htmlayout::dom::element Find(const ZmHtm_Popup& toaster, std::u16string_view selector) {
    return FindFirstMatchingDeep(toaster.GetRootElement(), selector);
  }

  std::shared_ptr<MarkupFactory<WatchedChildFrame>> childFactory_ =
      std::make_shared<MarkupFactory<WatchedChildFrame>>();
  // A fixture member, so the loader is in place before a test body shows its first toaster and
  // stays until the test ends.
  UIApp loaderApp_{std::make_unique<ElementAddresses>()};
};

constexpr char16_t kContent[] =
    u"<html><body style=\"margin:0\"><div id=\"inside\" style=\"width:200px;height:60px\">hi</div></body></html>";

// With text given, the one load request is for kExtensionBodyAddress, and it is answered from that
// text.
TEST_F(ZmHtm_PopupWithChildFrameTest, TheRequestsTextIsTheFramesDocumentAndTheToasterShowsItself) {
  WatchedChildFrame* toaster = ShowContent(u"", kContent);
  ASSERT_NE(toaster, nullptr);
  EXPECT_EQ(toaster->requests, (std::vector<std::u16string>{std::u16string(kExtensionBodyAddress)}));
  EXPECT_EQ(toaster->answers, (std::vector<LRESULT>{LOAD_OK}));
  EXPECT_TRUE(toaster->IsContentLoaded());
  EXPECT_FALSE(toaster->IsWaitingForContent());
  EXPECT_TRUE(Find(*toaster, u"#inside").is_valid());
  // The frame takes the size of the content, here the 200 by 60 pixel div on a body without
  // margin. It is set as style, so the width attribute stays absent.
  EXPECT_EQ(Attribute(Find(*toaster, u"#content_frame"), "width"), u"<absent>");
  EXPECT_EQ(std::u16string(Find(*toaster, u"#content_frame").get_style_attribute("width")), u"200px");
  EXPECT_EQ(std::u16string(Find(*toaster, u"#content_frame").get_style_attribute("height")), u"60px");
  EXPECT_EQ(Attribute(Find(*toaster, u"body"), "style_modifier"), u"remote");
  ASSERT_TRUE(RunUntilShown(*toaster));
  EXPECT_TRUE(handler_.closed.empty());
}

// The interface language turns the toaster's root right to left, while the frame gets its own dir
// and so does not inherit that direction.
TEST_F(ZmHtm_PopupWithChildFrameTest, TheContentStaysLeftToRightInARightToLeftToaster) {
  htmlui::SetUiLanguageId(1037);
  WatchedChildFrame* toaster = ShowContent(u"", kContent);
  EXPECT_EQ(Attribute(toaster->GetRootElement(), "dir"), u"rtl");
  EXPECT_EQ(Attribute(Find(*toaster, u"#content_frame"), "dir"), u"ltr");
  EXPECT_EQ(Attribute(Find(*toaster, u"#content_frame"), "lang"), u"1037");
}

TEST_F(ZmHtm_PopupWithChildFrameTest, ANumericAddressIsTheElementsRequestAddress) {
  WatchedChildFrame* toaster = ShowContent(u"86");
  ASSERT_NE(toaster, nullptr);
  ASSERT_FALSE(toaster->requests.empty());
  EXPECT_EQ(toaster->requests.front(), u"https://ipm.test/element/86");
  EXPECT_TRUE(toaster->IsWaitingForContent());
}

// The loader fails for 13, so no load request is made. ShowContent still returns the toaster,
// which is gone from the manager once the pending messages have run.
TEST_F(ZmHtm_PopupWithChildFrameTest, AnElementWithoutAddressClosesWithoutTellingTheHandler) {
  WatchedChildFrame* toaster = ShowContent(u"13");
  ASSERT_NE(toaster, nullptr);
  EXPECT_TRUE(toaster->requests.empty());
  win32::testing::DispatchPending();
  EXPECT_EQ(manager_.PopupCount(), 0u);
  EXPECT_TRUE(handler_.closed.empty());
}

TEST_F(ZmHtm_PopupWithChildFrameTest, NothingWithinFifteenSecondsTellsTheHandlerTwoAndCloses) {
  ShowContent(u"https://ipm.test/never");
  // The first run stops 100 ms short of the time-out and the second ends 100 ms past it, so the
  // report must fall between them. The last run waits a whole period more to show that it is not
  // repeated.
  Run(kContentTimeoutMs - 100);
  EXPECT_EQ(manager_.PopupCount(), 1u);
  EXPECT_TRUE(handler_.closed.empty());
  Run(200);
  EXPECT_EQ(handler_.closed, (std::vector<int>{kPopupClosedNoResult}));
  EXPECT_EQ(manager_.PopupCount(), 0u);
  Run(kContentTimeoutMs);
  EXPECT_EQ(handler_.closed.size(), 1u) << "one report";
}

TEST_F(ZmHtm_PopupWithChildFrameTest, ContentWithoutBodyTellsTheHandlerThreeAndCloses) {
  ShowContent(u"", u"<html><p>no body</p></html>");
  // The report is already there when ShowContent returns, without waiting for the timer; only the
  // popup count is checked after dispatching messages.
  EXPECT_EQ(handler_.closed, (std::vector<int>{kPopupClosedWithoutBody}));
  win32::testing::DispatchPending();
  EXPECT_EQ(manager_.PopupCount(), 0u);
  Run(kContentTimeoutMs + 100);
  EXPECT_EQ(handler_.closed.size(), 1u) << "the time-out no longer reports";
}

// A user never sees the template's empty frame: content that fails to load, is refused or has no body leaves
// the window hidden until it closes, and the requester hears why, and only that.
TEST_F(ZmHtm_PopupWithChildFrameTest, ContentThatCannotBeShownNeverShowsTheToaster) {
  struct Case {
    const char* name;
    const char16_t* address;
    const char16_t* text;
    int reason;
  };
  // The first two cases end by time-out. The third ends as soon as its document is found to have
  // no body.
  const Case cases[] = {
      {"an address that fails to load", u"file:///C:/ProgramData/no-such-offer.html", u"", kPopupClosedNoResult},
      {"an address the toaster refuses", u"https://ipm.test/x?r={GA-RANDOM}", u"", kPopupClosedNoResult},
      {"a document without a body", u"", u"<html><p>no body</p></html>", kPopupClosedWithoutBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one handler, so reports left from the previous pass would spoil the exact
    // comparison below.
    handler_.closed.clear();
    handler_.results.clear();
    WatchedChildFrame* toaster = ShowContent(c.address, c.text);
    ASSERT_NE(toaster, nullptr);
    EXPECT_FALSE(IsWindowVisible(toaster->Handle()));
    EXPECT_EQ(toaster->State(), kToasterCreated);
    // A missing body has been reported by now, so the check that nothing is reported yet applies
    // just to the cases that wait.
    if (c.reason == kPopupClosedNoResult) {
      Run(kContentTimeoutMs - 100);
      EXPECT_FALSE(IsWindowVisible(toaster->Handle())) << "still waiting, still hidden";
      EXPECT_TRUE(handler_.closed.empty());
    }
    Run(kContentTimeoutMs);
    EXPECT_EQ(handler_.closed, (std::vector<int>{c.reason}));
    EXPECT_TRUE(handler_.results.empty()) << "the window's end adds no empty choice";
    EXPECT_EQ(manager_.PopupCount(), 0u);
  }
}

// An address that still holds a placeholder is answered with LOAD_DISCARD. The toaster itself
// stays open waiting for content, so each pass closes it before the next one starts.
TEST_F(ZmHtm_PopupWithChildFrameTest, AddressesWithUnreplacedPlaceholdersAreDiscarded) {
  for (const char16_t* address : {u"https://ipm.test/x?r={GA-RANDOM}", u"https://ipm.test/x?s={SCREEN-RESOLUTION}",
                                  u"https://ipm.test/x?u={USER_ID}"}) {
    SCOPED_TRACE(crt::Utf16ToUtf8(address));
    WatchedChildFrame* toaster = ShowContent(address);
    ASSERT_FALSE(toaster->answers.empty());
    EXPECT_EQ(toaster->answers.front(), LOAD_DISCARD);
    manager_.CloseAll();
  }
}

TEST_F(ZmHtm_PopupWithChildFrameTest, OnlyChildFrameToastersKeepTheirFactoryWhenShownAgain) {
  EXPECT_TRUE(GetPopupWithChildFrameFactory()->Create()->KeepsFactoryWhenShownAgain());
  EXPECT_FALSE(GetPlainPopupFactory()->Create()->KeepsFactoryWhenShownAgain());
  // Both calls return the same shared factory, not a new one per call.
  EXPECT_EQ(GetPopupWithChildFrameFactory().get(), GetPopupWithChildFrameFactory().get());
  WatchedChildFrame* toaster = ShowContent(u"", kContent);
  ASSERT_NE(toaster, nullptr);
  ASSERT_NE(manager_.LastShown(), nullptr);
  // The request kept for showing again still holds the factory it came with, so a repeat would
  // build the same kind of toaster.
  EXPECT_EQ(manager_.LastShown()->factory, childFactory_);
}

TEST_F(ZmHtm_PopupWithChildFrameTest, TheContentsSingleButtonClosesTheToaster) {
  WatchedChildFrame* toaster =
      ShowContent(u"",
                  u"<html><body><div style=\"width:100px;height:30px\"><button id=\"go\" zm_command=\"app:go\"/>"
                  u"</div></body></html>");
  ASSERT_TRUE(RunUntilShown(*toaster));
  ZmHtm_Command command(u"app:go", Find(*toaster, u"#go"), toaster);
  // The return value is false although the command took effect; the closed state is what shows
  // that the button worked.
  EXPECT_FALSE(toaster->HandleHtmlCommand(command));
  EXPECT_EQ(toaster->State(), kToasterClosed);
}

}  // namespace
}  // namespace toasters::testing
