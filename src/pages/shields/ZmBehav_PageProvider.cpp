/*
 * Drives the page of a single shield: it reads the shield's name from the element, asks the engine
 * or the firewall for the state and writes the answer into attributes and button states. Attaching
 * subscribes the element to the notifications, records whether the engine has the shield and draws
 * the page once; later notifications run the same refresh. Commands go to the engine, to the host
 * or to a dialog, and the start and stop paths do not redraw the page themselves. The firewall has
 * its own interface, so most steps branch on its name.
 */
#include "pages/shields/ZmBehav_PageProvider.h"

#include <array>
#include <optional>

#include "app/base/runtime/CheckedFormat.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/IZemroProvider.h"
#include "engine/interfaces/SettingNames.h"
#include "firewall/ui/settings/ZfwDlg_Settings.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/ShieldControl.h"
#include "pages/shields/ShieldHost.h"
#include "pages/shields/ShieldPageParts.h"
#include "scan/ZmDlg_ScanResults.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/ShieldTable.h"
#include "win32/MessageQueue.h"

using namespace shieldpages;

namespace {

constexpr DWORD kInactive = 0;
constexpr UINT kPopupBelow = 2;
constexpr UINT kFirewallFailedText = 264;
constexpr UINT kShieldFailedText = 390;
constexpr UINT kNoShieldText = 493;
constexpr INT_PTR kSettingsConfirmed = 1;
constexpr DWORD kFirewallPublic = 3;
constexpr DWORD kReportCharacters = 100;
constexpr const char16_t* kScanResultsPage = u"IDR_HTM_DIALOG_SCAN_RESULTS";

std::u16string ShieldOf(HELEMENT element) {
  const char16_t* name = htmlayout::dom::element(element).get_attribute("zm_provider");
  // An element without the attribute yields an empty name.
  return name != nullptr ? std::u16string(name) : std::u16string();
}

// For the firewall the firewall interface stands in for the provider object.
bool EngineHasShield(ZmAppContext& context, const std::u16string& name) {
  if (context.Core() == nullptr) {
    return false;
  }
  if (name == kFirewallShield) {
    return context.Firewall() != nullptr;
  }
  return context.Core()->GetProvider(name.c_str()) != nullptr;
}

void SetButton(const htmlayout::dom::element& page, const char16_t* id, bool enabled) {
  htmlayout::dom::element button = page.find_first((std::u16string(u"#") + id).c_str());
  if (!button.is_valid()) {
    return;
  }
  const UINT disabled = STATE_DISABLED;
  // The first argument holds the state bits to set, the second those to clear: enabling passes (0,
  // STATE_DISABLED), disabling the reverse. The attribute below mirrors the state.
  button.set_state(enabled ? 0 : disabled, enabled ? disabled : 0);
  SetFlag(button, "disabled", !enabled);
  button.update();
}

void SetRebootRequired(HELEMENT element, IZemroCore& core) {
  htmlayout::dom::element page(element);
  // Only an answer of exactly 1 sets the flag; any other value removes it.
  SetFlag(page, "reboot_required", core.IsFirewallRebootRequired() == 1);
}

void ShowMessage(const std::u16string& text) {
  // An empty text, such as one that could not be loaded, opens no box.
  if (!text.empty()) {
    ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, nullptr);
  }
}

}  // namespace

// Both references are kept, so the context and the host must outlive the behaviour.
ZmBehav_PageProvider::ZmBehav_PageProvider(ZmAppContext& context, ShieldHost& host)
    : ZmBehav("ZmBehav_PageProvider", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context), host_(host) {}

void ZmBehav_PageProvider::attached(HELEMENT element) {
  SubscribeToNotification(AppEvent::kStatusChanged, element);
  SubscribeToNotification(AppEvent::kProtectionChanged, element);
  htmlayout::dom::element page(element);
  if (context_.Core() == nullptr) {
    page.set_attribute("PROVIDER_STATUS", kUnknownShieldStateWord.data());
    page.update();
    return;
  }
  const std::u16string name = ShieldOf(element);
  if (name == kFirewallShield) {
    SubscribeToNotification(AppEvent::kFirewallChanged, element);
  }
  // Must be stored before Refresh, which reads this entry and would otherwise find false and show
  // the unknown state.
  hasProvider_[element] = EngineHasShield(context_, name);
  Refresh(element);
}

