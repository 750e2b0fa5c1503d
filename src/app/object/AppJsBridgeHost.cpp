#include "app/object/AppJsBridgeHost.h"

#include "app/base/conditions/PupDetection.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/StatisticsCounter.h"
#include "app/object/Zm5_App.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"

namespace {

// An OK button only, no count-down, over the desktop.
constexpr UINT kOkOnly = 0;

}  // namespace

AppJsBridgeHost::AppJsBridgeHost(Zm5_App& app) : app_(app) { SetJsBridgeHost(this); }

AppJsBridgeHost::~AppJsBridgeHost() {
  if (GetJsBridgeHost() == this) {
    SetJsBridgeHost(nullptr);
  }
}

IZemroCore* AppJsBridgeHost::Core() { return app_.Core(); }

bool AppJsBridgeHost::IsComponentInstalled(const std::u16string& component) {
  return app_.Product().IsComponentInstalled(app_.Core(), component, nullptr);
}

bool AppJsBridgeHost::IsAnyComponentInstalled(const std::u16string& components) {
  return ::IsAnyComponentInstalled(components.c_str(), nullptr, app_.UiConditions());
}

bool AppJsBridgeHost::EvaluateUiCondition(const std::u16string& keyword) {
  return ::EvaluateUiCondition(keyword.c_str(), app_.UiConditions());
}

bool AppJsBridgeHost::ShouldDisplayOfferForProduct(const std::u16string& name, DWORD& reason) {
  return app_.ShouldDisplayOfferForProduct(name, reason);
}

bool AppJsBridgeHost::GetPupDetectionState() {
  IZemroCore* core = app_.Core();
  return core == nullptr || ::GetPupDetectionState(*core);
}

void AppJsBridgeHost::SetPupDetectionState(bool on) {
  if (IZemroCore* core = app_.Core()) {
    ::SetPupDetectionState(*core, on);
  }
}

DWORD AppJsBridgeHost::GetStatisticsCounter(const std::u16string& name, DWORD period) {
  return ::GetStatisticsCounter(app_.Log(), name.c_str(), period);
}

int AppJsBridgeHost::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  return app_.LoadUiValue(name, buffer, size);
}

// The sentence comes from a web page: only a sentence whose one placeholder takes an integer is filled.
std::u16string AppJsBridgeHost::FormatCounterMessage(const std::u16string& format, DWORD value) {
  return FormatCheckedW(format, static_cast<int32_t>(value));
}

void AppJsBridgeHost::PostTrayCommand(const std::u16string& command, HWND owner) {
  app_.TrayIcon().PostCommand(command, reinterpret_cast<WPARAM>(owner));
}

DWORD AppJsBridgeHost::RunUiExtensionCommandAsync(const std::u16string& method, const std::u16string& argument) {
  return app_.UiExtensions().RunCommandAsync(method.c_str(), argument.c_str());
}

int AppJsBridgeHost::ShowMessageBox(const std::u16string& text) {
  return ZmHtmMessageBox(text.c_str(), kOkOnly, 0, false, nullptr);
}

void AppJsBridgeHost::TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                                 const std::u16string& label) {
  app_.TrackEvent(kind, category.c_str(), action.c_str(), label.c_str());
}

WORD AppJsBridgeHost::GetUILanguage() { return app_.GetUILanguage(); }
