// The windows, dialogs and pages the page commands open on the running application over the simulated engine:
// the frames kept by name, the modal dialogs with their pages and arguments, the settings window and the VPN's
// tray icon.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/EditionTexts.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppFrameHost.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/CTrayWnd.h"
#include "app/object/NamedFrames.h"
#include "app/object/ZmDlg_Statistics.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "mfc/DialogInitHook.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixTray.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

// Runs page commands on an application over the simulated engine and inspects the windows that
// result. Frames that stay open are looked up by their key and examined live, while modal dialogs
// are caught by a DialogRecorder, which notes their state and ends them so that the command
// returns. Engine settings, the guest flag and the password prompt's answer are set before a
// command, because they decide what it may open. NamedFramesTest works on a frame collection of
// its own to reach operations directly.
constexpr char16_t kAnyFrame[] = u"IDR_HTM_DIALOG_WITH_ANY_FRAME";
// The name a page loaded from its resource keeps.
constexpr char16_t kAnyFrameLoaded[] = u"DIALOG_WITH_ANY_FRAME";
constexpr char16_t kEditionSetting[] = u"zemrocfg://enginesim/State/Edition";

// What each modal run showed; each ends at once.
struct ShownDialog {
  // The loaded page's name comes without the IDR_HTM_ prefix: IDR_HTM_DIALOG_CONSENT is noted as
  // DIALOG_CONSENT.
  std::u16string page;
  // Empty for a dialog that is not a ZmHtm_Frame, since such a dialog holds no contents page.
  std::u16string contents;
  UINT flags = 0;
  CWnd* parent = nullptr;
  // This and the following arguments are optional, so a test can tell an argument passed empty
  // from one not passed: an absent value does not equal u"".
  std::optional<std::u16string> title;
  std::optional<std::u16string> url;
  std::optional<std::u16string> product;
  std::optional<std::u16string> appGuid;
};

// Must be alive before the command runs, or the modal dialog would not be ended here. Values are
// copied during the hook because the dialog may be gone once the command returns; the parent is
// kept as a bare pointer, good for comparison.
class DialogRecorder {
 public:
  DialogRecorder()
      : hook_(htmlui::kHtmlDialogTemplate, [this](CDialog& dialog) {
          // The cast to a reference throws std::bad_cast if another kind of dialog uses this
          // template, so the test fails instead of noting wrong values.
          auto& html = dynamic_cast<ZmHtm_Dialog&>(dialog);
          auto* frame = dynamic_cast<ZmHtm_Frame*>(&html);
          shown.push_back({html.LoadedPageName(), frame != nullptr ? frame->ContentsPage() : u"", html.WindowFlags(),
                           html.m_pParentWnd, html.GetArg(u"title"), html.GetArg(u"url"), html.GetArg(u"product"),
                           html.GetArg(u"app_guid")});
          // Ends the modal run before anyone has to answer it, as if the user had cancelled.
          dialog.EndDialog(IDCANCEL);
        }) {}

  // Declared before hook_, so it is built earlier and destroyed later than the hook whose callback
  // appends to it.
  std::vector<ShownDialog> shown;

 private:
  mfc::testing::DialogInitHook hook_;
};

