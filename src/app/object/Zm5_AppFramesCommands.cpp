#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "app/conditions/GuestAccess.h"
#include "app/object/InterstitialParam.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_AppFrames.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/ZmDlg_Statistics.h"
#include "app/runtime/DialogParent.h"
#include "app/texts/MyDevicesUrl.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/TunnelixRecords.h"
#include "htmlui/CriticalSectionLock.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "remotecontent/EmbeddedBrowserAddress.h"
#include "remotecontent/IpmRequestUrl.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/ZmConsentRequest.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace app {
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

Zm5_App* Application(ZmAppContext& context) { return dynamic_cast<Zm5_App*>(&context); }

// The command's token after its word and `index - 1` others; empty when the command has none there.
std::u16string Argument(const ZmHtm_Command& command, size_t index) {
  const auto& tokens = command.Tokens();
  return index + 1 < tokens.size() ? tokens[index + 1] : std::u16string();
}

ParamMap Titled(UINT titleId) {
  ParamMap parameters;
  parameters.Set(u"title", htmlui::LanguageString(titleId));
  return parameters;
}

void ShowKeptFrame(ZmAppContext& context, const char16_t* page, UINT titleId) {
  if (Zm5_App* application = Application(context)) {
    application->ShowNamedFrame(application->GetPageFrame(page), kAnyFrameDialog, Titled(titleId), SW_SHOWNORMAL);
  }
}

// Built without a source window, so they act on the main window whichever window asked.
void RunPageCommand(const std::u16string& text) {
  ZmHtm_Command command(text);
  command.ExecuteEx(nullptr);
}

bool PassesSettingsPassword(UINT area) {
  int32_t answer = 0;
  AskSettingsPassword(&answer, area, true, false);
  return answer == kConsentYes;
}

ZmHtm_Dialog* OwningDialog(const ZmHtm_Command& command) {
  ZmHtm_Base* window = command.HtmlWindow();
  if (window == nullptr && command.Window() != nullptr) {
    window = ZmHtm_Base::FromHwnd(command.Window());
  }
  return dynamic_cast<ZmHtm_Dialog*>(window);
}

}  // namespace

void ShowChest(ZmAppContext& context, ZmHtm_Command&) {
  if (Zm5_App* application = Application(context)) {
    ZmDlg_Settings* frame = application->GetPageFrame(u"page_chest");
    frame->frameId = kChestFrameId;
    application->ShowNamedFrame(frame, kAnyFrameDialog, Titled(kChestTitle), SW_SHOWNORMAL);
  }
}

void ShowScanLogs(ZmAppContext& context, ZmHtm_Command&) {
  ShowKeptFrame(context, u"page_scanreports", kScanLogsTitle);
}

void ShowNetworkConnections(ZmAppContext& context, ZmHtm_Command&) {
  ShowKeptFrame(context, u"page_fw_con", kConnectionsTitle);
}

void ShowFirewallLogs(ZmAppContext& context, ZmHtm_Command&) {
  ShowKeptFrame(context, u"page_log", kFirewallLogsTitle);
}

