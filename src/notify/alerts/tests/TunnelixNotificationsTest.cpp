/*
 * Checks what the VPN notification handlers do with state, status, location, account, auto-connect
 * and error reports from the engine. The handlers work through a recording host, which logs queued
 * events, posted messages, broadcasts, remote addresses and dialogs, and where needed through a
 * recording tray that keeps the toasters. Auto-connect events and errors branch on a number to a
 * local toaster, a remote toaster, a dialog or nothing, and the parameter tables walk through
 * these branches. A simulated engine in a temporary folder supplies the settings, such as the
 * popup time and the excluded networks.
 */
#include "notify/alerts/TunnelixNotifications.h"

#include <any>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RecordingAlertTray.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixSsidFilter.h"
#include "suite/settings/Settings.h"

namespace {

using alerttest::RecordingAlertTray;

// Made-up handles that are only recorded and compared here. Their values differ so that a check
// can tell which window a message was meant for.
const HWND kMainWindow = reinterpret_cast<HWND>(0x1001);
const HWND kVpnTrayWindow = reinterpret_cast<HWND>(0x1002);

// The payload stays a std::any, so a test must cast it to the exact type the handler queued;
// std::any_cast throws on any other type.
struct QueuedMessage {
  HWND window;
  int type;
  std::any payload;
};

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Plays the host's part for the handlers. The fields serve two ends: a test sets the window
// handles, addressAnswer and wantsIcon before the call to steer the handler, and reads the lists
// and iconShown afterwards to see what it did.
class RecordingVpnHost final : public TunnelixNotificationHost {
 public:
  RecordingVpnHost() { context.mainWindow = kMainWindow; }

  ZmAppContext& Context() override { return context; }
  HWND VpnTrayWindow() override { return vpnTrayWindow; }
  void PostQueued(HWND window, AppEvent type, const std::any& payload) override {
    // The event is stored as its numeric code, so the tests pin the numbers themselves, such as 34
    // for a status and 38 for an error, and a renumbered event would fail them.
    queued.push_back({window, static_cast<int>(EventCode(type)), payload});
  }
  void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
    posted.push_back({window, message, wParam, lParam});
  }
  int BuildRemoteAddress(int32_t element, std::u16string& address) override {
    addressesAsked.push_back(element);
    // The address is filled in even when addressAnswer is a failure code. A handler that
    // overlooked the code would therefore show a toaster and fail the test.
    address = u"https://ipm.example/?p_elm=" + std::u16string(1, u'#') + Decimal(element);
    return addressAnswer;
  }
  DWORD ShowRemoteDialog(int32_t element) override {
    dialogs.push_back(element);
    return 0;
  }
  bool WantsVpnIcon() override { return wantsIcon; }
  void ShowVpnIcon() override { iconShown = true; }
  void HideVpnIcon() override { iconShown = false; }
  // Widening one char at a time works because std::to_string gives only ASCII digits and a minus
  // sign for an integer; 93 becomes the two characters 9 and 3.
  static std::u16string Decimal(int32_t value) {
    std::u16string text;
    for (const char c : std::to_string(value)) {
      text.push_back(static_cast<char16_t>(c));
    }
    return text;
  }

  // The main window's handle and the record of the broadcasts.
  alerttest::RecordingContext context;
  HWND vpnTrayWindow = kVpnTrayWindow;
  int addressAnswer = 0;
  bool wantsIcon = true;
  // Empty until the icon is shown or hidden. An empty optional equals neither true nor false, so
  // both icon checks fail if the handler never touched the icon.
  std::optional<bool> iconShown;
  std::vector<QueuedMessage> queued;
  std::vector<PostedMessage> posted;
  std::vector<int32_t> addressesAsked;
  std::vector<int32_t> dialogs;
};

class TunnelixNotificationsTest : public ::testing::Test {
 protected:
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  const ZmPopupMessageParams& Toaster(size_t index) const { return *tray_.toasters.at(index); }
  static std::u16string Text(const CString& text) { return text.Str(); }

  // The order of these members matters. The engine is built in a folder of prefix_, and the tray
  // takes a pointer to the engine's core, so each must be built after the one it uses and
  // destroyed before it.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  RecordingAlertTray tray_{&engine_.Core()};
  RecordingVpnHost vpn_;
};

