/*
 * Drives remote-content elements through attaching, notifications, refreshes, deliveries and
 * time-outs, and checks their attributes and the requests they make. Frame tests use the dialog's
 * held-back downloads: Notify or Refresh makes the request, Deliver completes it and Advance lets
 * the time-out pass. Widget tests put in a browser window of their own and send its ready message
 * by hand. Expected addresses are built by the same function the behaviour uses, so they follow
 * the service's base address at that moment.
 */
#include "browser/behaviors/ZmBehav_RemoteContent.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RemoteContentTesting.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/EventTypes.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "suite/settings/Settings.h"
#include "win32/WindowStyles.h"

namespace remotecontenttest {
namespace {

// The body is what makes an element count as online; its id lets a test send events from inside
// the loaded document.
constexpr char kContent[] = "<html><body id=content_body>the offer</body></html>";
constexpr char16_t kSocial[] = u"zemrocfg://zemro5/Common/UseSocialNetworkingFeatures";

// The frame must be the first child, because the behaviour looks for the content's body there. The
// paragraph stands for content of the page that must survive when the frame is removed.
std::string FramePage(const std::string& ipmUrl, const std::string& attributes = "") {
  return "<div id=rc style='behavior: ZmBehav_RemoteContent' ipm_url='" + ipmUrl + "' " + attributes +
         "><frame id=content></frame><p id=face>waiting</p></div>";
}

class ZmBehav_RemoteContentTest : public RemoteContentTest {
 protected:
  ZmBehav_RemoteContent& Behavior() {
    // Relies on the base fixture having linked the behaviour under this name; the cast result is
    // used without a check.
    return *dynamic_cast<ZmBehav_RemoteContent*>(app_.FindBehavior("ZmBehav_RemoteContent"));
  }
  std::u16string State() const { return AttributeOnPage("#rc", "online_state"); }
  std::u16string Offline() const { return AttributeOnPage("#rc", "offline"); }
  std::u16string Mark() const { return AttributeOnPage("#rc", "remot_content_downloaded"); }
  void Refresh() {
    const htmlayout::dom::element element = FindOnPage("#rc");
    EXPECT_FALSE(Behavior().OnCommand(u"refresh", element, element)) << "never counts as handled";
  }
  // Counts every service request since the page was shown, whether or not it was answered.
  size_t Requests() const { return dialog_->requested.size(); }
};

enum class Step { kAttach, kAdvance, kRefresh, kDeliver, kNewAddress };

// One element's way through its states; each step's expectations hold once it is done.
struct StateStep {
  const char* what;
  Step step;
  uint64_t milliseconds;
  const char16_t* state;
  const char16_t* offline;
  const char16_t* mark;
  size_t requests;
};

TEST_F(ZmBehav_RemoteContentTest, TheStatesFollowTheLoadsTheContentAndTheTimeOut) {
  // The steps build on one another. Attaching requests nothing, so 9999 + 1 milliseconds bring the
  // first time-out with no request made. A refresh changes the state at once but leaves "offline"
  // until content arrives, and a new address removes the mark while the state still reads
  // "online".
  const StateStep steps[] = {
      {"attached", Step::kAttach, 0, u"downloading", u"<absent>", u"<absent>", 0},
      {"just before the time-out", Step::kAdvance, 9999, u"downloading", u"<absent>", u"<absent>", 0},
      {"the time-out", Step::kAdvance, 1, u"offline", u"", u"<absent>", 0},
      {"refresh loads", Step::kRefresh, 0, u"downloading", u"", u"<absent>", 1},
      {"re-armed by the refresh", Step::kAdvance, 9999, u"downloading", u"", u"<absent>", 1},
      {"content with a body", Step::kDeliver, 0, u"online", u"<absent>", u"", 1},
      {"the time-out was stopped", Step::kAdvance, 20000, u"online", u"<absent>", u"", 1},
      {"a new address", Step::kNewAddress, 0, u"online", u"<absent>", u"<absent>", 2},
      {"re-armed by the new address", Step::kAdvance, 9999, u"online", u"<absent>", u"<absent>", 2},
      {"no content came", Step::kAdvance, 1, u"offline", u"", u"<absent>", 2},
      {"the content comes late", Step::kDeliver, 0, u"online", u"<absent>", u"", 2},
      {"refresh of the same address", Step::kRefresh, 0, u"downloading", u"<absent>", u"", 2},
      {"its time-out finds the content", Step::kAdvance, 10000, u"online", u"<absent>", u"", 2},
  };
  ShowPage(FramePage("12"));
  for (const StateStep& step : steps) {
    switch (step.step) {
      case Step::kAttach:
        break;
      case Step::kAdvance:
        Advance(step.milliseconds);
        break;
      case Step::kRefresh:
        Refresh();
        break;
      case Step::kDeliver:
        dialog_->Deliver(kContent);
        break;
      case Step::kNewAddress:
        // The element number stays 12, but its request address now differs from the frame's src,
        // so the notification loads again.
        source_.baseUrl = u"https://ipm.other/api/";
        Notify();
        break;
    }
    EXPECT_EQ(State(), step.state) << step.what;
    EXPECT_EQ(Offline(), step.offline) << step.what;
    EXPECT_EQ(Mark(), step.mark) << step.what;
    EXPECT_EQ(Requests(), step.requests) << step.what;
  }
  // The address is built here with the changed base, so this also shows that the second request
  // went to the new service address.
  EXPECT_EQ(dialog_->requested.back(), RequestUrl(12));
  EXPECT_EQ(AttributeOnPage("#content", "src"), RequestUrl(12));
  EXPECT_EQ(std::u16string(FindOnPage("#rc").get_style_attribute("visibility")), u"visible");
}

// The program's status page keeps a slot for remote messages: it waits for its content and, as none comes, shows its
// offline face once the content time-out passed.
TEST_F(ZmBehav_RemoteContentTest, TheStatusPagesMessageSlotWaitsAndThenGoesOffline) {
  // Reads the real page from the program's page folder, so the test depends on its message_slot
  // element and on the number that element asks for.
  std::ifstream file(std::filesystem::path(ZM_COMMON_PAGES) / "page_status.html");
  ShowDocument(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  ASSERT_TRUE(FindOnPage("#message_slot").is_valid());
  // The request restarts the time-out, but the clock has not moved since attaching, so the 10000
  // milliseconds below still count from the start.
  Notify();
  EXPECT_EQ(dialog_->requested, std::vector<std::u16string>{RequestUrl(2)});
  const struct {
    uint64_t milliseconds;
    const char16_t* state;
  } steps[] = {{0, u"downloading"}, {9999, u"downloading"}, {1, u"offline"}};
  // The advances add up: the states are checked at 0, 9999 and 10000 milliseconds.
  for (const auto& step : steps) {
    Advance(step.milliseconds);
    EXPECT_EQ(AttributeOnPage("#message_slot", "online_state"), step.state) << step.milliseconds;
  }
  EXPECT_EQ(AttributeOnPage("#message_slot", "offline"), u"");
}

TEST_F(ZmBehav_RemoteContentTest, DetachingStopsTheTimeOutAndTheNotifications) {
  ShowPage(FramePage("12"));
  const htmlayout::dom::element element = FindOnPage("#rc");
  // Called directly while the element stays in the page, so its attributes can still be read and a
  // leftover timer or subscription would show.
  Behavior().detached(element);
  Advance(10000);
  EXPECT_EQ(State(), u"downloading") << "no time-out";
  Notify();
  EXPECT_EQ(Requests(), 0u) << "no notification";
}

TEST_F(ZmBehav_RemoteContentTest, EachElementHasItsOwnTimeOut) {
  ShowPage(FramePage("12") +
           "<div id=second style='behavior: ZmBehav_RemoteContent' ipm_url='13'><frame></frame></div>");
  // Both time-outs are due at 10000. The refresh at 6000 moves the first element's to 16000, so at
  // 10000 only the second one goes offline.
  Advance(6000);
  Refresh();
  Advance(4000);
  EXPECT_EQ(State(), u"downloading") << "re-armed six seconds later";
  EXPECT_EQ(AttributeOnPage("#second", "online_state"), u"offline");
}

// The three settings and the edition decide together with the element's attributes; loads tells
// whether the frame stays and makes its request.
struct AllowedCase {
  const char* name;
  int32_t appearance;
  int32_t recommendations;
  int32_t social;
  const char* attributes;
  int32_t edition;
  bool loads;
};

class AllowedContentTest : public ZmBehav_RemoteContentTest, public ::testing::WithParamInterface<AllowedCase> {};

TEST_P(AllowedContentTest, ContentThatMayNotShowIsRemovedAtTheNextNotification) {
  const AllowedCase& c = GetParam();
  SetSetting(settings_keys::kAppearanceRemoteContent, c.appearance);
  SetSetting(settings_keys::kShowRecommendationFeatures, c.recommendations);
  SetSetting(kSocial, c.social);
  SetEngineState(u"Edition", c.edition);
  // The behaviour asks the product state for the edition, not the engine, so the changed edition
  // has to be read in before the notification.
  app_.Product().Refresh(engine_.Core());
  ShowPage(FramePage("12", c.attributes));
  ASSERT_TRUE(FindOnPage("#content").is_valid()) << "attaching removes nothing";
  Notify();
  EXPECT_EQ(Requests(), c.loads ? 1u : 0u);
  EXPECT_EQ(FindOnPage("#content").is_valid(), c.loads);
  EXPECT_TRUE(FindOnPage("#face").is_valid()) << "only the frame and the widget go";
  EXPECT_EQ(State(), u"downloading") << "unchanged";
  // Holds for the loading cases as well: their request restarted the time-out, and no content is
  // delivered here.
  Advance(10000);
  EXPECT_EQ(State(), u"offline") << "the pending time-out";
}

// Each refusal has one cause, the others being allowed. "RecommendationsOffForOthers" turns both
// features off for an element with neither attribute, which still loads; "Workplace" allows
// everything and is refused by its edition alone.
INSTANTIATE_TEST_SUITE_P(
    Settings, AllowedContentTest,
    ::testing::Values(AllowedCase{"NoRemoteContent", 0, 1, 1, "", 2, false},
                      AllowedCase{"NoRecommendations", 1, 0, 1, "recommendation", 2, false},
                      AllowedCase{"NoSocialNetworking", 1, 1, 0, "bSocialNetworking=yes", 2, false},
                      AllowedCase{"RecommendationsOffForOthers", 1, 0, 0, "", 2, true},
                      AllowedCase{"BothAllowed", 1, 1, 1, "recommendation bSocialNetworking", 2, true},
                      AllowedCase{"Workplace", 1, 1, 1, "", 14, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmBehav_RemoteContentTest, TheSettingsAreReadAtEachNotification) {
  ShowPage(FramePage("12"));
  // The first notification loads while content is allowed; the second finds the setting changed
  // and removes the frame, without the page being shown again.
  Notify();
  ASSERT_EQ(Requests(), 1u);
  SetSetting(settings_keys::kAppearanceRemoteContent, 0);
  Notify();
  EXPECT_FALSE(FindOnPage("#content").is_valid());
}

struct NumberCase {
  const char* name;
  const char* ipmUrl;
  int32_t loaded;  // -1: nothing
};

class ElementNumberTest : public ZmBehav_RemoteContentTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ElementNumberTest, TheNumberIsReadUpToItsFirstOtherCharacter) {
  // Listed, 12 would show in the embedded browser: "12a" is no number for that.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"ChromiumElements", u"12"), 0u);
  // No widget may appear: "12a", " +14" and "-3" each hold a character that is no digit, and so
  // does "x".
  ShowPage(FramePage(GetParam().ipmUrl));
  EXPECT_FALSE(FindOnPage(".chromium_widget").is_valid());
  Notify();
  if (GetParam().loaded < 0) {
    EXPECT_EQ(Requests(), 0u);
  } else {
    EXPECT_EQ(dialog_->requested, std::vector<std::u16string>{RequestUrl(GetParam().loaded)});
  }
}

// The blank and the plus sign are skipped, giving 14. Text without digits reads as 0, which is a
// valid number and is requested; only the negative one requests nothing.
INSTANTIATE_TEST_SUITE_P(Numbers, ElementNumberTest,
                         ::testing::Values(NumberCase{"TrailingLetter", "12a", 12}, NumberCase{"Blanks", " +14", 14},
                                           NumberCase{"Negative", "-3", -1}, NumberCase{"NoDigits", "x", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZmBehav_RemoteContentTest, OnlyElement155KeepsTheAddressItShows) {
  ShowPage(FramePage("155") +
           "<div id=other style='behavior: ZmBehav_RemoteContent' ipm_url='12'><frame id=other_frame></frame></div>");
  // The first notification makes two requests, one for each element. The second makes none, and
  // after the base address changes only element 12 asks again, which makes three.
  Notify();
  const std::u16string first155 = AttributeOnPage("#content", "src");
  EXPECT_EQ(first155, RequestUrl(155));
  Notify();
  EXPECT_EQ(Requests(), 2u) << "an equal address is not loaded again";
  source_.baseUrl = u"https://ipm.other/api/";
  Notify();
  EXPECT_EQ(AttributeOnPage("#content", "src"), first155);
  EXPECT_EQ(AttributeOnPage("#other_frame", "src"), RequestUrl(12));
  EXPECT_EQ(Requests(), 3u);
}

TEST_F(ZmBehav_RemoteContentTest, ARefreshOfAnUnchangedAddressWaitsForTheContentReady) {
  ShowPage(FramePage("12"));
  Notify();
  dialog_->Deliver(kContent);
  ASSERT_EQ(State(), u"online");
  // The address is the same, so no second request goes out and the delivered body and mark stay in
  // place, yet the state waits.
  Refresh();
  EXPECT_EQ(Requests(), 1u);
  EXPECT_EQ(State(), u"downloading");
  // Sent from the body inside the frame, the event passes #rc on its way down, where the behaviour
  // handles it.
  FindOnPage("#content_body").send_event(kDocumentLoadedEvent, 0, FindOnPage("#content_body"));
  EXPECT_EQ(State(), u"online") << "a ready event ends the wait";
}

class WidgetTest : public ZmBehav_RemoteContentTest {
 protected:
  WidgetTest() {
    // Has to be set before a page is shown, because the widget's window is made while the page is
    // built. The test keeps a plain pointer to the last window made, null until then.
    app_.chromiumWindowMaker = [this](const CefWindowParams& params) {
      browser_ = new ZmChromiumWnd(params);
      browser_->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, params.parent, nullptr);
      return browser_;
    };
  }
  htmlayout::dom::element Widget() const { return FindOnPage(".chromium_widget"); }
  std::u16string WidgetStyle(const char* name) const {
    const char16_t* value = Widget().get_style_attribute(name);
    // Gives a readable text for a missing style, so that a comparison fails with a message instead
    // of reading a null pointer.
    return value != nullptr ? value : u"<absent>";
  }
  // What the HTML window hears from the web-content window: the record with the page's size, or 0 by 0.
  void SendReady(int32_t width, int32_t height) const {
    // The record is a local copy; SendMessage returns only after the message has been handled, so
    // it lives long enough.
    CefWindowParams params = browser_->GetParams();
    params.contentWidth = width;
    params.contentHeight = height;
    dialog_->SendMessage(WM_ZM_BROWSER_READY, reinterpret_cast<WPARAM>(&params), 0);
  }

  ZmChromiumWnd* browser_ = nullptr;
};

TEST_F(WidgetTest, TheMarkupCarriesTheNumberAndTheUidAsWritten) {
  EXPECT_EQ(ZmBehav_RemoteContent::WidgetMarkup(u"203", 4711),
            "<widget .chromium_widget type=\"Chromium\" style=\"width:100%; height:100%;\" url=\"203\" "
            "#chromium_id_4711\"/>");
}

TEST_F(WidgetTest, AnEmbeddedBrowserElementGetsAWidgetThatNavigatesToItsAddress) {
  ShowPage(FramePage("203"));
  // The number 203 is shown in the embedded browser without any setting made here, unlike 12,
  // which other tests load into a frame.
  ASSERT_TRUE(Widget().is_valid());
  EXPECT_FALSE(FindOnPage("#content").is_valid()) << "the page's content is replaced";
  const std::u16string uid = crt::Utf8ToUtf16(std::to_string(FindOnPage("#rc").get_element_uid()));
  // Only the start of the id is compared: the prefix followed by the element's uid.
  EXPECT_TRUE(AttributeOnPage(".chromium_widget", "id").starts_with(u"chromium_id_" + uid));
  EXPECT_EQ(AttributeOnPage(".chromium_widget", "url"), u"203");
  ASSERT_NE(browser_, nullptr);
  // Before the first notification the window knows just the number; the notification then puts the
  // full request address in both the attribute and the window.
  EXPECT_EQ(browser_->GetParams().url, u"203");
  Notify();
  EXPECT_EQ(AttributeOnPage(".chromium_widget", "url"), RequestUrl(203));
  EXPECT_EQ(browser_->GetUrl(), RequestUrl(203));
}

TEST_F(WidgetTest, AWidgetWithoutWindowStillTakesTheAddress) {
  // Replaces the maker from the constructor, so the widget exists in the page without a browser
  // window to navigate.
  app_.chromiumWindowMaker = [](const CefWindowParams&) { return nullptr; };
  ShowPage(FramePage("203"));
  Notify();
  EXPECT_EQ(AttributeOnPage(".chromium_widget", "url"), RequestUrl(203));
}

TEST_F(WidgetTest, ASizeFromContentWidgetTakesThePagesSizeOnlyFromTheBridge) {
  // The markup brings its own widget, and 12 is not replaced on attaching, so
  // calc_size_from_content is still there when the ready message arrives.
  ShowPage(
      "<div id=rc style='behavior: ZmBehav_RemoteContent' ipm_url='12'>"
      "<widget .chromium_widget id=web type=Chromium calc_size_from_content url=12></widget></div>");
  ASSERT_NE(browser_, nullptr);
  // A load's message carries 0 by 0, so the widget shrinks to nothing while the element is still
  // marked as downloaded. The later 320 by 240 is taken over as it is, and the next load resets
  // it.
  SendReady(0, 0);
  EXPECT_EQ(WidgetStyle("width"), u"0px");
  EXPECT_EQ(WidgetStyle("height"), u"0px");
  EXPECT_EQ(AttributeOnPage("#rc", "remot_content_downloaded"), u"");
  // A widget brings no body of its own.
  EXPECT_EQ(AttributeOnPage("#rc", "online_state"), u"offline");
  SendReady(320, 240);
  EXPECT_EQ(WidgetStyle("width"), u"320px");
  EXPECT_EQ(WidgetStyle("height"), u"240px");
  SendReady(0, 0);
  EXPECT_EQ(WidgetStyle("width"), u"0px") << "every load's own message sets it back";
}

// The reported 320 by 240 must be ignored, and the 10px from the markup overwritten, when the
// widget does not ask for its content's size.
TEST_F(WidgetTest, AWidgetWithoutTheAttributeFillsItsElement) {
  ShowPage(
      "<div id=rc style='behavior: ZmBehav_RemoteContent' ipm_url='12'>"
      "<widget .chromium_widget id=web type=Chromium url=12 style='width: 10px; height: 10px'></widget></div>");
  SendReady(320, 240);
  EXPECT_EQ(WidgetStyle("width"), u"100%");
  EXPECT_EQ(WidgetStyle("height"), u"100%");
}

// The base turns a ready event of an empty element into nothing it handles, and the element stays as it was.
TEST_F(ZmBehav_RemoteContentTest, AReadyEventOfAnElementWithoutChildrenGoesToTheBase) {
  ShowPage("<div id=rc style='behavior: ZmBehav_RemoteContent' ipm_url='12'></div>");
  const htmlayout::dom::element element = FindOnPage("#rc");
  BEHAVIOR_EVENT_PARAMS ready;
  ready.cmd = kDocumentLoadedEvent | SINKING;
  ready.heTarget = element;
  // Calls the handler directly with the command it would otherwise accept, so only the lack of
  // children can send the event to the base.
  EXPECT_FALSE(Behavior().handle_event(element, ready));
  EXPECT_EQ(State(), u"downloading");
  EXPECT_EQ(Mark(), u"<absent>");
}

TEST_F(ZmBehav_RemoteContentTest, TheMarketPageGoesOfflineWhenItsTimeOutPassesWithoutContent) {
  // The market page's behaviour is another class, but it has to show the same states and the same
  // time-out.
  ShowPage("<div id=rc style='behavior: ZmBehav_PageMarket' ipm_url='196'><frame id=content></frame></div>");
  EXPECT_EQ(State(), u"downloading");
  Advance(9999);
  EXPECT_EQ(State(), u"downloading");
  Advance(1);
  EXPECT_EQ(State(), u"offline");
  // The load starts only after the element went offline, so late content must still bring it
  // online.
  Notify();
  dialog_->Deliver(kContent);
  EXPECT_EQ(State(), u"online");
  EXPECT_EQ(AttributeOnPage("#content", "src"), RequestUrl(196));
}

}  // namespace
}  // namespace remotecontenttest