void ZmBehav_PageProvider::detached(HELEMENT element) {
  // The entry goes with its element, so a later element with the same handle cannot inherit it.
  hasProvider_.erase(element);
  ZmBehav::detached(element);
}

void ZmBehav_PageProvider::OnChannelNotify(HELEMENT element, AppEvent) { Refresh(element); }

void ZmBehav_PageProvider::Refresh(HELEMENT element) {
  IZemroCore* core = context_.Core();
  const std::u16string name = ShieldOf(element);
  htmlayout::dom::element page(element);
  if (core == nullptr || !hasProvider_[element]) {
    // The reboot flag comes from the core, so the firewall's page can show it even when there is
    // no firewall interface.
    if (core != nullptr && name == kFirewallShield) {
      SetRebootRequired(element, *core);
    }
    page.set_attribute("PROVIDER_STATUS", kUnknownShieldStateWord.data());
    return;
  }
  if (name != kFirewallShield) {
    // The new answer takes effect at the next refresh; this one continues with the state query.
    hasProvider_[element] = core->GetProvider(name.c_str()) != nullptr;
  }
  ShowState(element, GetShieldControlState(core, context_.Firewall(), name));
  if (name == kFirewallShield) {
    ShowFirewallDetails(element, context_);
  } else {
    ShowReport(element, context_, name);
  }
  page.update();
}

void ZmBehav_PageProvider::ShowState(HELEMENT element, DWORD state) {
  const std::optional<std::u16string_view> word = ShieldStateWord(state);
  // A state without a word leaves the buttons and the attribute as they were.
  if (!word) {
    return;
  }
  htmlayout::dom::element page(element);
  // Exactly one button is enabled: state 0 offers start, any other state offers stop.
  SetButton(page, u"start", state == kInactive);
  SetButton(page, u"stop", state != kInactive);
  page.set_attribute("PROVIDER_STATUS", std::u16string(*word).c_str());
}

// Uses the core without a test, so the caller must have checked it, as Refresh does.
void ZmBehav_PageProvider::ShowFirewallDetails(HELEMENT element, ZmAppContext& context) {
  SetRebootRequired(element, *context.Core());
  IZemroFirewall* firewall = context.Firewall();
  DWORD mode = 0;
  if (firewall == nullptr || firewall->GetMode(&mode) != 0) {
    return;
  }
  htmlayout::dom::element nest = FindInDocument(element, u"mode_nest");
  if (!nest.is_valid()) {
    return;
  }
  // Mode 3 shows as public, 1 and 2 both as private; any other value keeps the earlier attribute.
  if (mode == kFirewallPublic) {
    nest.set_attribute("mode", u"public");
  } else if (mode == 1 || mode == 2) {
    nest.set_attribute("mode", u"private");
  }
}

void ZmBehav_PageProvider::ShowReport(HELEMENT element, ZmAppContext& context, const std::u16string& name) {
  std::array<char16_t, kReportCharacters> report{};
  if (context.Core()->GetProviderPropertyString(name.c_str(), settings_keys::kProviderReport, report.data(),
                                                kReportCharacters) != 0) {
    return;
  }
  // Forces an end onto the buffer before it is read as a string, which leaves at most 99
  // characters of report.
  report.back() = u'\0';
  htmlayout::dom::element page(element);
  SetFlag(page, "has_report", std::u16string_view(report.data()) != u"None");
}