TEST_F(TunnelixNotificationsTest, AStateChangeIsBroadcastAsThirtySeven) {
  EXPECT_EQ(OnTunnelixStateChanged(vpn_), 0u);
  // The braces make a list with the single element 37; parentheses would make 37 zeros. The
  // comparison therefore also proves that there was just one broadcast.
  EXPECT_EQ(vpn_.context.broadcasts, std::vector<WPARAM>{37});
}

TEST_F(TunnelixNotificationsTest, StatusAndLocationGoToTheMainWindowAsCopies) {
  engine::_vpnStatus status;
  status.state = 3;
  status.connectedLocationId = 7;
  engine::_vpnTunnelixServer server;
  server.id = 9;
  ASSERT_EQ(OnTunnelixStatusChanged(vpn_, &status), 0u);
  ASSERT_EQ(OnTunnelixServerChanged(vpn_, &server), 0u);
  // Both records are changed after the calls but before the checks. A payload that merely pointed
  // at them would now read 5 and 1 instead of 3 and 9.
  status.state = 5;
  server.id = 1;
  ASSERT_EQ(vpn_.queued.size(), 2u);
  EXPECT_EQ(vpn_.queued[0].window, kMainWindow);
  EXPECT_EQ(vpn_.queued[0].type, 34);
  const auto& copied = std::any_cast<const engine::_vpnStatus&>(vpn_.queued[0].payload);
  EXPECT_EQ(copied.state, 3) << "the engine's record changed after the call changes nothing";
  EXPECT_EQ(copied.connectedLocationId, 7u);
  EXPECT_EQ(vpn_.queued[1].type, 36);
  EXPECT_EQ(std::any_cast<const engine::_vpnTunnelixServer&>(vpn_.queued[1].payload).id, 9u);
}

TEST_F(TunnelixNotificationsTest, WithoutTheMainWindowsHandleNothingIsQueued) {
  vpn_.context.mainWindow = nullptr;
  engine::_vpnStatus status;
  engine::_vpnTunnelixServer server;
  EXPECT_EQ(OnTunnelixStatusChanged(vpn_, &status), 0u);
  EXPECT_EQ(OnTunnelixServerChanged(vpn_, &server), 0u);
  // Flag 1 ends the error handler after its queue step, so this call tests nothing but the
  // queueing. A missing window is not reported as a failure: the answer is still 0.
  EXPECT_EQ(OnTunnelixError(vpn_, tray_, 1, 8), 0u);
  EXPECT_TRUE(vpn_.queued.empty());
}

TEST_F(TunnelixNotificationsTest, AnEventPostsTheStateToTheVpnTrayWindow) {
  EXPECT_EQ(OnTunnelixEvent(vpn_, 4), 0u);
  ASSERT_EQ(vpn_.posted.size(), 1u);
  EXPECT_EQ(vpn_.posted[0].window, kVpnTrayWindow);
  EXPECT_EQ(vpn_.posted[0].message, WM_ZM_ENGINE_EVENT);
  // This is the same number as the type of the queued status event; the state itself travels in
  // lParam.
  EXPECT_EQ(vpn_.posted[0].wParam, 34u);
  EXPECT_EQ(vpn_.posted[0].lParam, 4);
  vpn_.vpnTrayWindow = nullptr;
  EXPECT_EQ(OnTunnelixEvent(vpn_, 3), 0u);
  EXPECT_EQ(vpn_.posted.size(), 1u) << "no window, no post";
}

TEST_F(TunnelixNotificationsTest, AnAccountChangeShowsTheIconConnectedOrHidesItAsTheUserWants) {
  EXPECT_EQ(OnTunnelixAccountChanged(vpn_), 0u);
  EXPECT_EQ(vpn_.iconShown, true);
  ASSERT_EQ(vpn_.posted.size(), 1u);
  EXPECT_EQ(vpn_.posted[0].window, kVpnTrayWindow);
  EXPECT_EQ(vpn_.posted[0].message, WM_ZM_ENGINE_EVENT);
  EXPECT_EQ(vpn_.posted[0].wParam, 34u);
  // Besides showing the icon, the handler posts state 2 through the same message that a VPN event
  // uses, so the tray window needs no separate path for an account change.
  EXPECT_EQ(vpn_.posted[0].lParam, 2);
  vpn_.wantsIcon = false;
  EXPECT_EQ(OnTunnelixAccountChanged(vpn_), 0u);
  EXPECT_EQ(vpn_.iconShown, false);
  EXPECT_EQ(vpn_.posted.size(), 1u) << "a hidden icon is told nothing";
}

