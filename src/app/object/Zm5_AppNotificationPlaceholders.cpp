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

DWORD Zm5_App::OnBehaviorShieldAlert(LPCWSTR program, LPCWSTR action, LPCWSTR target) {
  return Record("OnBehaviorShieldAlert", Text(program) + ":" + Text(action) + ":" + Text(target));
}

DWORD Zm5_App::OnAutoSandboxQuestion(LPCWSTR program) { return Record("OnAutoSandboxQuestion", Text(program)); }

DWORD Zm5_App::OnFileReputationOnDownload(LPCWSTR file) { return Record("OnFileReputationOnDownload", Text(file)); }

DWORD Zm5_App::OnSandboxInfo(LPCWSTR program) { return Record("OnSandboxInfo", Text(program)); }
