/*
 * Checks the VPN page's behavior, which shows the connection status, the location's name and the
 * list of locations. Values reach it in three ways: read from the engine at attach or on a
 * broadcast, carried in a queued status message, or read again by a timer. It compares a new
 * status with the last one for that element, so most tests first show the page and then change one
 * field. The fixture collects message boxes through a callback and can make an engine call fail.
 */
#include "pages/ZmBehav_Tunnelix.h"

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "HomePageTesting.h"
#include "browser/ZmChromiumWnd.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "engine/DataLibraryExports.h"
#include "enginesim/DataLibraryControl.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWnd.h"
#include "modules/Modules.h"
#include "notify/core/CMessage.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "suite/settings/Settings.h"
#include "win32/Input.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace home::testing {
namespace {

// The texts "unchanged" and "old" are still there when the behavior wrote no location or no list.
constexpr char kPage[] =
    "<div id='vpn' style='behavior: ZmBehav_Tunnelix'>"
    "<button id='start'>start</button><button id='stop'>stop</button>"
    "<span id='location'>unchanged</span><button id='dropdown'>v</button>"
    "<ul id='popup'><li>old</li></ul></div>";

// Holds the engine's locations as id|list text|short name, separated by semicolons. For 2|DE -
// Frankfurt|Frankfurt the list shows the second part and the location line the third.
constexpr char16_t kServers[] = u"zemrocfg://enginesim/State/TunnelixServers";

struct ShownMessage {
  std::u16string text;
  UINT type;
};

class ZmBehav_TunnelixTest : public HomePageTest {
 protected:
  ZmBehav_TunnelixTest() {
    // The callback stands in for the message box, so a test can read text and type without a
    // window waiting for the user.
    auto behavior = std::make_unique<ZmBehav_Tunnelix>(app_, [this](const std::u16string& text, UINT type) {
      messages_.push_back({text, type});
    });
    vpn_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    SetServers(u"1|NL - Amsterdam|Amsterdam;2|DE - Frankfurt|Frankfurt");
  }
  void SetServers(const std::u16string& list) const {
    ASSERT_EQ(engine_.Core().SetPropertyString(kServers, list.c_str()), 0u);
  }
  std::u16string Vpn(const char* name) const { return Attribute("#vpn", name); }
  std::u16string LocationText() const { return crt::Utf8ToUtf16(Find("#location").get_html(false)); }
  // Each list item as "<value>:<text>", its name checked.
  std::vector<std::u16string> ListItems() const {
    std::vector<std::u16string> items;
    const htmlayout::dom::element popup = Find("#popup");
    for (UINT i = 0; i < popup.children_count(); ++i) {
      const htmlayout::dom::element item = popup.child(i);
      const char16_t* name = item.get_attribute("name");
      const char16_t* value = item.get_attribute("value");
      items.push_back(std::u16string(name != nullptr ? name : u"-") + u"=" + (value != nullptr ? value : u"-") + u":" +
                      crt::Utf8ToUtf16(item.get_html(false)));
    }
    return items;
  }
  // Hands a status straight to the handler as message 34, so its effect can be checked as soon as
  // the call returns.
  void Queue(const engine::_vpnStatus& status) { vpn_->OnChannelData(Find("#vpn"), CMessage(34, std::any(status))); }
  // Also requires that the command is handled; the test for unknown commands therefore calls
  // OnCommand itself.
  void Command(const char16_t* name, const char* target) {
    ASSERT_TRUE(vpn_->OnCommand(name, Find("#vpn"), Find(target)));
  }
  void FireTimer(UINT_PTR id) {
    TIMER_PARAMS timer;
    timer.timerId = id;
    EXPECT_TRUE(vpn_->handle_timer(Find("#vpn"), timer));
  }
  // The engine answers the operation's next call with the status.
  static void InjectFailure(const char* operation, DWORD status) {
    const HMODULE control = LoadLibraryW(
        (std::u16string(u"C:\\Program Files\\ZEMRO Software\\Zemro\\") + engine::kDataLibraryFileName).c_str());
    ASSERT_NE(control, nullptr);
    reinterpret_cast<enginesim::InjectFailureFunction>(GetProcAddress(control, enginesim::kInjectFailureExport))(
        operation, status);
    FreeLibrary(control);
  }