TEST_F(TunnelixNotificationsTest, BeforeTheUserInterfaceIsReadyAnAutoConnectEventAnswersTwentyOne) {
  tray_.trayReady = false;
  // With a ready tray, type 1 shows a local toaster, so the empty list below is the work of the
  // readiness check and not of the type.
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 1, u"home"), 21u);
  EXPECT_TRUE(tray_.toasters.empty());
}

// The title is a string id. For an id without a text of its own the recording tray answers S and
// the number, so 61293 reads S61293 and the check shows which id was asked for.
struct LocalCase {
  int32_t type;
  const char16_t* key;
  UINT title;
  int32_t messageType;
};

// The parameter interface is added alone because the fixture already derives from ::testing::Test.
// TestWithParam would bring in a second copy of that base.
class LocalToasterTest : public TunnelixNotificationsTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalToasterTest, TheEventShowsItsPoolTextWithItsTitleAndType) {
  const LocalCase& c = GetParam();
  // The doubled percent sign proves that the pool text goes through the formatter, which turns
  // 100%% into 100%. An unformatted text would keep both signs.
  tray_.pool[c.key] = u"body of " + std::u16string(c.key) + u" 100%%";
  ASSERT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, c.type, u"net"), 0u);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(Text(Toaster(0).text), u"body of " + std::u16string(c.key) + u" 100%");
  EXPECT_EQ(Text(Toaster(0).secondText), u"S" + RecordingVpnHost::Decimal(static_cast<int32_t>(c.title)));
  EXPECT_EQ(Toaster(0).messageType, c.messageType);
  EXPECT_EQ(Text(Toaster(0).templateId), u"IDR_HTM_TASKBAR_POPUP");
  EXPECT_EQ(Toaster(0).lifeTimeSeconds, -1);
  EXPECT_EQ(Toaster(0).flags, 0);
  // No address was asked for, which shows that the event took the local branch and not the remote
  // one.
  EXPECT_TRUE(vpn_.addressesAsked.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, LocalToasterTest,
                         ::testing::Values(LocalCase{0, u"tunnelixtoasteraskforautoconnect", 61293, 8},
                                           LocalCase{1, u"tunnelixtoasternotifyautoconnected", 61294, 2},
                                           LocalCase{2, u"tunnelixtoasternotifyautoconnectfailed", 61295, 5},
                                           LocalCase{3, u"tunnelixtoasternotifyautodisconnected", 61296, 8},
                                           LocalCase{25, u"tunnelixtoasternotifyautoreconnecting", 61375, 8}));

// For a dialog case the element is expected in the host's dialog list, otherwise in the list of
// addresses asked for.
struct RemoteCase {
  int32_t type;
  int32_t element;
  bool dialog;
};

class RemoteEventTest : public TunnelixNotificationsTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteEventTest, TheEventShowsItsRemoteElement) {
  const RemoteCase& c = GetParam();
  ASSERT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, c.type, u"cafe"), 0u);
  // A dialog event leaves no toaster, so the test must return before the toaster checks, where
  // reading index 0 would throw.
  if (c.dialog) {
    EXPECT_EQ(vpn_.dialogs, std::vector<int32_t>{c.element});
    EXPECT_TRUE(tray_.toasters.empty());
    return;
  }
  EXPECT_EQ(vpn_.addressesAsked, std::vector<int32_t>{c.element});
  ASSERT_EQ(tray_.toasters.size(), 1u);
  EXPECT_EQ(Text(Toaster(0).templateId), u"IDR_HTM_TASKBAR_POPUP_REMOTE");
  EXPECT_EQ(Text(Toaster(0).contentRef), u"https://ipm.example/?p_elm=#" + RecordingVpnHost::Decimal(c.element));
  EXPECT_NE(Toaster(0).factory, nullptr);
  EXPECT_EQ(Toaster(0).lifeTimeSeconds, 20) << "the blue popups' time when unset";
  // Of the types in the table only 24 may be put off; the others must carry 0.
  EXPECT_EQ(Toaster(0).deferrable, c.type == 24 ? 1 : 0);
  EXPECT_EQ(Toaster(0).namedTexts.at(u"wifiSSID"), u"cafe");
}