// Text beyond 255 characters is cut, and the zeroed buffer yields an empty string when the window
// has no caption or the call fails.
std::u16string Caption(HWND window) {
  char16_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

class Zm5_AppFramesTest : public shieldstest::ShieldsTest {
 protected:
  // The guest flag is set outside the fixture's objects, so it is reset here even when an
  // assertion ends a test early; otherwise later tests in the process would run as a guest.
  ~Zm5_AppFramesTest() override { suite::util::SetGuest(false); }

  // The command's results.
  ParamMap Run(std::u16string_view text, ZmHtm_Base* window = nullptr) {
    // The window stands for the one the command came from, and null means none. The expectation
    // below also holds for commands that open nothing, such as app:show_dialog without a page:
    // they still count as run.
    ZmHtm_Command command(text, nullptr, window);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << crt::Utf16ToUtf8(text);
    return command.Results();
  }
  static std::u16string Text(UINT id) { return htmlui::LanguageString(id); }
  std::u16string UiString(const char16_t* name) const {
    char16_t text[512] = {};
    apptest::Context(*app_).Core()->GetUIString(name, text, 512);
    return text;
  }
  // Puts the firewall behind a password and prepares the prompt's answer. The stored and the
  // entered password are both "secret", so the verb alone, "yes" or "no", decides the outcome.
  // Resetting the unlocked areas to 0 keeps an earlier unlock from skipping the prompt, and
  // clearing the prompts lets a test count just those of its next command.
  void GuardFirewallWithPassword(const char16_t* verb) {
    SetPassword(u"secret");
    SetEngineValue(u"zemrocfg://zemro5/Common/PasswordEnabled", 1);
    SetEngineValue(u"zemrocfg://zemro5/Common/PasswordFirewall", 1);
    apptest::Context(*app_).SetUnlockedAreas(0);
    app_->password = u"secret";
    app_->promptVerb = verb;
    app_->prompts.clear();
  }
};

TEST_F(Zm5_AppFramesTest, EachKeptFrameShowsItsPageUnderItsTitle) {
  struct Row {
    std::u16string_view command;
    // Serves both as the key the frame is kept under and as the name of the page it must show.
    std::u16string key;
    UINT title;
  };
  const Row rows[] = {
      {u"app:show_chest", u"page_chest", 6045},
      {u"app:show_scan_logs", u"page_scanreports", 2104},
      {u"app:show_network_connections", u"page_fw_con", 2088},
      {u"app:show_fw_logs", u"page_log", 6591},
  };
  for (const Row& row : rows) {
    Run(row.command);
    const ZmDlg_Settings* frame = apptest::KeptFrame(*app_, row.key);
    ASSERT_NE(frame, nullptr) << crt::Utf16ToUtf8(row.command);
    ASSERT_TRUE(IsWindow(frame->GetSafeHwnd()));
    EXPECT_TRUE(IsWindowVisible(frame->GetSafeHwnd()));
    EXPECT_EQ(frame->LoadedPageName(), kAnyFrameLoaded);
    EXPECT_EQ(frame->ContentsPage(), row.key) << "the frame shows the page its key names";
    // Checked first, because a missing language string would let an empty caption compare equal to
    // it.
    EXPECT_FALSE(Text(row.title).empty());
    EXPECT_EQ(Caption(frame->GetSafeHwnd()), Text(row.title));
    EXPECT_EQ(frame->GetArg(u"title"), Text(row.title));
    EXPECT_EQ(frame->m_pParentWnd, CWnd::FromHandle(GetDesktopWindow()));
  }
}

TEST_F(Zm5_AppFramesTest, TheChestIsOneObjectWhoseClosedWindowIsMadeAgain) {
  Run(u"app:show_chest");
  ZmDlg_Settings* chest = apptest::KeptFrame(*app_, u"page_chest");
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->frameId, 1);
  // The handle tells a window shown again from one made again, which the object's address cannot,
  // as the object stays the same in both cases.
  const HWND first = chest->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(first));
  Run(u"app:show_chest");
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_chest"), chest);
  EXPECT_EQ(chest->GetSafeHwnd(), first) << "an open window is only shown again";

  ZmHtm_Command close(u"close", nullptr, chest);
  chest->OnCommandClose(close);
  // Messages left pending by the close are served before the window is expected to be gone.
  win32::testing::DispatchPending();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_chest"), chest) << "the object outlives its window";

  Run(u"app:show_chest");
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_chest"), chest);
  EXPECT_TRUE(IsWindow(chest->GetSafeHwnd()));
  EXPECT_TRUE(IsWindowVisible(chest->GetSafeHwnd()));
  EXPECT_EQ(Caption(chest->GetSafeHwnd()), Text(6045));
}

// Frames kept by a NamedFrames of the test's own, made as the application makes its own.
class NamedFramesTest : public Zm5_AppFramesTest {
 protected:
  // Declared before frames_, which is built from it; members are destroyed in reverse, so the
  // frames go while their host still exists.
  AppFrameHost host_{*app_, *app_, app_->TrayIcon(), app_->Icons()};
  NamedFrames frames_{host_};
};

TEST_F(NamedFramesTest, AFrameWithoutTitleTakesTheEditionsNameAndANullFrameShowsNothing) {
  ZmDlg_Settings* frame = frames_.PageFrame(u"page_without_title");
  // Asking twice for one name must give the same object, not a second frame.
  EXPECT_EQ(frames_.PageFrame(u"page_without_title"), frame);
  NamedFrames::Show(frame, kAnyFrame, ParamMap(), SW_SHOWNORMAL, apptest::Context(*app_).Core());
  ASSERT_TRUE(IsWindow(frame->GetSafeHwnd()));
  const std::u16string edition = GetEditionDisplayNameForType(kInstalledEdition, apptest::Context(*app_).Core());
  EXPECT_FALSE(edition.empty());
  EXPECT_EQ(Caption(frame->GetSafeHwnd()), edition);
  // Passes by returning: a null frame has to be accepted without being used.
  NamedFrames::Show(nullptr, kAnyFrame, ParamMap(), SW_SHOWNORMAL, apptest::Context(*app_).Core());
}