  ZmBehav_Tunnelix* vpn_ = nullptr;
  std::vector<ShownMessage> messages_;
};

struct StatusRow {
  int32_t state;
  int32_t errorKind;
  const char16_t* status;
};

TEST_F(ZmBehav_TunnelixTest, TheStateAndErrorKindChooseTheStatus) {
  // Error kind 3 turns states 0 and 1 into no_internet; with kind 0 they show error. The rows
  // share one page, so a row can rely on the one before: state 99 leaves "installing" in place,
  // and its kind 3 has no effect there.
  const StatusRow rows[] = {
      {1, 3, u"no_internet"},  {0, 0, u"error"},      {1, 0, u"error"},       {0, 3, u"no_internet"},
      {2, 0, u"disconnected"}, {3, 0, u"connected"},  {4, 0, u"connecting"},  {5, 0, u"disconnecting"},
      {6, 0, u"installing"},   {7, 0, u"installing"}, {99, 3, u"installing"},
  };
  Show(kPage);
  for (const StatusRow& row : rows) {
    engine::_vpnStatus status;
    status.state = row.state;
    status.errorKind = static_cast<uint32_t>(row.errorKind);
    Queue(status);
    EXPECT_EQ(Vpn("status"), row.status) << row.state << " kind " << row.errorKind << " (above 6 unchanged)";
  }
}

TEST_F(ZmBehav_TunnelixTest, TheAttachReadsTheStatusAndTheLocations) {
  // Both values are set before the page is shown, so no message or timer is needed. The list
  // begins with an extra entry of value 0, whose text is a language string, ahead of the engine's
  // two locations.
  SetEngineState(u"TunnelixConnection", 3);
  SetEngineState(u"TunnelixLocation", 2);
  Show(kPage);
  EXPECT_EQ(Vpn("status"), u"connected");
  EXPECT_EQ(LocationText(), u"Frankfurt");
  const std::u16string byDefault = htmlui::LanguageString(61321);
  EXPECT_EQ(ListItems(),
            (std::vector<std::u16string>{u"start_location=0:" + byDefault, u"start_location=1:NL - Amsterdam",
                                         u"start_location=2:DE - Frankfurt"}));
  EXPECT_EQ(Vpn("singleServer"), u"<absent>");
}

TEST_F(ZmBehav_TunnelixTest, AnUnreadableStatusShowsError) {
  app_.core = nullptr;
  Show(kPage);
  EXPECT_EQ(Vpn("status"), u"error");
  EXPECT_EQ(ListItems(), std::vector<std::u16string>{u"-=-:old"}) << "no engine, no list";
}

TEST_F(ZmBehav_TunnelixTest, OneLocationSetsSingleServerAndNoneLeavesListAndAttribute) {
  // One location writes the attribute as an empty string. The two entries counted below are the
  // default one and this location, still there after the engine's list became empty. Two locations
  // then remove the attribute.
  SetServers(u"5|Only - One|One");
  Show(kPage);
  EXPECT_EQ(Vpn("singleServer"), u"");
  SetServers(u"");
  window_.SendNotification(AppEvent::kTunnelixStateChanged, 0);
  EXPECT_EQ(Vpn("singleServer"), u"") << "no count above 1 takes it away";
  EXPECT_EQ(ListItems().size(), 2u) << "the list stays as it was";
  SetServers(u"1|a|A;2|b|B");
  window_.SendNotification(AppEvent::kTunnelixStateChanged, 0);
  EXPECT_EQ(Vpn("singleServer"), u"<absent>");
}

// The locations shown first, how the next read is set off, how many reads have to fail, and the
// attribute expected before and after.
struct UnreadableCountRow {
  const char16_t* servers;
  bool broadcast;
  int failures;
  const char16_t* singleServer;
};

TEST_F(ZmBehav_TunnelixTest, ACountThatCannotBeReadLeavesSingleServerAsItWas) {
  // The broadcast reads the count twice (once more for the list); the refresh timer once.
  const UnreadableCountRow rows[] = {
      {u"5|Only - One|One", true, 2, u""},
      {u"5|Only - One|One", false, 1, u""},
      {u"1|a|A;2|b|B", true, 2, u"<absent>"},
      {u"1|a|A;2|b|B", false, 1, u"<absent>"},
  };
  for (const UnreadableCountRow& row : rows) {
    SetServers(row.servers);
    Show(kPage);
    ASSERT_EQ(Vpn("singleServer"), row.singleServer) << crt::Utf16ToUtf8(row.servers);
    // In the first row one location becomes two, and in the last two become one, so a read that
    // worked would change the attribute. In the middle rows the attribute would be right either
    // way, unless a failed read were taken for another count.
    SetServers(row.broadcast ? u"7|x|X;8|y|Y" : u"9|z|Z");
    engine_.ClearJournal();
    // Sets one failure for each read the trigger makes. The call count below has to match, which
    // also shows that no failure is left over for the next row.
    for (int i = 0; i < row.failures; ++i) {
      InjectFailure("GetTunnelixServerCount", ERROR_ACCESS_DENIED);
    }
    if (row.broadcast) {
      window_.SendNotification(AppEvent::kTunnelixStateChanged, 0);
    } else {
      FireTimer(ZmBehav_Tunnelix::kRefreshTimer);
    }
    EXPECT_EQ(CallCount("GetTunnelixServerCount"), static_cast<size_t>(row.failures));
    EXPECT_EQ(Vpn("singleServer"), row.singleServer)
        << crt::Utf16ToUtf8(row.servers) << (row.broadcast ? " broadcast" : " timer");
  }
}

TEST_F(ZmBehav_TunnelixTest, LocationsWithoutAnIdAreLeftOutOfTheList) {
  // Id 0 is the value of the default entry, so a location with that id could not be told apart
  // from it.
  SetServers(u"0|Zero|Z;4|Four|F");
  Show(kPage);
  EXPECT_EQ(ListItems(), (std::vector<std::u16string>{u"start_location=0:" + htmlui::LanguageString(61321),
                                                      u"start_location=4:Four"}));
}

TEST_F(ZmBehav_TunnelixTest, ConnectingForFifteenSecondsSetsTimeoutAndConnectingRemovesIt) {
  Show(kPage);
  engine::_vpnStatus status;
  status.state = 4;
  Queue(status);
  EXPECT_EQ(Vpn("timeout"), u"<absent>");
  // Calls the timer's handler without waiting, so this test covers what the timeout does and the
  // next one covers how long it takes.
  FireTimer(ZmBehav_Tunnelix::kConnectingTimer);
  EXPECT_EQ(Vpn("timeout"), u"");
  // Being connected ends the waiting, and the attribute has to go with it.
  status.state = 3;
  Queue(status);
  EXPECT_EQ(Vpn("timeout"), u"<absent>");
}

TEST_F(ZmBehav_TunnelixTest, TheConnectingTimerRunsFifteenSeconds) {
  Show(kPage);
  engine::_vpnStatus status;
  status.state = 4;
  Queue(status);
  // One millisecond short of 15000 the timer must not have run; the next advance reaches it
  // exactly. DispatchPending has to follow each advance for a due timer to be handled.
  clock_.Advance(14999);
  win32::testing::DispatchPending();
  EXPECT_EQ(Vpn("timeout"), u"<absent>");
  clock_.Advance(1);
  win32::testing::DispatchPending();
  EXPECT_EQ(Vpn("timeout"), u"");
}

TEST_F(ZmBehav_TunnelixTest, AQueuedStatusChangingOnlyTheLocationShowsTheLocation) {
  SetEngineState(u"TunnelixConnection", 3);
  SetEngineState(u"TunnelixLocation", 1);
  Show(kPage);
  ASSERT_EQ(LocationText(), u"Amsterdam");
  engine::_vpnStatus status;
  // The state is 3 as before and just the location changes from 1 to 2. A comparison of states
  // alone would miss it and leave Amsterdam on the page.
  status.state = 3;
  status.connectedLocationId = 2;
  Queue(status);
  EXPECT_EQ(LocationText(), u"Frankfurt");
}

TEST_F(ZmBehav_TunnelixTest, AChangedListValueReadsTheListAgain) {
  Show(kPage);
  // The engine's list is already different, but the first status still carries the list value seen
  // at attach. The page keeps its three entries until the stamp changes to 1, and then shows the
  // default entry and the new location.
  SetServers(u"8|Eight|E");
  engine::_vpnStatus status;
  status.state = 2;
  Queue(status);
  EXPECT_EQ(ListItems().size(), 3u) << "the same list value reads nothing";
  status.locationListStamp = 1;
  Queue(status);
  EXPECT_EQ(ListItems(), (std::vector<std::u16string>{u"start_location=0:" + htmlui::LanguageString(61321),
                                                      u"start_location=8:Eight"}));
}

TEST_F(ZmBehav_TunnelixTest, AQueuedStatusOfAnotherKindChangesNothing) {
  Show(kPage);
  const std::u16string before = Vpn("status");
  // The message number and the type of its content must both fit: here 34 carries a string, and
  // next 36 carries a real status. Neither may change the page.
  vpn_->OnChannelData(Find("#vpn"), CMessage(34, std::any(std::u16string(u"not a status"))));
  vpn_->OnChannelData(Find("#vpn"), CMessage(36, std::any(engine::_vpnStatus{})));
  EXPECT_EQ(Vpn("status"), before);
}

TEST_F(ZmBehav_TunnelixTest, ThePreferredLocationsNameIsShownWhenItIsInTheList) {
  SetProperty(u"zemrocfg://zemro5/Tunnelix/PreferredServer", 2);
  Show(kPage);
  EXPECT_EQ(LocationText(), u"Frankfurt");
  // Id 9 matches no location, so there is no name to write. The old name stays instead of becoming
  // empty.
  SetProperty(u"zemrocfg://zemro5/Tunnelix/PreferredServer", 9);
  window_.SendNotification(AppEvent::kTunnelixStateChanged, 0);
  EXPECT_EQ(LocationText(), u"Frankfurt") << "a preferred id not in the list leaves the name";
}

TEST_F(ZmBehav_TunnelixTest, StopShowsDisconnectingBeforeTheEngineIsAsked) {
  SetEngineState(u"TunnelixConnection", 3);
  Show(kPage);
  // Removes the attach's calls from the journal, so the one disconnect counted below belongs to
  // the command. The test sends no status, so the page must not wait for one to show
  // "disconnecting".
  engine_.ClearJournal();
  Command(u"stop", "#stop");
  EXPECT_EQ(Vpn("status"), u"disconnecting");
  EXPECT_EQ(Vpn("error"), u"none");
  EXPECT_EQ(CallCount("DisconnectTunnelix"), 1u);
}

TEST_F(ZmBehav_TunnelixTest, StartingRunsTheCommandAndReportsTheFeature) {
  Show(kPage);
  engine_.ClearJournal();
  Command(u"start", "#start");
  // The third list item is the location with id 2, since the default entry comes first. Its value
  // ends up in the command as app:start_tunnelix:2, while the plain start command has no number.
  Command(u"start_location", "#popup > li:nth-child(3)");
  const std::vector<std::u16string> expected{u"runCommand(app:start_tunnelix)", u"runCommand(app:start_tunnelix:2)"};
  std::vector<std::u16string> commands;
  // The journal also holds other calls, so the runCommand entries are picked out before the
  // comparison.
  for (const std::u16string& entry : app_.Journal()) {
    if (entry.starts_with(u"runCommand")) {
      commands.push_back(entry);
    }
  }
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(CallCount("ReportFeatureUsage"), 2u);
  EXPECT_NE(engine_.Journal().find("ReportFeatureUsage(11"), std::string::npos);
  EXPECT_EQ(Vpn("error"), u"none");
}

struct DropdownRow {
  const char* page;
  bool shown;
};

TEST_F(ZmBehav_TunnelixTest, DropdownShowsTheListAtTheLocation) {
  // The second page lacks the location and the third lacks the list. In both cases the command is
  // still handled, but no popup may open.
  const DropdownRow rows[] = {
      {kPage, true},
      {"<div id='vpn' style='behavior: ZmBehav_Tunnelix'><button id='dropdown'>v</button>"
       "<ul id='popup'><li>old</li></ul></div>",
       false},
      {"<div id='vpn' style='behavior: ZmBehav_Tunnelix'><button id='dropdown'>v</button>"
       "<span id='location'>here</span></div>",
       false},
  };
  for (const DropdownRow& row : rows) {
    Show(row.page);
    Command(u"dropdown", "#dropdown");
    const htmlayout::dom::element popup = Find("#popup");
    const htmlayout::dom::element location = Find("#location");
    // A missing element gives an invalid handle, so validity is tested before the state is asked
    // for.
    EXPECT_EQ(popup.is_valid() && popup.get_state(STATE_POPUP), row.shown) << row.page;
    EXPECT_EQ(location.is_valid() && location.get_state(STATE_OWNS_POPUP), row.shown) << row.page;
  }
}

TEST_F(ZmBehav_TunnelixTest, DropdownPlacesTheListAtTheLocationsUpperRightCorner) {
  Show(kPage);
  Command(u"dropdown", "#dropdown");
  htmlayout::dom::element popup = Find("#popup");
  // Copied into strings, because showing the popup again below changes these styles.
  const std::u16string left = popup.get_style_attribute("left");
  const std::u16string top = popup.get_style_attribute("top");
  // The expected place comes from showing the same popup with placement 9, so no coordinates have
  // to be written into the test. Placement 2 then has to give another place; without that check,
  // two placements that happened to agree would prove nothing.
  HTMLayoutHidePopup(popup);
  ASSERT_EQ(HTMLayoutShowPopup(popup, Find("#location"), 9), HLDOM_OK);
  EXPECT_EQ(left, popup.get_style_attribute("left"));
  EXPECT_EQ(top, popup.get_style_attribute("top"));
  HTMLayoutHidePopup(popup);
  ASSERT_EQ(HTMLayoutShowPopup(popup, Find("#location"), 2), HLDOM_OK);
  EXPECT_NE(std::make_pair(left, top), std::make_pair(std::u16string(popup.get_style_attribute("left")),
                                                      std::u16string(popup.get_style_attribute("top"))))
      << "below the anchor is another place";
}

// Milliseconds since the last input, and whether the user still counts as active at that age.
struct UserActivityRow {
  DWORD sinceInput;
  bool active;
};

TEST_F(ZmBehav_TunnelixTest, TheUserActivityCheckClearsTheErrorOnceTheUserIsBack) {
  // The limit lies at ten seconds: an input 9999 ms ago still counts as active, one 10000 ms ago
  // does not.
  const UserActivityRow rows[] = {{0, true}, {9999, true}, {10000, false}, {600000, false}};
  // Moves the clock far enough that subtracting the largest age, 600000 ms, from the tick count
  // does not go below zero.
  clock_.Advance(1000000);
  for (const UserActivityRow& row : rows) {
    Show(kPage);
    htmlayout::dom::element page = Find("#vpn");
    page.set_attribute("error", u"failed");
    // The test starts the check itself, so it does not depend on what would normally start it.
    page.set_timer(1000, ZmBehav_Tunnelix::kUserActivityTimer);
    clock_.Advance(1000);
    // Set after the clock has moved, so the input's age is exactly the row's value when the timer
    // is handled.
    win32::SetLastInputTime(GetTickCount() - row.sinceInput);
    win32::testing::DispatchPending();
    EXPECT_EQ(Vpn("error"), row.active ? u"none" : u"failed") << row.sinceInput << " ms since the last input";
    // The second round puts the error back and reports an input right now. If the first round
    // found an active user, the timer has ended and "failed" stays; if it found an idle one, the
    // timer still runs and clears the error this time.
    page.set_attribute("error", u"failed");
    win32::SetLastInputTime(GetTickCount());
    clock_.Advance(1000);
    win32::testing::DispatchPending();
    EXPECT_EQ(Vpn("error"), row.active ? u"failed" : u"none")
        << row.sinceInput << " ms: an active user stops the check, an idle one keeps it running";
  }
}

TEST_F(ZmBehav_TunnelixTest, TheUsersCommandsStopTheUserActivityCheck) {
  for (const char16_t* command : {u"start", u"start_location", u"stop"}) {
    Show(kPage);
    htmlayout::dom::element page = Find("#vpn");
    page.set_timer(1000, ZmBehav_Tunnelix::kUserActivityTimer);
    Command(command, "#popup > li:nth-child(1)");
    // Written after the command, because the command sets the error to "none" itself. With the
    // user active, a timer that still ran would clear it again, so "failed" shows that the command
    // ended the timer.
    page.set_attribute("error", u"failed");
    win32::SetLastInputTime(GetTickCount());
    clock_.Advance(1000);
    win32::testing::DispatchPending();
    EXPECT_EQ(Vpn("error"), u"failed") << crt::Utf16ToUtf8(command);
  }
}

TEST_F(ZmBehav_TunnelixTest, OtherCommandsAreNotHandled) {
  Show(kPage);
  // Command names are matched with their case, so "Stop" is not "stop".
  EXPECT_FALSE(vpn_->OnCommand(u"Stop", Find("#vpn"), Find("#stop")));
  EXPECT_FALSE(vpn_->OnCommand(u"connect", Find("#vpn"), Find("#stop")));
}

TEST_F(ZmBehav_TunnelixTest, ErrorsSeventeenAndNineteenShowTheirMessages) {
  Show(kPage);
  // Message 38 carries an error number. 17 and 19 each show one box with its own text and type,
  // while 3 and 0 show none, so exactly two boxes are expected.
  for (const int32_t code : {17, 19, 3, 0}) {
    vpn_->OnChannelData(Find("#vpn"), CMessage(38, std::any(code)));
  }
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[0].text, htmlui::LanguageString(604));
  EXPECT_EQ(messages_[0].type, 0u);
  EXPECT_EQ(messages_[1].text, htmlui::LanguageString(61347));
  EXPECT_EQ(messages_[1].type, 64u);
}

