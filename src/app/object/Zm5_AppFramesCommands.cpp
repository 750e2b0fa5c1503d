/*
 * Opens the dialogs, kept frames and pages that page commands ask for. The functions in namespace
 * app run dialogs that live on the stack until they close, or pass the request on as a new
 * command. The Zm5_App methods mostly reuse frames kept by name and show them with a title from
 * the language module. Arguments are read from the command's tokens after its word. Settings
 * windows that are already open are reached through window messages.
 */
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/DialogParent.h"
#include "app/base/texts/MyDevicesUrl.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/InterstitialParam.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppFrames.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/ZmDlg_Statistics.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "notify/core/TunnelixTray.h"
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
  // Argument 1 is tokens[2] and needs at least three tokens; argument 2 is tokens[3] and needs
  // four.
  const auto& tokens = command.Tokens();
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

// Prefers the HTML window the command carries and falls back to looking one up from its window
// handle. The result is null when neither leads to a dialog, so callers must test it.
ZmHtm_Dialog* OwningDialog(const ZmHtm_Command& command) {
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
  // An address that the embedded browser's check refuses opens nothing. An empty address passes,
  // and the page then gets an empty "url".
  if (!url.empty() && !IsEmbeddedBrowserAddress(url)) {
    return;
  }
  if (core != nullptr) {
    // Stored before the modal call below, which returns only once the page has been closed.
    // Without a second argument an empty string is passed.
    StoreInterstitialParam(*core, Argument(command, 2));
  }
  ParamMap parameters = Titled(kAppStoreTitle);
  parameters.Set(u"url", url);
  // Without a core the product counts as "paid".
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
  // Cuts the eight characters of the prefix; an address that begins otherwise is kept whole. An
  // address left as a/b reaches the account page as a/b#rewards, within backquotes.
  if (url.starts_with(kHttpsPrefix)) {
    url.erase(0, std::char_traits<char16_t>::length(kHttpsPrefix));
  }
  RunPageCommand(u"load_page:page_account:`" + url + u"#rewards`");
}

}  // namespace app

void Zm5_App::ShowChest(ZmHtm_Command&) {
  ZmDlg_Settings* frame = GetPageFrame(u"page_chest");
  // The id is set before the frame is shown, so it is in place when the frame compares it with the
  // active one.
  frame->frameId = kChestFrameId;
  ShowNamedFrame(frame, kAnyFrameDialog, Titled(kChestTitle), SW_SHOWNORMAL);
}

void Zm5_App::ShowKeptFrame(const char16_t* page, UINT titleId) {
  ShowNamedFrame(GetPageFrame(page), kAnyFrameDialog, Titled(titleId), SW_SHOWNORMAL);
}

void Zm5_App::ShowScanLogs(ZmHtm_Command&) { ShowKeptFrame(u"page_scanreports", kScanLogsTitle); }

void Zm5_App::ShowNetworkConnections(ZmHtm_Command&) { ShowKeptFrame(u"page_fw_con", kConnectionsTitle); }

void Zm5_App::ShowFirewallLogs(ZmHtm_Command&) { ShowKeptFrame(u"page_log", kFirewallLogsTitle); }

