/*
 * Implements text commands that open dialogs and frames. They come in two tables: handlers in
 * DialogCommands get the application context, those in AppWindowCommands a host that also gives
 * them the kept frames, the frame host and the framework. Handlers with arguments read them from
 * the command's tokens. Dialogs made on the stack are modal and hold the caller until closed,
 * while kept frames belong to `host.frames` and outlast the command. The reputation and update
 * handlers build the text of another command and run that.
 */
#include "app/object/AppWindowCommands.h"

#include <memory>
#include <string>
#include <string_view>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/InterstitialParam.h"
#include "app/object/NamedFrames.h"
#include "app/object/SettingsWindow.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/ZmDlg_Statistics.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmApp.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "remotecontent/EmbeddedBrowserAddress.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/SettingsPasswordGate.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

constexpr char16_t kAnyFrameDialog[] = u"IDR_HTM_DIALOG_WITH_ANY_FRAME";
constexpr UINT kChestTitle = 6045;
constexpr UINT kScanLogsTitle = 2104;
constexpr UINT kConnectionsTitle = 2088;
constexpr UINT kFirewallLogsTitle = 6591;
constexpr UINT kAppRulesTitle = 2077;
constexpr UINT kStatisticsTitle = 2149;
constexpr UINT kFirewallCleanupTitle = 8235;
constexpr UINT kAppStoreTitle = 8222;
// The frame id settings frames compare with the application's active frame.
constexpr int kChestFrameId = 1;
constexpr UINT kStatisticsDialogId = 0x81;
// The saved width and height: the statistics window always opens at its page's size.
constexpr UINT kSavedSizeFlags = kPlaceSavedWidth | kPlaceSavedHeight;
constexpr UINT kPlainDialogFlags = 0x83;
constexpr UINT kBrowserDialogFlags = 0x81;
constexpr int32_t kEasterEggElement = 154;
constexpr int32_t kFreeEdition = 1;
constexpr char16_t kHttpsPrefix[] = u"https://";
constexpr char16_t kUpdatePage[] = u"page_update";
constexpr char16_t kUpdateSettingsPage[] = u"settings_update";

// The command's token after its word and `index - 1` others; empty when the command has none there.
std::u16string Argument(const ZmHtm_Command& command, size_t index) {
  const auto& tokens = command.Tokens();
  // Index 1 reads tokens[2], so a list of two tokens or fewer gives the empty string, which the
  // handlers treat as no argument.
  return index + 1 < tokens.size() ? tokens[index + 1] : std::u16string();
}

ParamMap Titled(UINT titleId) {
  ParamMap parameters;
  parameters.Set(u"title", htmlui::LanguageString(titleId));
  return parameters;
}

// Built without a source window, so they act on the main window whichever window asked.
void RunPageCommand(const std::u16string& text) {
  ZmHtm_Command command(text);
  command.ExecuteEx(nullptr);
}

ZmHtm_Dialog* OwningDialog(const ZmHtm_Command& command) {
  // Uses the command's page window if it has one, otherwise looks the window up by its handle. The
  // result is null when there is neither, or when the window is not a dialog, so callers must
  // check it.
  ZmHtm_Base* window = command.HtmlWindow();
  if (window == nullptr && command.Window() != nullptr) {
    window = ZmHtm_Base::FromHwnd(command.Window());
  }
  return dynamic_cast<ZmHtm_Dialog*>(window);
}

}  // namespace