void ShowFirewallAppRules(ZmAppContext& context, ZmHtm_Command& command) {
  Zm5_App* application = Application(context);
  if (application == nullptr || !CheckGuestAccess(application->Core(), application->Util()) ||
      !PassesSettingsPassword(kAreaFirewall)) {
    return;
  }
  ParamMap parameters = Titled(kAppRulesTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  application->ShowNamedFrame(application->GetPageFrame(u"page_fw_app"), kAnyFrameDialog, parameters, SW_SHOWNORMAL);
}

void ShowStatistics(ZmAppContext& context, ZmHtm_Command&) {
  Zm5_App* application = Application(context);
  if (application == nullptr) {
    return;
  }
  const std::u16string key = ZmDlg_Statistics::kPage;
  ZmDlg_Settings* frame = application->FindNamedFrame(key);
  if (frame == nullptr) {
    auto statistics = std::make_unique<ZmDlg_Statistics>(kStatisticsDialogId);
    statistics->placementFlags &= ~kSavedSizeFlags;
    frame = application->ReplaceNamedFrame(key, std::move(statistics));
  }
  application->ShowNamedFrame(frame, key, Titled(kStatisticsTitle), SW_SHOWNORMAL);
}

void ShowDialog(ZmAppContext&, ZmHtm_Command& command) {
  const std::u16string page = Argument(command, 1);
  if (page.empty()) {
    return;
  }
  ZmHtm_Dialog dialog(kPlainDialogFlags, nullptr);
  dialog.DoModalPage(page);
}

void ShowFirewallCleanup(ZmAppContext&, ZmHtm_Command& command) {
  ZmHtm_Dialog* owner = OwningDialog(command);
  ZmDlg_Settings cleanup(u"dialog_fw_cleanup", nullptr, nullptr, nullptr);
  cleanup.m_pParentWnd = owner;
  ParamMap parameters = Titled(kFirewallCleanupTitle);
  parameters.Set(u"app_guid", Argument(command, 1));
  cleanup.DoModalPageWithArgs(kAnyFrameDialog, parameters);
  if (owner != nullptr && owner->GetSafeHwnd() != nullptr) {
    // The clean-up may have removed rules the owner's page lists.
    owner->SavePlacement();
    owner->LoadPage();
  }
}

void ShowAppStoreWindow(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  const std::u16string url = Argument(command, 1);
  if (!url.empty() && !IsEmbeddedBrowserAddress(url)) {
    return;
  }
  if (core != nullptr) {
    StoreInterstitialParam(*core, Argument(command, 2));
  }
  ParamMap parameters = Titled(kAppStoreTitle);
  parameters.Set(u"url", url);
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

void LoadSettingsPage(ZmAppContext& context, ZmHtm_Command& command) {
  Zm5_App* application = Application(context);
  const std::u16string page = Argument(command, 1);
  if (application != nullptr && !page.empty()) {
    application->OpenSettingsPage(page);
  }
}

void CloseSettings(ZmAppContext& context, ZmHtm_Command&) {
  Zm5_App* application = Application(context);
  if (application == nullptr) {
    return;
  }
  CriticalSectionLock guard(application->WindowListLock());
  for (ZmHtm_Base* window : application->HtmlWindows()) {
    const HWND handle = window->GetHwnd();
    if (dynamic_cast<ZmDlg_Settings*>(window) != nullptr && handle != nullptr && IsWindow(handle)) {
      PostMessageW(handle, WM_CLOSE, 0, 0);
      return;
    }
  }
}

void OpenUpdatePage(ZmAppContext& context, ZmHtm_Command&) {
  Zm5_App* application = Application(context);
  if (application == nullptr) {
    return;
  }
  if (const HWND settings = application->GetSettingsDialogWindow()) {
    SendMessageW(settings, WM_ZM_OPEN_CONTENTS_PAGE, reinterpret_cast<WPARAM>(kUpdateSettingsPage), 0);
    return;
  }
  const auto* mainWindow = dynamic_cast<const Zm5_MainWnd*>(application->m_pMainWnd);
  if (mainWindow == nullptr) {
    return;
  }
  RunPageCommand(mainWindow->ContentsPage() == kUpdatePage
                     ? u"load_page:page_update"
                     : u"frame:settings(dialog=IDR_HTM_DIALOG_SETTINGS,page=settings_update)");
}

void ShowReputation(ZmAppContext& context, ZmHtm_Command&) {
  std::u16string url = BuildMyDevicesUrl(context.Core(), false);
  if (url.starts_with(kHttpsPrefix)) {
    url.erase(0, std::char_traits<char16_t>::length(kHttpsPrefix));
  }
  RunPageCommand(u"load_page:page_account:`" + url + u"#rewards`");
}

void ShowTunnelixIcon(ZmAppContext& context, ZmHtm_Command& command) {
  Zm5_App* application = Application(context);
  if (application == nullptr) {
    return;
  }
  if (Argument(command, 1) == u"0") {
    if (application->VpnTrayIcon().GetSafeHwnd() != nullptr) {
      application->VpnTrayIcon().HideIcon();
    }
    return;
  }
  IZemroCore* core = application->Core();
  BYTE status[kTunnelixStatusRecordSize] = {};
  if (core == nullptr || core->GetTunnelixStatus(status, sizeof status) != 0) {
    return;
  }
  int32_t state = 0;
  std::memcpy(&state, status, sizeof state);
  application->ShowTunnelixIcon(state);
}

}  // namespace app
