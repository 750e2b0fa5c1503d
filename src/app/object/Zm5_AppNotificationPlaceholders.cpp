// The notification handlers whose code comes with the tray and notification issues. Until then each records
// what it was given, so the developer words that reach them can be seen to.

#include <string>
#include <string_view>

#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "crt/Utf.h"

namespace {

std::string Text(LPCWSTR text) { return text != nullptr ? crt::Utf16ToUtf8(text) : std::string(); }

DWORD Record(std::string_view handler, const std::string& arguments) {
  app::RecordPendingStep(std::string("Zm5_App::") + std::string(handler) + ":" + arguments);
  return 0;
}

}  // namespace

DWORD Zm5_App::OnUpdateResult(int32_t resultKind) { return Record("OnUpdateResult", std::to_string(resultKind)); }

DWORD Zm5_App::OnShowDialogRequest(UINT flags, LPCWSTR html, int32_t elementId) {
  return Record("OnShowDialogRequest",
                std::to_string(flags) + ":" + (html != nullptr ? "html" : "") + ":" + std::to_string(elementId));
}

DWORD Zm5_App::OnNetworkDetected(LPCWSTR networkName) { return Record("OnNetworkDetected", Text(networkName)); }

DWORD Zm5_App::OnFirewallProfileChanged(int32_t profile) {
  return Record("OnFirewallProfileChanged", std::to_string(profile));
}

DWORD Zm5_App::OnFirewallRuleApplied(LPCWSTR applicationId, int32_t kind) {
  return Record("OnFirewallRuleApplied", Text(applicationId) + ":" + std::to_string(kind));
}

DWORD Zm5_App::OnBehaviorShieldAlert(LPCWSTR program, LPCWSTR action, LPCWSTR target) {
  return Record("OnBehaviorShieldAlert", Text(program) + ":" + Text(action) + ":" + Text(target));
}

DWORD Zm5_App::OnAutoSandboxQuestion(LPCWSTR program) { return Record("OnAutoSandboxQuestion", Text(program)); }

DWORD Zm5_App::OnFileReputationOnDownload(LPCWSTR file) { return Record("OnFileReputationOnDownload", Text(file)); }

DWORD Zm5_App::OnSandboxInfo(LPCWSTR program) { return Record("OnSandboxInfo", Text(program)); }

DWORD Zm5_App::OnAutoSandboxScanStarted(LPCWSTR program, const BYTE (&scanId)[16]) {
  return Record("OnAutoSandboxScanStarted", Text(program) + ":" + std::to_string(scanId[0]));
}

DWORD Zm5_App::OnAutoSandboxScanProgress(int32_t counter, bool even) {
  return Record("OnAutoSandboxScanProgress", std::to_string(counter) + ":" + (even ? "1" : "0"));
}

DWORD Zm5_App::OnSkipfastResult(int32_t resultKind, int32_t errorCode) {
  return Record("OnSkipfastResult", std::to_string(resultKind) + ":" + std::to_string(errorCode));
}
