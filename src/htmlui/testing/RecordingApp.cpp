/*
 * Wraps the application base so that a test can see and steer what the framework asks of it. Each
 * override first appends a line of the form service(arguments) to one journal, then answers from
 * the public field set for it or passes the call to ZmApp. Calls later picks one service's lines
 * out of that journal and strips them back to their arguments. Recording comes before the answer,
 * so calls that the base makes to other services while answering appear after the call that caused
 * them.
 */
#include "htmlui/testing/RecordingApp.h"

#include <algorithm>

#include "browser/interfaces/CefWindowParams.h"
#include "crt/Utf.h"
#include "htmlui/commands/CommandTracking.h"
#include "htmlui/commands/ZmHtm_Command.h"

namespace htmlui::testing {
namespace {

std::u16string_view TextOrEmpty(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The digits are ASCII, so going through UTF-8 gives them unchanged as UTF-16.
std::u16string Number(uint32_t value) { return crt::Utf8ToUtf16(std::to_string(value)); }

}  // namespace

std::vector<std::u16string> RecordingApp::Calls(std::u16string_view service) const {
  std::vector<std::u16string> arguments;
  for (const std::u16string& line : journal_) {
    // The parenthesis must follow the name directly, so a service whose name merely begins
    // another's does not match. For "SaveUiValue" (11 characters) and the line "SaveUiValue(width,
    // 4)" (21), the text taken starts at 12 and is 21 - 11 - 2 = 8 long: "width, 4". A call
    // without arguments gives an empty string, so it still counts as a call.
    if (line.size() > service.size() + 1 && line.starts_with(service) && line[service.size()] == u'(') {
      arguments.push_back(line.substr(service.size() + 1, line.size() - service.size() - 2));
    }
  }
  return arguments;
}

void RecordingApp::Record(std::u16string_view service, std::u16string_view arguments) {
  journal_.push_back(std::u16string(service) + u"(" + std::u16string(arguments) + u")");
}

htmlui::GlobalBehavior* RecordingApp::FindBehavior(const char* name, HELEMENT element) {
  // A null name is journalled as empty text but reaches the base unchanged.
  Record(u"FindBehavior", crt::Utf8ToUtf16(name ? name : ""));
  return ZmApp::FindBehavior(name, element);
}

bool RecordingApp::runCommand(ZmHtm_Command& command) {
  Record(u"runCommand", command.Text());
  // The argument of value_or is evaluated first, so the base handles the command in either case; a
  // set answer replaces only the result.
  return commandAnswer.value_or(ZmApp::runCommand(command));
}

void RecordingApp::PostAppCommand(LPCWSTR command) {
  Record(u"PostAppCommand", TextOrEmpty(command));
  ZmApp::PostAppCommand(command);
}

std::u16string RecordingApp::GetDevResourcePath() {
  Record(u"GetDevResourcePath");
  return ZmApp::GetDevResourcePath();
}

ZmPopupManager* RecordingApp::GetToasterManager() {
  Record(u"GetToasterManager");
  return toasterManager ? toasterManager : ZmApp::GetToasterManager();
}

ZmConfigFactory* RecordingApp::GetValueAdapterFactory() {
  Record(u"GetValueAdapterFactory");
  return valueAdapterFactory != nullptr ? valueAdapterFactory : ZmApp::GetValueAdapterFactory();
}

bool RecordingApp::ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message) {
  Record(u"ValidateValue", TextOrEmpty(validation));
  // A forced refusal also empties the value and overwrites the message, and the base's own check
  // does not run.
  if (validationFailure) {
    ValueClear(&value);
    message = *validationFailure;
    return false;
  }
  return ZmApp::ValidateValue(value, validation, message);
}

bool RecordingApp::RunHelperCommand(ZmHtm_Command& command) {
  Record(u"RunHelperCommand", command.Text());
  return helperCommandAnswer.value_or(ZmApp::RunHelperCommand(command));
}

bool RecordingApp::CallOptionalHandler2(LPCWSTR name, std::u16string& text) {
  Record(u"CallOptionalHandler2", TextOrEmpty(name));
  // With a text set, the base is not asked at all and the call reports success.
  if (optionalHandlerText) {
    text = *optionalHandlerText;
    return true;
  }
  return ZmApp::CallOptionalHandler2(name, text);
}

int RecordingApp::SaveUiValue(LPCWSTR name, const void* data, DWORD size) {
  Record(u"SaveUiValue", std::u16string(TextOrEmpty(name)) + u", " + Number(size));
  // The core takes precedence, then the map, then the base. A null name cannot be a map key, so it
  // falls through to the base even when the map is set.
  if (engineCore == nullptr && uiValues && name != nullptr) {
    const auto* bytes = static_cast<const BYTE*>(data);
    (*uiValues)[name].assign(bytes, bytes + size);
    return 0;
  }
  return engineCore != nullptr ? static_cast<int>(engineCore->SetUIValue(name, data, size))
                               : ZmApp::SaveUiValue(name, data, size);
}

int RecordingApp::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  Record(u"LoadUiValue", std::u16string(TextOrEmpty(name)) + u", " + Number(size));
  if (engineCore == nullptr && uiValues && name != nullptr) {
    const auto kept = uiValues->find(name);
    // The size must match exactly: a value saved with 4 bytes and asked for with 8 answers -1 and
    // leaves the buffer untouched.
    if (kept == uiValues->end() || kept->second.size() != size) {
      return -1;
    }
    std::copy(kept->second.begin(), kept->second.end(), static_cast<BYTE*>(buffer));
    return 0;
  }
  return engineCore != nullptr ? static_cast<int>(engineCore->GetUIValue(name, buffer, size))
                               : ZmApp::LoadUiValue(name, buffer, size);
}

bool RecordingApp::IsScreenReaderActive() {
  Record(u"IsScreenReaderActive");
  return screenReaderAnswer.value_or(ZmApp::IsScreenReaderActive());
}

bool RecordingApp::EvaluateUiFunction(LPCWSTR condition, HELEMENT element) {
  Record(u"EvaluateUiFunction", TextOrEmpty(condition));
  return ZmApp::EvaluateUiFunction(condition, element);
}

void RecordingApp::OpenUrl(LPCWSTR url) {
  Record(u"OpenUrl", TextOrEmpty(url));
  ZmApp::OpenUrl(url);
}

void RecordingApp::OnSettingsSaved() {
  Record(u"OnSettingsSaved");
  ZmApp::OnSettingsSaved();
}

bool RecordingApp::UseLocalizedLogo(bool refresh) {
  Record(u"UseLocalizedLogo", refresh ? u"true" : u"false");
  return localizedLogoAnswer.value_or(ZmApp::UseLocalizedLogo(refresh));
}

CWnd* RecordingApp::CreateChromiumWindow(CefWindowParams& params) {
  Record(u"CreateChromiumWindow", params.url);
  // Copied before the base gets its non-const reference, so the request stays as it was made even
  // if the parameters change afterwards.
  chromiumRequests.push_back(params);
  return chromiumWindowMaker ? chromiumWindowMaker(params) : ZmApp::CreateChromiumWindow(params);
}

std::u16string RecordingApp::GetProductName() {
  Record(u"GetProductName");
  return ZmApp::GetProductName();
}

void RecordingApp::TrackPageView(const std::u16string& text) {
  Record(u"TrackPageView", text);
  ZmApp::TrackPageView(text);
}

void RecordingApp::TrackHtmlCommand(const htmlui::CommandTrackingFacts& command) {
  Record(u"TrackHtmlCommand", command.commandText);
  ZmApp::TrackHtmlCommand(command);
}

}  // namespace htmlui::testing