void Zm5_App::ShowFirewallAppRules(ZmHtm_Command& command) {
  // The order matters: the settings password is asked for only after guest access has been
  // granted. Both checks come before the frame is fetched, so a refusal changes nothing.
  if (!CheckGuestAccess(Core(), Util()) || !PassSettingsPassword(*this, kAreaFirewall)) {
    return;
  }
  ParamMap parameters = Titled(kAppRulesTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  ShowNamedFrame(GetPageFrame(u"page_fw_app"), kAnyFrameDialog, parameters, SW_SHOWNORMAL);
}

void Zm5_App::ShowFirewallCleanup(ZmHtm_Command& command) {
  ZmHtm_Dialog* owner = OwningDialog(command);
  // Unlike the kept frames, this one is modal and lives on the stack, so each call starts afresh
  // and nothing is stored under a name.
  ZmDlg_Settings cleanup(&hosts_->frame, u"dialog_fw_cleanup", nullptr, nullptr, nullptr);
  // Must be set before the modal call, which takes the dialog's parent from it. It stays null when
  // the command did not come from a dialog.
  cleanup.m_pParentWnd = owner;
  ParamMap parameters = Titled(kFirewallCleanupTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  cleanup.DoModalPageWithArgs(kAnyFrameDialog, parameters);
  // The owner's page is reloaded whatever the dialog returned, provided that the owner still has a
  // window.
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    // The clean-up may have removed rules the owner's page lists.
    owner->SavePlacement();
    owner->LoadPage();
  }
}

void Zm5_App::ShowStatistics(ZmHtm_Command&) {
  const std::u16string key = ZmDlg_Statistics::kPage;
  ZmDlg_Settings* frame = FindNamedFrame(key);
  // The frame is missing until the first call. It is made here rather than by GetPageFrame because
  // it needs its own class and dialog id; later calls find it by its key.
  if (frame == nullptr) {
    auto statistics = std::make_unique<ZmDlg_Statistics>(&hosts_->frame, kStatisticsDialogId);
    // Clears just these two bits and leaves the other placement flags as they are. This has to
    // happen before the frame is first shown.
    statistics->placementFlags &= ~kSavedSizeFlags;
    frame = ReplaceNamedFrame(key, std::move(statistics));
  }
  // The key doubles as the resource, so this page is shown directly and not inside the any-frame
  // dialog.
  ShowNamedFrame(frame, key, Titled(kStatisticsTitle), SW_SHOWNORMAL);
}

void Zm5_App::LoadSettingsPage(ZmHtm_Command& command) {
  const std::u16string page = Argument(command, 1);
  if (!page.empty()) {
    OpenSettingsPage(page);
  }
}

void Zm5_App::CloseSettings(ZmHtm_Command&) {
  // The cast also matches classes derived from ZmDlg_Settings, so it is not limited to the main
  // settings dialog. WM_CLOSE is posted, not sent, so that no window is destroyed while the visit
  // is still going through them.
  VisitHtmlWindows([](ZmHtm_Base& window) {
    const HWND handle = window.GetHwnd();
    if (dynamic_cast<ZmDlg_Settings*>(&window) == nullptr || handle == nullptr || !IsWindow(handle)) {
      return false;
    }
    PostMessageW(handle, WM_CLOSE, 0, 0);
    return true;
  });
}

void Zm5_App::OpenUpdatePage(ZmHtm_Command&) {
  // An open settings dialog comes first: it is told to switch to its update page, and the main
  // window is left alone.
  if (const HWND settings = GetSettingsDialogWindow()) {
    SendMessageW(settings, WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(kUpdateSettingsPage), 0);
    return;
  }
  const auto* mainWindow = dynamic_cast<const Zm5_MainWnd*>(m_pMainWnd);
  if (mainWindow == nullptr) {
    return;
  }
  // When the main window already shows the update page, that page is loaded again; from any other
  // page the settings dialog is opened at its update section.
  RunPageCommand(mainWindow->ContentsPage() == kUpdatePage
                     ? u"load_page:page_update"
                     : u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS,page=settings_update)");
}

void Zm5_App::ShowTunnelixIcon(ZmHtm_Command& command) {
  // An argument of "0" hides the icon. Any other argument, or none, shows it for the engine's
  // current state.
  if (Argument(command, 1) == u"0") {
    if (tunnelixTray_->GetSafeHwnd() != nullptr) {
      tunnelixTray_->HideIcon();
    }
    return;
  }
  IZemroCore* core = Core();
  BYTE status[kTunnelixStatusRecordSize] = {};
  // If the status cannot be read, the icon stays as it is.
  if (core == nullptr || core->GetTunnelixStatus(status, sizeof status) != 0) {
    return;
  }
  int32_t state = 0;
  // The state is the record's first four bytes. They are copied because a byte buffer need not be
  // aligned for an int32_t.
  std::memcpy(&state, status, sizeof state);
  ShowTunnelixIcon(state);
}
