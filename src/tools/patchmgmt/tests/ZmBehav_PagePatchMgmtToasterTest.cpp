// The software updater's update toaster against the simulated software-health service and engine: the gate of
// the popup manager's ticks on the manual clock, the service's own request for the toaster, and the request the
// tray window gets.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PageWithServiceTest.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/resources/RequestedUrlRegistry.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "notify/core/TrayWindowMessages.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "suite/util/UtilControl.h"
#include "tools/patchmgmt/ToasterOwnerId.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace patchmgmt {
namespace {

using ZmBehav_PagePatchMgmtToasterTest = testing::PageWithServiceTest;

constexpr int32_t kCriticalOwnerId = 919658543;
// The manual clock counts in milliseconds.
constexpr uint64_t kSecond = 1000;

std::u16string Named(const ZmPopupMessageParams& request, const char16_t* name) {
  // The marker tells a text that was never set from one that was set empty.
  const auto found = request.namedTexts.find(name);
  return found != request.namedTexts.end() ? found->second : u"<absent>";
}

TEST(ToasterOwnerIdTest, TheNamesRangeHashIsTheOwnerId) {
  EXPECT_EQ(ToasterOwnerId(u"critical"), kCriticalOwnerId);
  EXPECT_EQ(ToasterOwnerId(u""), 0);
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, TheGateAsksTheServiceOnlyWhenEveryTestPasses) {
  Connect();
  Product("toaster", {{".SPMDBID", "1000"}});
  host_.rights = true;
  // Checks that the engine took the setting, so a row cannot pass just because its setting was
  // refused.
  const auto setting = [this](LPCWSTR url, int32_t value) { EXPECT_EQ(engine_.Core().SetPropertyInt(url, value), 0u); };
  // The rows build on each other and cannot be reordered: each arranges its change on top of the
  // state left by those before it.
  struct Row {
    const char* what;
    std::function<void()> arrange;
    bool requests;
  };
  // The clock moves 599 s and then 1 s, so the third row stands exactly at 600 s and is held back
  // by the unreadable setting alone. From there each row lifts the previous obstacle and adds the
  // next, which leaves one reason per refusal.
  const Row rows[] = {
      {"at start", [] {}, false},
      {"599 s after start", [this] { clock_.Advance(599 * kSecond); }, false},
      {"600 s, popups unreadable", [this] { clock_.Advance(kSecond); }, false},
      {"popups off", [&] { setting(settings_keys::kSoftwareHealthShowPopups, 0); }, false},
      {"silent mode",
       [&] {
         setting(settings_keys::kSoftwareHealthShowPopups, 1);
         engine_.Core().SetSilentMode(TRUE);
       },
       false},
      {"quiet over a full-screen application",
       [&] {
         engine_.Core().SetSilentMode(FALSE);
         setting(settings_keys::kPropertySilentFullscreen, 1);
         suite::util::SetFullscreenAppRunning(true);
       },
       false},
      {"no update rights",
       [this] {
         suite::util::SetFullscreenAppRunning(false);
         host_.rights = false;
       },
       false},
      {"the toaster still open",
       [this] {
         host_.rights = true;
         host_.openPopupOwner = kCriticalOwnerId;
       },
       false},
      {"every test passed", [this] { host_.openPopupOwner = 0; }, true},
      {"just asked", [] {}, false},
      // Stopped, so that the reset leaves the page its client.
      {"after the service's reset",
       [this] {
         Service("state 4");
         host_.answer = IDYES;
         page_.ResetService();
       },
       true},
  };
  int requests = 0;
  for (const Row& row : rows) {
    row.arrange();
    // Read after the arranging, because the reset in the last row changes this time itself.
    const int64_t before = page_.LastToasterRequestTime();
    host_.popupTimer();
    // The journal is never cleared, so the expected count is a running total: 0 up to the open
    // toaster, 1 once every test passed, still 1 right after, and 2 after the reset.
    requests += row.requests ? 1 : 0;
    Service("journal-count " + std::to_string(requests) + " SendProductMessage(toaster, ToasterRequest) -> 0");
    // A request stamps the current time, and a refused tick must leave the old stamp. The clock
    // stands still between the tick and this reading.
    EXPECT_EQ(page_.LastToasterRequestTime(), row.requests ? GetClickstreamTime() : before) << row.what;
  }
  EXPECT_TRUE(host_.Toasters().empty()) << "the service answers a request later, with its own notification";
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, NoRequestIsMadeWhileThePageIsShownHoweverLong) {
  // With popups allowed, the rights given and days on the clock, the page being shown is the one
  // thing left to hold the request back.
  engine_.Core().SetPropertyInt(settings_keys::kSoftwareHealthShowPopups, 1);
  host_.rights = true;
  Connect();
  Product("toaster", {{".SPMDBID", "1000"}});
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"patchmgmt test owner";
  RegisterClassExW(&windowClass);
  // The page is attached to an element of a real document, and that document needs a window to
  // live in.
  const HWND owner =
      CreateWindowExW(0, u"patchmgmt test owner", u"", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ZmHtm_Base window;
  window.SetHtmlText("<html><body><div id='patch_mgmt'></div></body></html>");
  window.AttachHtml(u"", nullptr, true, owner);
  const htmlayout::dom::element root = window.FindElementHandle(u"patch_mgmt");
  ASSERT_TRUE(root.is_valid());
  page_.attached(root);
  for (int day = 0; day < 3; ++day) {
    clock_.Advance(24 * 3600 * kSecond);
    host_.popupTimer();
  }
  Service("journal-count 0 SendProductMessage(toaster, ToasterRequest)");
  // The clock does not move again: the same tick that was refused while the page was attached now
  // makes the request.
  page_.detached(root);
  host_.popupTimer();
  Journaled("SendProductMessage(toaster, ToasterRequest) -> 0");
  DestroyWindow(owner);
}

// The tray window of the test's thread: keeps the thread each toaster request reached it on.
DWORD g_requestThread = 0;

LRESULT KeepRequestThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_SHOW_MESSAGE_POPUP) {
    g_requestThread = GetCurrentThreadId();
    // Ends the message loop of the test once the request has arrived.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, TheServicesRequestShowsTheToasterOnTheTrayWindowsThread) {
  WNDCLASSEXW windowClass{};
  windowClass.lpfnWndProc = &KeepRequestThread;
  windowClass.lpszClassName = u"patchmgmt test tray";
  RegisterClassExW(&windowClass);
  // A window's messages are handled on the thread that created it, so creating it here makes the
  // test's thread the tray thread.
  host_.tray = CreateWindowExW(0, u"patchmgmt test tray", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  g_requestThread = 0;
  Connect();
  // Its notification comes on the product subscription's thread; the gate, closed here, is not asked.
  Product("toaster", {{".SPMDBID", "1000"}, {"ShowToaster", "TRUE"}});
  MSG message;
  // GetMessageW also delivers messages sent from other threads while it waits, so the loop serves
  // a posted and a sent request alike. It returns 0 after the quit message, which ends the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  EXPECT_EQ(g_requestThread, GetCurrentThreadId());
  // The window procedure and the host's record are separate, so the record is waited for as well.
  host_.WaitForToasters(1);
  Journaled("SendProductMessage(toaster, ToasterShown) -> 0");
  DestroyWindow(host_.tray);
  host_.tray = nullptr;
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, TheRequestListsTheProductsThatNeedAction) {
  Connect();
  Product("p12", {{".SPMDBID", "12"}, {"STATUS", "READYTOINSTALL"}, {"NAME", "A <Viewer>"}});
  Product("p34", {{".SPMDBID", "34"}, {"STATUS", "UPDATEAVALIABLE"}, {"NAME", "B Player"}});
  Product("ignored", {{".SPMDBID", "56"}, {"STATUS", "READYTOINSTALL"}, {"IGNORE", "true"}});
  Product("hidden", {{".SPMDBID", "78"}, {"STATUS", "UPDATEAVALIABLE"}, {"HIDDEN", "true"}});
  Product("current", {{".SPMDBID", "90"}, {"STATUS", "UPTODATE"}});
  // Loads the list directly, so the test does not depend on a discovery and its notification.
  page_.LoadProducts();
  engine_.Core().SetPropertyInt(settings_keys::kPopupDurationBlue, 7);
  page_.ShowUpdateToaster(u"critical");

  const std::vector<ZmPopupMessageParams> toasters = host_.Toasters();
  ASSERT_EQ(toasters.size(), 1u);
  const ZmPopupMessageParams& request = toasters[0];
  const std::u16string content = request.contentRef.Str();
  // The list holds database ids, not product ids: 12 and 34 remain, while the ignored, the hidden
  // and the up-to-date product drop out.
  EXPECT_TRUE(content.ends_with(u"&p_asup=%7B%5B%2212%22,%2234%22%5D%7D")) << crt::Utf16ToUtf8(content);
  EXPECT_TRUE(htmlui::GetRequestedUrlRegistry().Contains(content));
  // Id and name both come from the first product listed. The name is escaped, because it goes into
  // markup.
  EXPECT_EQ(Named(request, u"toolbar_id"), u"12");
  EXPECT_EQ(Named(request, u"toolbar_name"), u"A &lt;Viewer&gt;");
  EXPECT_EQ(request.templateId.Str(), u"IDR_HTM_TASKBAR_POPUP_REMOTE");
  EXPECT_EQ(request.secondText.Str(), u"#57344 #61346");
  EXPECT_EQ(request.lifeTimeSeconds, 7);
  EXPECT_EQ(request.ownerId, kCriticalOwnerId);
  EXPECT_NE(request.factory, nullptr);
  EXPECT_EQ(request.messageType, -1);
  EXPECT_EQ(host_.trackedEvents, std::vector<std::string>{"0 popup software_updater "});
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, WithoutAClientTheToasterStillShowsWithAnEmptyList) {
  // Never connected, so there are no products: the list is still sent, but empty, and the texts
  // about a first product are left out altogether.
  page_.ShowUpdateToaster(u"critical");
  const std::vector<ZmPopupMessageParams> toasters = host_.Toasters();
  ASSERT_EQ(toasters.size(), 1u);
  const ZmPopupMessageParams& request = toasters[0];
  EXPECT_TRUE(request.contentRef.Str().ends_with(u"&p_asup=%7B%5B%5D%7D"));
  EXPECT_EQ(Named(request, u"toolbar_id"), u"<absent>");
  EXPECT_EQ(Named(request, u"toolbar_name"), u"<absent>");
  EXPECT_EQ(request.lifeTimeSeconds, 20) << "the duration is not set";
}

TEST_F(ZmBehav_PagePatchMgmtToasterTest, TheAutomaticUpdateSwitchIsOfferedOnlyWhereTheUserCouldTurnItOn) {
  struct Row {
    const char* what;
    UINT protectedArea;
    // -1 leaves the setting as it is.
    int32_t autoUpdate;
    int32_t autoDownload;
    const char16_t* shown;
  };
  // The row with unreadable settings has to come first, since later rows write them and nothing
  // unsets them. The switch is offered when updates are off and downloads on, or neither is
  // readable, unless area 406 is protected.
  const Row rows[] = {
      {"neither setting readable", 0, -1, -1, u"true"},
      {"updates off, downloads on", 0, 0, 1, u"true"},
      {"the settings password", 406, 0, 1, u"false"},
      {"updates on", 0, 1, 1, u"false"},
      {"downloads off", 0, 0, 0, u"false"},
  };
  for (const Row& row : rows) {
    host_.protectedArea = row.protectedArea;
    // The update value decides for both settings, so -1 there skips the download setting too.
    if (row.autoUpdate >= 0) {
      engine_.Core().SetPropertyInt(settings_keys::kSoftwareHealthAutoUpdate, row.autoUpdate);
      engine_.Core().SetPropertyInt(settings_keys::kSoftwareHealthAutoDownload, row.autoDownload);
    }
    page_.ShowUpdateToaster(u"critical");
    // The host keeps every toaster, so the last one belongs to this row.
    EXPECT_EQ(Named(host_.Toasters().back(), u"display_auto_cb"), row.shown) << row.what;
  }
}

}  // namespace
}  // namespace patchmgmt