namespace app {

void ShowDialog(ZmAppContext&, ZmHtm_Command& command) {
  const std::u16string page = Argument(command, 1);
  if (page.empty()) {
    return;
  }
  ZmHtm_Dialog dialog(kPlainDialogFlags, nullptr);
  dialog.DoModalPage(page);
}

void ShowAppStoreWindow(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  const std::u16string url = Argument(command, 1);
  // An empty address goes on and opens the page without one. A non-empty address that the embedded
  // browser does not accept ends the command before anything is stored or shown.
  if (!url.empty() && !IsEmbeddedBrowserAddress(url)) {
    return;
  }
  if (core != nullptr) {
    // Stored before the dialog runs, because the modal call below returns only when the window
    // closes.
    StoreInterstitialParam(*core, Argument(command, 2));
  }
  ParamMap parameters = Titled(kAppStoreTitle);
  parameters.Set(u"url", url);
  // Only a known free edition gives "free"; without an engine the page is told "paid".
  parameters.Set(u"product", core != nullptr && core->GetEdition() == kFreeEdition ? u"free" : u"paid");
  ZmHtm_Dialog dialog(kBrowserDialogFlags, GetDialogParentWindow());
  dialog.DoModalPageWithArgs(u"IDR_HTM_APPSTORE_CHROMIUM", parameters);
}

void ShowEasterEgg(ZmAppContext&, ZmHtm_Command&) {
  std::u16string url;
  BuildIpmRequestUrl(url, kEasterEggElement);
  ParamMap parameters;
  parameters.Set(u"url", url);
  ZmHtm_Dialog dialog(kBrowserDialogFlags, GetDialogParentWindow());
  dialog.DoModalPageWithArgs(u"IDR_HTM_DIALOG_CHROMIUM_BIG", parameters);
}

void ShowReputation(ZmAppContext& context, ZmHtm_Command&) {
  std::u16string url = BuildMyDevicesUrl(context.Core(), false);
  // Drops the 8 characters of the prefix, so the command text carries the address from its host
  // name on, with `#rewards` added at the end. An address that starts differently is passed on
  // whole.
  if (url.starts_with(kHttpsPrefix)) {
    url.erase(0, std::char_traits<char16_t>::length(kHttpsPrefix));
  }
  RunPageCommand(u"load_page:page_account:`" + url + u"#rewards`");
}

namespace {

// The shared path of the plain list windows: the page name picks the frame, and the title is the
// one parameter its page gets.
void ShowKeptFrame(AppWindowCommandHost& host, const char16_t* page, UINT titleId) {
  NamedFrames::Show(host.frames.PageFrame(page), kAnyFrameDialog, Titled(titleId), SW_SHOWNORMAL, host.context.Core());
}

void ShowChest(AppWindowCommandHost& host, ZmHtm_Command&) {
  ZmDlg_Settings* frame = host.frames.PageFrame(u"page_chest");
  // Set on every call and before Show, so the frame already has its id when it appears.
  frame->frameId = kChestFrameId;
  NamedFrames::Show(frame, kAnyFrameDialog, Titled(kChestTitle), SW_SHOWNORMAL, host.context.Core());
}

void ShowScanLogs(AppWindowCommandHost& host, ZmHtm_Command&) {
  ShowKeptFrame(host, u"page_scanreports", kScanLogsTitle);
}

void ShowNetworkConnections(AppWindowCommandHost& host, ZmHtm_Command&) {
  ShowKeptFrame(host, u"page_fw_con", kConnectionsTitle);
}

void ShowFirewallLogs(AppWindowCommandHost& host, ZmHtm_Command&) {
  ShowKeptFrame(host, u"page_log", kFirewallLogsTitle);
}

void ShowFirewallAppRules(AppWindowCommandHost& host, ZmHtm_Command& command) {
  ZmAppContext& context = host.context;
  // The guest check comes first, and a refusal there skips the password question. Both must pass
  // before the frame is touched.
  if (!CheckGuestAccess(context.Core(), context.Util()) || !PassSettingsPassword(context, kAreaFirewall)) {
    return;
  }
  ParamMap parameters = Titled(kAppRulesTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  NamedFrames::Show(host.frames.PageFrame(u"page_fw_app"), kAnyFrameDialog, parameters, SW_SHOWNORMAL, context.Core());
}

void ShowFirewallCleanup(AppWindowCommandHost& host, ZmHtm_Command& command) {
  ZmHtm_Dialog* owner = OwningDialog(command);
  // Made anew for each call and destroyed at the end, unlike the kept frames, because its result
  // matters only to the window that asked.
  ZmDlg_Settings cleanup(&host.frameHost, u"dialog_fw_cleanup", nullptr, nullptr, nullptr);
  // Set before the modal run so that the clean-up opens over the dialog that asked for it; null
  // when the command came from elsewhere.
  cleanup.m_pParentWnd = owner;
  ParamMap parameters = Titled(kFirewallCleanupTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  cleanup.DoModalPageWithArgs(kAnyFrameDialog, parameters);
  // The handle is looked at after the modal run, as the owner's window may have closed meanwhile
  // and then has no page to reload.
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    // The clean-up may have removed rules the owner's page lists.
    owner->SavePlacement();
    owner->LoadPage();
  }
}

void ShowStatistics(AppWindowCommandHost& host, ZmHtm_Command&) {
  const std::u16string key = ZmDlg_Statistics::kPage;
  // The frame is built on first use and found again under the same key later, so a second command
  // shows the existing window instead of making another.
  ZmDlg_Settings* frame = host.frames.Find(key);
  if (frame == nullptr) {
    auto statistics = std::make_unique<ZmDlg_Statistics>(&host.frameHost, kStatisticsDialogId);
    // Clears just the width and height bits and leaves the other placement flags as they are. It
    // must happen before the frame is first shown.
    statistics->placementFlags &= ~kSavedSizeFlags;
    // Ownership moves to `host.frames`; the plain pointer returned is for showing the frame, not
    // for deleting it.
    frame = host.frames.Replace(key, std::move(statistics));
  }
  NamedFrames::Show(frame, key, Titled(kStatisticsTitle), SW_SHOWNORMAL, host.context.Core());
}

void LoadSettingsPage(AppWindowCommandHost& host, ZmHtm_Command& command) {
  const std::u16string page = Argument(command, 1);
  // A command without a page name does nothing, rather than open the settings at a default page.
  if (!page.empty()) {
    OpenSettingsPage(host.framework, page);
  }
}

void CloseSettings(AppWindowCommandHost& host, ZmHtm_Command&) {
  host.framework.VisitHtmlWindows([](ZmHtm_Base& window) {
    const HWND handle = window.GetHwnd();
    // Passes over windows that are not settings dialogs and settings objects whose window is not
    // there or no longer valid.
    if (dynamic_cast<ZmDlg_Settings*>(&window) == nullptr || handle == nullptr || !IsWindow(handle)) {
      return false;
    }
    // Posted, not sent, so the window closes after this visit rather than in the middle of the
    // walk over the windows.
    PostMessageW(handle, WM_CLOSE, 0, 0);
    return true;
  });
}

void OpenUpdatePage(AppWindowCommandHost& host, ZmHtm_Command&) {
  // An open settings window takes precedence: it is switched to its update page, and the main
  // window is not looked at.
  if (const HWND settings = FindSettingsWindow(host.framework)) {
    // Sent, so the switch is done when the call returns. The message carries a bare pointer, which
    // is valid because the page name is a constant with static storage.
    SendMessageW(settings, WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(kUpdateSettingsPage), 0);
    return;
  }
  const auto* mainWindow = dynamic_cast<const Zm5_MainWnd*>(host.framework.m_pMainWnd);
  if (mainWindow == nullptr) {
    return;
  }
  // When the main window already shows the update page, that page is loaded there again; with any
  // other page in it, the settings open at their update page instead.
  RunPageCommand(mainWindow->ContentsPage() == kUpdatePage
                     ? u"load_page:page_update"
                     : u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS,page=settings_update)");
}

// Handlers listed here must take the host and the command. One that needs only the context belongs
// in DialogCommands, which has a different signature.
constexpr ZmHostCommand<AppWindowCommandHost> kCommands[] = {
    {u"statistics", &ShowStatistics},
    {u"show_network_connections", &ShowNetworkConnections},
    {u"show_chest", &ShowChest},
    {u"show_scan_logs", &ShowScanLogs},
    {u"show_fw_logs", &ShowFirewallLogs},
    {u"show_fw_app_rules", &ShowFirewallAppRules},
    {u"show_fw_cleanup", &ShowFirewallCleanup},
    {u"load_settings_page", &LoadSettingsPage},
    {u"close_settings", &CloseSettings},
    {u"open_update_page", &OpenUpdatePage},
};

}  // namespace

ZmHostCommandTable<AppWindowCommandHost> AppWindowCommands() { return kCommands; }

ZmAppCommandTable DialogCommands() {
  // Static, so that a table referring to the array stays valid after the function returns.
  static constexpr ZmAppCommand kDialogCommands[] = {
      {u"show_dialog", &ShowDialog},
      {u"show_app_store_window", &ShowAppStoreWindow},
      {u"show_easter_egg", &ShowEasterEgg},
      {u"show_reputation", &ShowReputation},
  };
  return kDialogCommands;
}

}  // namespace app