// Several types share an element: 10 and 11 both use 93, and 16, 18, 22 and 23 all open dialog
// 113. An element number therefore does not tell which event caused it.
INSTANTIATE_TEST_SUITE_P(Types, RemoteEventTest,
                         ::testing::Values(RemoteCase{10, 93, false}, RemoteCase{11, 93, false},
                                           RemoteCase{12, 105, false}, RemoteCase{13, 106, false},
                                           RemoteCase{14, 108, false}, RemoteCase{17, 108, false},
                                           RemoteCase{20, 181, false}, RemoteCase{21, 181, false},
                                           RemoteCase{24, 183, false}, RemoteCase{15, 111, true},
                                           RemoteCase{16, 113, true}, RemoteCase{18, 113, true},
                                           RemoteCase{22, 113, true}, RemoteCase{23, 113, true}));

TEST_F(TunnelixNotificationsTest, UnknownTypesAnswerOneHundredSixtyAndShowNothing) {
  // The list takes the gaps between the known types, 4 to 9 and 19, and values beyond both ends,
  // 26, 100 and -1. A newly supported type has to be taken out of it.
  for (const int32_t type : {4, 5, 6, 7, 8, 9, 19, 26, 100, -1}) {
    EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, type, u"net"), 160u) << type;
  }
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_TRUE(vpn_.dialogs.empty());
}

TEST_F(TunnelixNotificationsTest, AnAddressThatCannotBeBuiltAnswersItsCodeAndShowsNothing) {
  // Type 12 shows a remote toaster when its address can be built, so only this code can be what
  // stops it. The handler must pass the code on unchanged.
  vpn_.addressAnswer = 1168;
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 12, u"net"), 1168u);
  EXPECT_TRUE(tray_.toasters.empty());
}

TEST_F(TunnelixNotificationsTest, TheBluePopupsTimeIsTheRemoteToastersLife) {
  // The value 7 takes the place of the 20 seconds that remote toasters get while this setting is
  // unset.
  ASSERT_EQ(engine_.Core().SetPropertyInt(u"zemrocfg://zemro5/Common/PopupDurationBlue", 7), 0u);
  ASSERT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 13, u"net"), 0u);
  EXPECT_EQ(Toaster(0).lifeTimeSeconds, 7);
}

TEST_F(TunnelixNotificationsTest, AnExcludedNetworkDropsOnlyItsNetworkToasters) {
  // The setting holds several names in one string, split by a dollar sign: here home and office. A
  // dropped toaster still answers 0, so the caller cannot tell it from a shown one.
  ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, u"home$office"), 0u);
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 11, u"office"), 0u);
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 10, u"home"), 0u);
  EXPECT_TRUE(tray_.toasters.empty());
  // The comparison heeds case, so Office is not on the list and its toaster appears. Together with
  // the unfiltered type 12 this makes the two toasters counted at the end.
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 11, u"Office"), 0u);
  EXPECT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 12, u"office"), 0u) << "type 12 is not filtered";
  EXPECT_EQ(tray_.toasters.size(), 2u);
}

TEST_F(TunnelixNotificationsTest, TheNetworkNameIsShownAsText) {
  // The excluded name x also occurs inside the network name used here, yet only a whole name is
  // dropped, so the toaster appears and its escaped name can be checked.
  ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kTunnelixToasterExcludedSsids, u"x"), 0u);
  ASSERT_EQ(OnTunnelixAutoConnectEvent(vpn_, tray_, 10, u"<b>x</b>"), 0u);
  EXPECT_EQ(Toaster(0).namedTexts.at(u"wifiSSID"), u"&lt;b&gt;x&lt;/b&gt;");
}