TEST_F(NamedFramesTest, ReplacingAKeptFrameDeletesTheOldOneWithItsWindow) {
  ZmDlg_Settings* old = frames_.PageFrame(u"IDR_HTM_DIALOG_HELP");
  NamedFrames::Show(old, kAnyFrame, ParamMap{{u"title", u"old"}}, SW_SHOWNORMAL, apptest::Context(*app_).Core());
  const HWND oldWindow = old->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(oldWindow));
  auto replacement = std::make_unique<ZmDlg_Settings>(nullptr, u"page_help", nullptr, nullptr, nullptr);
  // Taken before the move, which leaves the unique_ptr empty.
  const ZmDlg_Settings* made = replacement.get();
  EXPECT_EQ(frames_.Replace(u"IDR_HTM_DIALOG_HELP", std::move(replacement)), made);
  // From here on the old frame is reached through its window handle alone, since the object behind
  // the pointer has been deleted.
  EXPECT_FALSE(IsWindow(oldWindow));
  EXPECT_EQ(frames_.Find(u"IDR_HTM_DIALOG_HELP"), made);
}

// Takes the two barriers one at a time: first the guest limit, then, with the guest flag cleared,
// a refused password, and at last an accepted one. No frame may exist until the last step, so each
// null check proves the barrier before it.
TEST_F(Zm5_AppFramesTest, TheApplicationRulesOpenOnlyPastTheGuestCheckAndTheFirewallPassword) {
  suite::util::SetGuest(true);
  SetEngineValue(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", 1);
  app_->boxes.clear();
  Run(u"app:show_fw_app_rules:{A}");
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_fw_app"), nullptr) << "a limited guest";
  EXPECT_EQ(app_->boxes.size(), 1u) << "the guest is told";
  suite::util::SetGuest(false);

  GuardFirewallWithPassword(u"no");
  Run(u"app:show_fw_app_rules:{A}");
  EXPECT_EQ(app_->prompts.size(), 1u) << "the firewall's password is asked";
  EXPECT_EQ(apptest::KeptFrame(*app_, u"page_fw_app"), nullptr) << "the password refused";

  GuardFirewallWithPassword(u"yes");
  Run(u"app:show_fw_app_rules:{A}");
  // One prompt again and not two, because the helper emptied the list and locked the area anew.
  EXPECT_EQ(app_->prompts.size(), 1u);
  ZmDlg_Settings* rules = apptest::KeptFrame(*app_, u"page_fw_app");
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->GetArg(u"app_guid"), u"{A}");
  EXPECT_EQ(Caption(rules->GetSafeHwnd()), Text(2077));

  // Destroys the window but not the kept object, so the pointer stays good and the next command
  // has to open the frame afresh, replacing the earlier {A}.
  rules->DestroyWindow();
  SetEngineValue(u"zemrocfg://zemro5/Common/PasswordEnabled", 0);
  Run(u"app:show_fw_app_rules");
  EXPECT_EQ(rules->GetArg(u"app_guid"), u"") << "without an argument the rules of no application";
}

TEST_F(Zm5_AppFramesTest, StatisticsOpenTheStatisticsDialogAtItsPagesSize) {
  Run(u"app:statistics");
  ZmDlg_Settings* kept = apptest::KeptFrame(*app_, u"IDR_HTM_DIALOG_STATISTICS");
  const auto* statistics = dynamic_cast<ZmDlg_Statistics*>(kept);
  ASSERT_NE(statistics, nullptr);
  EXPECT_EQ(statistics->LoadedPageName(), u"DIALOG_STATISTICS");
  // Neither flag may be set, so that a remembered width or height does not override the size the
  // page asks for.
  EXPECT_EQ(statistics->placementFlags & (kPlaceSavedWidth | kPlaceSavedHeight), 0u);
  EXPECT_EQ(Caption(statistics->GetSafeHwnd()), Text(2149));
  Run(u"app:statistics");
  EXPECT_EQ(apptest::KeptFrame(*app_, u"IDR_HTM_DIALOG_STATISTICS"), kept);
}

TEST_F(Zm5_AppFramesTest, ShowDialogRunsTheNamedPageAndNothingWithoutOne) {
  DialogRecorder recorder;
  Run(u"app:show_dialog");
  // The recorder is already hooked in, so an empty list shows that no dialog was started.
  EXPECT_TRUE(recorder.shown.empty());
  Run(u"app:show_dialog:IDR_HTM_DIALOG_CONSENT");
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].page, u"DIALOG_CONSENT");
  EXPECT_EQ(recorder.shown[0].flags, 0x83u);
  EXPECT_EQ(recorder.shown[0].parent, nullptr);
}