TEST_F(ZmBehav_TunnelixTest, TwoPagesKeepTheirOwnStatus) {
  // One behavior object serves both elements. If the last status were kept once for the object,
  // the second element would get a status equal to the first one's and show no change.
  Show(
      "<div id='vpn' style='behavior: ZmBehav_Tunnelix'><span id='location'>a</span></div>"
      "<div id='vpn2' style='behavior: ZmBehav_Tunnelix'>b</div>");
  engine::_vpnStatus status;
  status.state = 5;
  Queue(status);
  EXPECT_EQ(Vpn("status"), u"disconnecting");
  vpn_->OnChannelData(Find("#vpn2"), CMessage(34, std::any(status)));
  EXPECT_EQ(Attribute("#vpn2", "status"), u"disconnecting") << "its own previous status, so it changed too";
}

// Gives the page a fixed base address for remote content. It registers itself when created and
// takes itself out when destroyed, so it has to live through the whole test. Copying is forbidden
// because the registration holds a pointer to this one object, and destroying a copy would clear
// it.
class FixedIpmSource final : public remotecontent::IpmRequestSource {
 public:
  FixedIpmSource() { remotecontent::SetIpmRequestSource(this); }
  ~FixedIpmSource() override { remotecontent::SetIpmRequestSource(nullptr); }
  FixedIpmSource(const FixedIpmSource&) = delete;
  FixedIpmSource& operator=(const FixedIpmSource&) = delete;

