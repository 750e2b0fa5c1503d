/*
 * Carries a switch and a number between two page controls, a two-field text value and the engine.
 * ReadWidget and Save move them from the page to the engine; Load and WriteWidget move them back.
 * The value is taken apart only when it has exactly two fields, so the plain 0 that Load sets
 * first changes neither page nor engine. Save and Load each use a configuration session of their
 * own.
 */
#include "settings/adapters/sandbox/ZmCfg_SdmoorClipboard.h"

#include <string>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/sandbox/SandboxConfigSession.h"
#include "settings/adapters/sandbox/SandboxWidgets.h"
#include "settings/adapters/sandbox/ValueFields.h"

namespace {

constexpr DWORD kNoElement = 232;
constexpr char16_t kClipboardPath[] = u"SDMOOR_CLIPBOARD";

using sandbox::element;

}  // namespace

std::u16string ZmCfg_SdmoorClipboard::GetKey() const { return Path() == kClipboardPath ? u"RW_SDMOOR_CLIPBOARD" : u""; }

DWORD ZmCfg_SdmoorClipboard::ReadWidget(HELEMENT handle) {
  const element bound(handle);
  if (!bound.is_valid()) {
    return kNoElement;
  }
  const element checkbox = sandbox::ChildById(bound, u"sdmoor_clipboard_checkbox");
  const element choice = sandbox::ChildById(bound, u"context_menu");
  if (sandbox::AllFound({checkbox, choice})) {
    SetValue(json::value(
        std::u16string_view(crt::FormatW(u"%d;%d", sandbox::IsChecked(checkbox) ? 1 : 0, sandbox::IntegerOf(choice)))));
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SdmoorClipboard::WriteWidget(HELEMENT handle) {
  const element bound(handle);
  // An invalid handle gives empty elements, which fail the AllFound test below, so one check
  // covers both cases.
  const element checkbox = bound.is_valid() ? sandbox::ChildById(bound, u"sdmoor_clipboard_checkbox") : element();
  const element choice = bound.is_valid() ? sandbox::ChildById(bound, u"context_menu") : element();
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  if (!sandbox::AllFound({checkbox, choice}) || fields.size() != 2) {
    return ERROR_SUCCESS;
  }
  sandbox::SetChecked(checkbox, crt::LeadingInt32(fields[0]) != 0);
  if (const int32_t chosen = crt::LeadingInt32(fields[1]); chosen != 0) {
    sandbox::SetInteger(choice, chosen);
  }
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SdmoorClipboard::Save() {
  // Tested before the session starts, so another path opens no configuration.
  if (Path() != kClipboardPath) {
    return ERROR_SUCCESS;
  }
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  const std::vector<std::u16string> fields = sandbox::SplitFields(settings::ValueAsText(Value()));
  if (fields.size() == 2) {
    session.Core().SetSandmoorClipboard(session.Handle(), crt::LeadingInt32(fields[0]), crt::LeadingInt32(fields[1]));
  }
  // Closed explicitly to return the result; the destructor then finds nothing open.
  return session.Close();
}

DWORD ZmCfg_SdmoorClipboard::Load() {
  // Replaces the former value first, so another path or a failed open leaves no old setting
  // behind.
  SetValue(json::value(0));
  if (Path() != kClipboardPath) {
    return ERROR_SUCCESS;
  }
  SandboxConfigSession session(Application().Core());
  if (session.OpenStatus() != ERROR_SUCCESS) {
    return session.OpenStatus();
  }
  // Both start at 0, so the text has two defined numbers even where the engine call fills in
  // neither.
  int32_t enabled = 0;
  int32_t choice = 0;
  session.Core().GetSandmoorClipboard(session.Handle(), &enabled, &choice);
  SetValue(json::value(std::u16string_view(crt::FormatW(u"%d;%d", enabled, choice))));
  return session.Close();
}