TEST_F(Zm5_AppFramesTest, TheFirewallCleanUpRunsOverItsOwnerWhichSavesItsPlaceAndReloads) {
  ZmHtm_Dialog owner;
  owner.SetHtmlText("<html><body>rules</body></html>");
  ASSERT_TRUE(owner.CreatePage(u"IDR_HTM_DIALOG_FW_RULES_TEST", 0x83));
  DialogRecorder recorder;
  // Cleared after the owner's page is made, so that the placement entry found at the end stems
  // from the commands.
  ClearJournal();
  Run(u"app:show_fw_cleanup:{B}", &owner);
  // Run without an owner: the second dialog then has no parent, and its app_guid is present but
  // empty.
  Run(u"app:show_fw_cleanup");
  ASSERT_EQ(recorder.shown.size(), 2u);
  EXPECT_EQ(recorder.shown[0].page, kAnyFrameLoaded);
  EXPECT_EQ(recorder.shown[0].contents, u"dialog_fw_cleanup");
  EXPECT_EQ(recorder.shown[0].parent, &owner);
  EXPECT_EQ(recorder.shown[0].appGuid, u"{B}");
  EXPECT_EQ(recorder.shown[0].title, Text(8235));
  EXPECT_EQ(recorder.shown[1].parent, nullptr);
  EXPECT_EQ(recorder.shown[1].appGuid, u"");
  // The value's name is rect_v8_ followed by the owner's page name without IDR_HTM_.
  EXPECT_TRUE(Journaled("SetUIValue(rect_v8_DIALOG_FW_RULES_TEST, 16)")) << Journal();
}

TEST_F(Zm5_AppFramesTest, TheAppStoreGetsItsAddressTheEditionsProductAndTheInterstitial) {
  struct Row {
    const char* what;
    std::u16string_view command;
    int32_t edition;
    // With 0 the interstitial address is escaped before it is stored, with 1 it is kept as given.
    int32_t sentRaw;
    bool shown;
    std::u16string interstitial;
    std::u16string product;
  };
  // In the first row the space becomes %20, & becomes %26, # becomes %23, and the angle brackets
  // become &lt; and &gt;. Edition 1 gives the product "free", 2 and 3 give "paid". The order
  // matters for the third row: the second has left an address in the setting, which a command
  // without an interstitial must empty. Backquotes keep an address's own colon apart from those
  // between arguments.
  const Row rows[] = {
      {"escaped", u"app:show_app_store_window:`https://store.example/apps`:`https://i.example/a b&c#d<e>`", 1, 0, true,
       u"https://i.example/a%20b%26c%23d&lt;e&gt;", u"free"},
      {"raw for protocol buffers", u"app:show_app_store_window:`https://store.example/apps`:`https://i.example/a b`", 2,
       1, true, u"https://i.example/a b", u"paid"},
      {"emptied without", u"app:show_app_store_window:`https://store.example/apps`", 3, 0, true, u"", u"paid"},
      {"a local address loads nothing", u"app:show_app_store_window:`file:///c:/page.htm`:`https://i.example/x`", 1, 0,
       false, u"", u""},
  };
  for (const Row& row : rows) {
    SetEngineValue(kEditionSetting, row.edition);
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"UseGPBInIPMRequests", row.sentRaw), 0u);
    // Made anew for each row, so the count below covers that row's command alone.
    DialogRecorder recorder;
    Run(row.command);
    ASSERT_EQ(recorder.shown.size(), row.shown ? 1u : 0u) << row.what;
    if (!row.shown) {
      // Nothing was recorded for such a row, so there is no first entry to read.
      continue;
    }
    const ShownDialog& store = recorder.shown[0];
    EXPECT_EQ(UiString(u"debug_open_interstitial"), row.interstitial) << row.what;
    EXPECT_EQ(store.page, u"APPSTORE_CHROMIUM");
    EXPECT_EQ(store.flags, 0x81u);
    EXPECT_EQ(store.url, u"https://store.example/apps");
    EXPECT_EQ(store.title, Text(8222));
    EXPECT_EQ(store.product, row.product) << row.what;
  }
}

