/*
 * Carries calls from the page bridge to the application's engine, services, offers, tray and UI
 * extensions. The object registers itself as the process's host when made and withdraws when
 * destroyed. Several methods share their name with the free function they call, and the leading ::
 * keeps them from calling themselves. UI conditions are assembled from the context and services
 * for each question.
 */
#include "app/object/AppJsBridgeHost.h"

#include "app/base/conditions/PupDetection.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/StatisticsCounter.h"
#include "app/object/AppUiConditions.h"
#include "app/object/PartnerOffers.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UIApp.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"

namespace {

// An OK button only, no count-down, over the desktop.
constexpr UINT kOkOnly = 0;

}  // namespace

AppJsBridgeHost::AppJsBridgeHost(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray,
                                 PartnerOffers& offers, CUiExtensionEventsPoller& uiExtensions)
    : context_(context), services_(services), ui_(ui), tray_(tray), offers_(offers), uiExtensions_(uiExtensions) {
  // The references above are already bound when the host becomes reachable.
  SetJsBridgeHost(this);
}

AppJsBridgeHost::~AppJsBridgeHost() {
  // Withdraws only its own registration, so a host set later is not cleared.
  if (GetJsBridgeHost() == this) {
    SetJsBridgeHost(nullptr);
  }
}

bool AppJsBridgeHost::IsComponentInstalled(const std::u16string& component) {
  return context_.Product().IsComponentInstalled(context_.Core(), component, nullptr);
}

bool AppJsBridgeHost::IsAnyComponentInstalled(const std::u16string& components) {
  return ::IsAnyComponentInstalled(components.c_str(), nullptr, AppUiConditions(context_, services_));
}

bool AppJsBridgeHost::EvaluateUiCondition(const std::u16string& keyword) {
  return ::EvaluateUiCondition(keyword.c_str(), AppUiConditions(context_, services_));
}

bool AppJsBridgeHost::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  return offers_.ShouldDisplayOfferForProduct(name, reason);
}

bool AppJsBridgeHost::GetPupDetectionState() {
  IZemroCore* core = context_.Core();
  // Without an engine the state reads as on, and the short circuit keeps the null pointer from
  // being dereferenced.
  return core == nullptr || ::GetPupDetectionState(*core);
}

void AppJsBridgeHost::SetPupDetectionState(bool on) {
  // Without an engine the change is dropped, and the caller is not told.
  if (IZemroCore* core = context_.Core()) {
    ::SetPupDetectionState(*core, on);
  }
}

DWORD AppJsBridgeHost::GetStatisticsCounter(const std::u16string& name, DWORD period) {
  return ::GetStatisticsCounter(context_.Log(), name.c_str(), period);
}

int AppJsBridgeHost::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  return services_.LoadUiValue(name, buffer, size);
}

// The sentence comes from a web page: only a sentence whose one placeholder takes an integer is filled.
std::u16string AppJsBridgeHost::FormatCounterMessage(const std::u16string& format, DWORD value) {
  // The cast keeps the 32 bits: 5 stays 5, but 4294967295 becomes -1.
  return FormatCheckedW(format, static_cast<int32_t>(value));
}

void AppJsBridgeHost::PostTrayCommand(const std::u16string& command, HWND owner) {
  // The owner's handle travels as the command's integer parameter; a null owner becomes 0, the
  // value AppFrameHost posts.
  tray_.PostCommand(command, reinterpret_cast<WPARAM>(owner));
}

DWORD AppJsBridgeHost::RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) {
  return uiExtensions_.RunCommandAsync(method.c_str(), argument.c_str());
}

int AppJsBridgeHost::ShowMessageBox(const std::u16string& text) {
  return ZmHtmMessageBox(text.c_str(), kOkOnly, 0, false, nullptr);
}

UsageTracker& AppJsBridgeHost::Tracker() { return ui_; }

WORD AppJsBridgeHost::GetUILanguage() { return ui_.GetUILanguage(); }