TEST_F(TunnelixNotificationsTest, AnErrorIsQueuedFirstAndTheFlagOrAnUnreadyUserInterfaceStopsThere) {
  // Code 8 shows a toaster when the flag is 0 and the tray is ready. Each of the two calls breaks
  // one of these conditions, and both must still queue the error for the main window.
  EXPECT_EQ(OnTunnelixError(vpn_, tray_, 1, 8), 0u);
  tray_.trayReady = false;
  EXPECT_EQ(OnTunnelixError(vpn_, tray_, 0, 8), 0u);
  ASSERT_EQ(vpn_.queued.size(), 2u);
  EXPECT_EQ(vpn_.queued[0].window, kMainWindow);
  EXPECT_EQ(vpn_.queued[0].type, 38);
  EXPECT_EQ(std::any_cast<int32_t>(vpn_.queued[0].payload), 8);
  EXPECT_TRUE(tray_.toasters.empty());
}

TEST_F(TunnelixNotificationsTest, ErrorsThatShowNothingOrRemoteContent) {
  for (const int32_t code : {0, 17, 19}) {
    EXPECT_EQ(OnTunnelixError(vpn_, tray_, 0, code), 0u) << code;
  }
  EXPECT_TRUE(tray_.toasters.empty());
  EXPECT_EQ(vpn_.queued.size(), 3u) << "each is queued still";
  ASSERT_EQ(OnTunnelixError(vpn_, tray_, 0, 15), 0u);
  ASSERT_EQ(OnTunnelixError(vpn_, tray_, 0, 16), 0u);
  // The outer parentheses keep the macro from taking the comma inside the braces as the start of
  // another argument. Codes 15 and 16 share element 124.
  EXPECT_EQ(vpn_.addressesAsked, (std::vector<int32_t>{124, 124}));
  ASSERT_EQ(tray_.toasters.size(), 2u);
  // An error report names no network, so its remote toaster must lack the entry altogether,
  // whereas auto-connect events fill it in.
  EXPECT_EQ(Toaster(0).namedTexts.count(u"wifiSSID"), 0u);
  ASSERT_EQ(OnTunnelixError(vpn_, tray_, 0, 20), 0u);
  EXPECT_EQ(vpn_.dialogs, std::vector<int32_t>{113});
}

struct ErrorCase {
  int32_t code;
  UINT text;
};

// Covers the errors that show a local toaster. They share title 61295 and type 3, and only the
// body depends on the code.
class ErrorToasterTest : public TunnelixNotificationsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorToasterTest, TheCodeChoosesItsText) {
  const ErrorCase& c = GetParam();
  ASSERT_EQ(OnTunnelixError(vpn_, tray_, 0, c.code), 0u);
  ASSERT_EQ(tray_.toasters.size(), 1u);
  const std::u16string text = u"S" + RecordingVpnHost::Decimal(static_cast<int32_t>(c.text));
  EXPECT_EQ(Text(Toaster(0).text), text);
  EXPECT_EQ(Text(Toaster(0).secondText), u"S61295");
  EXPECT_EQ(Toaster(0).messageType, 3);
  EXPECT_EQ(Text(Toaster(0).templateId), u"IDR_HTM_TASKBAR_POPUP");
  // The same text is also handed over under the name reason, so the two places must stay in step.
  EXPECT_EQ(Toaster(0).namedTexts.at(u"reason"), text);
}

// Codes 3, 8, 9 and 10 have texts of their own. The rest of the rows, with 21 and the negative -5
// among them, fall back to 61301, so an unknown code still tells the user something.
INSTANTIATE_TEST_SUITE_P(Codes, ErrorToasterTest,
                         ::testing::Values(ErrorCase{3, 61297}, ErrorCase{8, 61298}, ErrorCase{9, 61299},
                                           ErrorCase{10, 61300}, ErrorCase{1, 61301}, ErrorCase{4, 61301},
                                           ErrorCase{21, 61301}, ErrorCase{-5, 61301}));

TEST_F(TunnelixNotificationsTest, AnErrorTextIsFilledByTheCheckedFormatter) {
  // Code 2 has no text of its own and takes the fallback 61301, which is replaced here. The
  // handler gives no values, so %s must stay as it is, while %% still shrinks to a single sign.
  tray_.strings[61301] = u"Failed: %s at 100%%";
  ASSERT_EQ(OnTunnelixError(vpn_, tray_, 0, 2), 0u);
  EXPECT_EQ(Text(Toaster(0).text), u"Failed: %s at 100%") << "a text wanting values it is not given stays unfilled";
}

}  // namespace
