/*
 * Turns a settings command into a request, read by name when the command has parameters and by
 * token position otherwise. Both readers fill the same fields and leave what the command lacks
 * empty. An empty id matters later, because it selects the password area.
 */
#include "app/object/SettingsLaunchRequest.h"

#include <vector>

#include "htmlui/commands/ZmHtm_Command.h"
#include "settings/SettingsPasswordGate.h"

namespace {

constexpr size_t kDialogArgument = 2;
constexpr size_t kPageArgument = 3;
constexpr size_t kIdArgument = 4;
// The positional page that leaves the choice to the window.
constexpr std::u16string_view kDefaultPage = u"default_page";

// A missing token reads as empty, so "frame:settings:IDR_HTM_DIALOG_SETTINGS:settings_tools",
// split at its colons, gives a dialog, a page and an empty id.
std::u16string Argument(const ZmHtm_Command& command, size_t index) {
  const std::vector<std::u16string>& tokens = command.Tokens();
  return index < tokens.size() ? tokens[index] : std::u16string();
}

SettingsLaunchRequest FromNamedParameters(const ParamMap& named) {
  SettingsLaunchRequest request;
  request.dialog = named.Get(u"dialog");
  request.page = named.Get(u"page");
  request.scanType = named.Get(u"scan_type");
  // A scan's id takes precedence when the command names both a scan and a provider.
  if (named.Has(u"scan_id")) {
    request.id = named.Get(u"scan_id");
  } else if (named.Has(u"provider_id")) {
    request.id = named.Get(u"provider");
  }
  return request;
}

SettingsLaunchRequest FromPositionalArguments(const ZmHtm_Command& command) {
  SettingsLaunchRequest request;
  request.dialog = Argument(command, kDialogArgument);
  request.page = Argument(command, kPageArgument);
  // Cleared so that this word and a missing page token end as the same empty page.
  if (request.page == kDefaultPage) {
    request.page.clear();
  }
  request.id = Argument(command, kIdArgument);
  return request;
}

}  // namespace

SettingsWindowKind SettingsWindowKindOf(std::u16string_view dialog) {
  if (dialog == u"IDR_HTM_DIALOG_SETTINGS") {
    return {u"settings_global", 246};
  }
  if (dialog == u"IDR_HTM_DIALOG_SETTINGS_TASK") {
    return {u"settings_scan", 32};
  }
  return {u"settings_provider", 2};
}

SettingsLaunchRequest SettingsLaunchRequest::FromCommand(const ZmHtm_Command& command) {
  return command.Params().empty() ? FromPositionalArguments(command) : FromNamedParameters(command.Params());
}

UINT SettingsLaunchRequest::PasswordArea() const { return id.empty() ? kAreaSettings : kAreaProtectionSettings; }