TEST_F(Zm5_AppFramesTest, TheEasterEggShowsItsElementInTheBigBrowserDialog) {
  DialogRecorder recorder;
  Run(u"app:show_easter_egg");
  ASSERT_EQ(recorder.shown.size(), 1u);
  std::u16string url;
  // The expected address comes from the same builder the requests use, with element 154, so the
  // test does not depend on how the address is put together.
  BuildIpmRequestUrl(url, 154);
  EXPECT_EQ(recorder.shown[0].page, u"DIALOG_CHROMIUM_BIG");
  EXPECT_EQ(recorder.shown[0].flags, 0x81u);
  EXPECT_EQ(recorder.shown[0].url, url);
}

TEST_F(Zm5_AppFramesTest, CloseSettingsClosesOnlyTheFirstSettingsWindow) {
  // Opened before the two frames, so it would be the first window found if the command did not
  // look at the kind of window.
  ZmHtm_Dialog plain;
  plain.SetHtmlText("<html><body>plain</body></html>");
  ASSERT_TRUE(plain.CreatePage(u"IDR_HTM_DIALOG_PLAIN_TEST", 0x83));
  Run(u"app:show_scan_logs");
  Run(u"app:show_fw_logs");
  const HWND first = apptest::KeptFrame(*app_, u"page_scanreports")->GetSafeHwnd();
  const HWND second = apptest::KeptFrame(*app_, u"page_log")->GetSafeHwnd();
  Run(u"app:close_settings");
  // The second frame is checked after this as well, so a close still pending for it would show up.
  win32::testing::DispatchPending();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  EXPECT_TRUE(IsWindow(plain.GetSafeHwnd())) << "not a settings window";
}

TEST_F(Zm5_AppFramesTest, TheVpnIconIsHiddenOrShownWithTheVpnsState) {
  // Run before the VPN's window exists, to show that the command copes with a missing window and
  // does not create one.
  Run(u"app:show_tunnelix_icon:0");
  EXPECT_EQ(app_->VpnTrayIcon().GetSafeHwnd(), nullptr) << "without the VPN's window nothing happens";
  ASSERT_TRUE(app_->VpnTrayIcon().Create(&app_->OwnerWindow(), nullptr));
  const HWND vpn = app_->VpnTrayIcon().GetSafeHwnd();
  // Set before the command, which passes the state on: the 5 written here comes back as the
  // message's lParam.
  SetEngineValue(u"zemrocfg://enginesim/State/TunnelixConnection", 5);
  Run(u"app:show_tunnelix_icon");
  EXPECT_FALSE(app_->VpnTrayIcon().IsIconHidden());
  MSG message{};
  // Equal lower and upper bounds pick out this one message, and it is still queued because the
  // test has not dispatched anything since the command.
  ASSERT_TRUE(PeekMessageW(&message, vpn, WM_ZM_ENGINE_EVENT, WM_ZM_ENGINE_EVENT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 34u);
  EXPECT_EQ(message.lParam, 5);
  Run(u"app:show_tunnelix_icon:0");
  EXPECT_TRUE(app_->VpnTrayIcon().IsIconHidden());
}

}  // namespace

namespace {

// Remote-content requests name the frame the user sees: the newest one shown and enabled.
TEST_F(Zm5_AppFramesTest, TheTopmostFrameIsTheNewestVisibleAndEnabledOne) {
  const AppIpmRequestSource& source = app_->IpmRequests();
  EXPECT_FALSE(source.GetTopmostFrame()) << "no frame yet";
  Run(u"app:show_chest");
  // Opened second, which makes it the newest frame and the expected answer until it is hidden.
  Run(u"app:show_scan_logs");
  std::optional<remotecontent::IpmTopmostFrame> topmost = source.GetTopmostFrame();
  ASSERT_TRUE(topmost);
  EXPECT_EQ(topmost->contentsPage, u"page_scanreports");
  // The template keeps its full name with IDR_HTM_, unlike the loaded page's name.
  EXPECT_EQ(topmost->templateId, kAnyFrame);

  const HWND reports = apptest::KeptFrame(*app_, u"page_scanreports")->GetSafeHwnd();
  const HWND chest = apptest::KeptFrame(*app_, u"page_chest")->GetSafeHwnd();
  ShowWindow(reports, SW_HIDE);
  topmost = source.GetTopmostFrame();
  ASSERT_TRUE(topmost);
  EXPECT_EQ(topmost->contentsPage, u"page_chest") << "a hidden frame is passed over";
  // The chest is the last frame still visible, so disabling it leaves no candidate and the result
  // is empty.
  EnableWindow(chest, FALSE);
  EXPECT_FALSE(source.GetTopmostFrame()) << "so is a disabled one";
}

}  // namespace