bool ZmBehav_PageProvider::OnCommand(std::u16string_view command, HELEMENT element, HELEMENT target) {
  const std::u16string name = ShieldOf(element);
  if (command == u"settings") {
    OpenSettings(name, target);
  } else if (command == u"start") {
    Start(name);
  } else if (command == u"stop") {
    // Nothing is stopped yet: this opens the menu, and the stop itself arrives as one of the
    // commands looked up in the next branch.
    OpenStopMenu(element, name);
  } else if (const ShieldStopCommand* stop = FindShieldStopCommand(command)) {
    if (context_.Core() != nullptr) {
      // The page shows the state the engine reports, so a stop refused or declined leaves it nothing to do.
      static_cast<void>(host_.StopProvider(name, stop->duration, stop->permanent, true));
    }
  } else if (command == u"show_report") {
    OpenReport(name);
  } else {
    return ZmBehav::OnCommand(command, element, target);
  }
  // Reached for every word recognised above, even if the action did nothing, so the base class
  // sees only unknown commands.
  return true;
}

void ZmBehav_PageProvider::Start(const std::u16string& name) {
  if (!EngineHasShield(context_, name)) {
    ShowMessage(FormatCheckedW(htmlui::LanguageString(kNoShieldText), ShieldDisplayName(name)));
    return;
  }
  const bool firewall = name == kFirewallShield;
  // The last argument is false for the firewall and true for every other shield.
  const std::optional<DWORD> status = StartShield(context_.Core(), context_.Firewall(), name, !firewall);
  // Both an empty result and status 0 end without a message; only a real error code is reported.
  if (!status || *status == 0) {
    return;
  }
  ShowMessage(firewall ? htmlui::LanguageString(kFirewallFailedText)
                       : FormatCheckedW(htmlui::LanguageString(kShieldFailedText), ShieldDisplayName(name), *status));
}

void ZmBehav_PageProvider::OpenStopMenu(HELEMENT element, const std::u16string& name) {
  htmlayout::dom::element menu = FindInDocument(element, u"context9");
  const htmlayout::dom::element anchor = FindInDocument(element, u"stop");
  // The popup needs its menu and the stop button as anchor; without either, or without the shield,
  // the command has no effect.
  if (EngineHasShield(context_, name) && menu.is_valid() && anchor.is_valid()) {
    menu.show_popup(anchor, kPopupBelow);
  }
}

void ZmBehav_PageProvider::OpenSettings(const std::u16string& name, HELEMENT target) {
  // Asked before either kind of dialog opens, so a refused password blocks the firewall's settings
  // as well.
  if (!PassSettingsPassword(context_, kAreaProtectionSettings)) {
    return;
  }
  if (name == kFirewallShield) {
    ZfwDlg_Settings(&host_.Frames()).DoModal();
    return;
  }
  // The clicked element names the settings page in its "dialog" attribute; without it no window
  // opens.
  const char16_t* dialog = target != nullptr ? htmlayout::dom::element(target).get_attribute("dialog") : nullptr;
  if (dialog == nullptr || host_.RunShieldSettingsDialog(name, dialog) != kSettingsConfirmed) {
    return;
  }
  // Fetched only once the dialog has closed with OK, so no provider pointer is held while the
  // modal window runs.
  IZemroProvider* provider = context_.Core() != nullptr ? context_.Core()->GetProvider(name.c_str()) : nullptr;
  if (provider != nullptr) {
    provider->ReloadSettings();
  }
  if (const HWND mainWindow = context_.MainWindowHandle()) {
    // SendMessageW returns only after the main window has handled the event.
    SendMessageW(mainWindow, WM_APP, EventCode(AppEvent::kProtectionChanged), 0);
  }
}

void ZmBehav_PageProvider::OpenReport(const std::u16string& name) {
  IZemroLog* log = context_.Log();
  int32_t session = 0;
  // The tests stop at the first failure, so the log is asked for a session only for a shield other
  // than the firewall; without a session there is no report to open.
  if (name == kFirewallShield || log == nullptr || log->GetProviderSessionId(name.c_str(), &session) != 0) {
    return;
  }
  ZmDlg_ScanResults results(nullptr);
  results.DoModalPageWithParams(kScanResultsPage, false, u"dont_offer_boottime_scan", u"zm_provider", name);
}