  bool IsEngineConnected() const override { return true; }
  std::u16string GetIpmBaseUrl() const override { return u"https://ipm.test/api/"; }
  remotecontent::IpmStartValues GetIpmStartValues() const override { return {}; }
};

TEST_F(ZmBehav_TunnelixTest, ConnectingOrDisconnectingShowsTheConnectionsRemoteContent) {
  const FixedIpmSource source;
  // The plain address, which shows its element.
  ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", 0), 0u);
  ZmChromiumWnd* browser = nullptr;
  // Makes a real browser window object and keeps its pointer, so the test can read which address
  // was loaded.
  app_.chromiumWindowMaker = [&](const CefWindowParams& params) {
    browser = new ZmChromiumWnd(params);
    browser->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, params.parent, nullptr);
    return browser;
  };
  // The page starts while connecting, and at that point no address is loaded yet. The change to
  // state 3 is the first that loads one.
  SetEngineState(u"TunnelixConnection", 4);
  Show(
      "<div id='vpn' style='behavior: ZmBehav_Tunnelix'>"
      "<widget id='chromium_window' type='Chromium'></widget></div>");
  ASSERT_NE(browser, nullptr);
  ASSERT_EQ(browser->GetUrl(), u"");
  engine::_vpnStatus status;
  status.state = 3;
  Queue(status);
  const std::u16string address = browser->GetUrl();
  EXPECT_TRUE(address.starts_with(u"https://ipm.test/api/")) << crt::Utf16ToUtf8(address);
  EXPECT_NE(address.find(u"114"), std::u16string::npos) << crt::Utf16ToUtf8(address);
  // The window itself loads no empty address; its owner part keeps one, so a reload would show.
  browser->CefWindowOwner::Navigate(u"");
  // State 3 stays and the location changes, so the status is new but the connection is not, and
  // the cleared address has to stay empty.
  status.connectedLocationId = 1;
  Queue(status);
  EXPECT_EQ(browser->GetUrl(), u"") << "still connected: nothing to reload";
  status.state = 5;
  Queue(status);
  EXPECT_EQ(browser->GetUrl(), u"") << "disconnecting is no reason either";
  // State 2 ends the connection and loads the address again, the same one as for connecting.
  status.state = 2;
  Queue(status);
  EXPECT_EQ(browser->GetUrl(), address);
}

}  // namespace
}  // namespace home::testing
